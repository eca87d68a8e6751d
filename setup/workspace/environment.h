#pragma once
// What the workspace code takes from the machine it runs on: the clock, the
// program and data folders, the version and the environment. Tests replace them.

#include <QDateTime>
#include <QString>

#include <functional>

namespace workspace {

// The build's version (the package's, from its changelog; set by the build
// as KX_VERSION_MAJOR, _MINOR and _REVISION).
struct AppVersion {
  int major = KX_VERSION_MAJOR;
  int minor = KX_VERSION_MINOR;
  int revision = KX_VERSION_REVISION;
};

struct Environment {
  // The local time.
  std::function<QDateTime()> now;
  // The program folder, ending with '/': the programs, and the settings
  // files an administrator puts beside them.
  QString programFolder;
  // The installation's data, ending with '/': language files, help
  // documents, logos and texts, screen formats, machine types, first-run
  // data (platform::data_folder; the program folder itself in a build).
  QString dataFolder;
  AppVersion version;
  // An environment variable by its Windows name (USERNAME, USERPROFILE,
  // SystemDrive), answered from the Linux ones; "" when unset.
  std::function<QString(const QString&)> variable;
  // The program's arguments after its name, as one text.
  QString argumentText;
};

// The machine's own clock, program and data folders and environment.
Environment system_environment();

}  // namespace workspace
