/*
 * Builds the environment that the workspace code uses in place of direct system calls. The clock
 * and the variable lookup are stored as functions, so they answer afresh at each call, while
 * folders and argument text are taken once. The program folder must be set first because the data
 * folder is derived from it.
 */
#include "setup/workspace/environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

#include "platform/paths.h"

namespace workspace {

namespace {

QString linux_variable(const QString& windowsName) {
  const QString name = windowsName.toUpper();
  if (name == QLatin1String("USERNAME")) {
    const QString user = qEnvironmentVariable("USER");
    return user.isEmpty() ? qEnvironmentVariable("LOGNAME") : user;
  }
  // The user's home stands for both the profile folder and the system drive.
  if (name == QLatin1String("USERPROFILE") || name == QLatin1String("SYSTEMDRIVE")) {
    return qEnvironmentVariable("HOME");
  }
  // Other names keep the caller's spelling, since Linux variable names are case-sensitive.
  return qEnvironmentVariable(windowsName.toLocal8Bit().constData());
}

QString arguments_after_name() {
  QStringList args = QCoreApplication::instance() ? QCoreApplication::arguments() : QStringList();
  // Without an application object the list is empty, and removeFirst needs an element.
  if (!args.isEmpty()) args.removeFirst();
  return args.join(QLatin1Char(' '));
}

}  // namespace

Environment system_environment() {
  Environment env;
  env.now = [] { return QDateTime::currentDateTime(); };
  env.programFolder = platform::program_folder();
  env.dataFolder = platform::data_folder_of(env.programFolder);
  env.variable = linux_variable;
  env.argumentText = arguments_after_name();
  return env;
}

}  // namespace workspace
