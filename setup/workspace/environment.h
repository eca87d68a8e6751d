#pragma once
// What the workspace code takes from the machine it runs on: the clock, the
// program folder, the version and the environment. Tests replace them.

#include <QDateTime>
#include <QString>

#include <functional>

namespace workspace {

struct AppVersion {
  int major = 3;
  int minor = 0;
  int revision = 237;
};

struct Environment {
  // The local time.
  std::function<QDateTime()> now;
  // The program folder, ending with '/'.
  QString programFolder;
  AppVersion version;
  // An environment variable by its Windows name (USERNAME, USERPROFILE,
  // SystemDrive), answered from the Linux ones; "" when unset.
  std::function<QString(const QString&)> variable;
  // The program's arguments after its name, as one text.
  QString argumentText;
};

// The machine's own clock, program folder and environment.
Environment systemEnvironment();

}  // namespace workspace
