/*
 * Builds the workspace settings from defaults and key-value files, and writes the text logs of the
 * workspace root. A read starts from a complete settings value and applies the file to it line by
 * line, so later lines build on what earlier ones set. The main file starts from defaults taken
 * from the environment and registry; the special file starts from the current settings and can
 * change only folders, limits and device defaults. Either result reaches the shared state as one
 * change through the owner. The logs are skipped while there is no root folder.
 */
#include "setup/workspace/app_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTime>

#include <functional>

#include "common/linefiles.h"
#include "common/registry.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/video_modes.h"

namespace workspace {

namespace {

// Values under this key may hold unexpanded variables, which is why documents_folder replaces
// %USERPROFILE% itself.
const QString kShellFolders =
    QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");

// An environment without a lookup function reads as if each variable were unset.
QString variable(const Environment& env, const QString& name) { return env.variable ? env.variable(name) : QString(); }

// A folder value as stored: '/' separators, no doubled ones, one final '/';
// an empty value stays empty.
QString folder_value(const QString& value) {
  QString f = platform::native_separators(value);
  f.replace(QRegularExpression(QStringLiteral("/{2,}")), QStringLiteral("/"));
  return platform::with_trailing_separator(f);
}

// Setting the root also resets the four folders below it, so a line for one of them lasts only
// when it follows the root line. An empty root empties them too, instead of leaving relative paths
// such as "001/TEMP/".
void set_root(WorkspaceSettings& s, const QString& root) {
  s.RootFolder = folder_value(root);
  s.RootBare = platform::without_trailing_separator(s.RootFolder);
  // With the root "/" the bare form is empty, so "%ROOT%/x" becomes "/x" and not "//x".
  if (s.RootBare == QLatin1String("/")) s.RootBare.clear();
  const bool none = s.RootFolder.isEmpty();
  auto below = [&](const char* sub) { return none ? QString() : s.RootFolder + QLatin1String(sub); };
  s.TempFolder = below("001/TEMP/");
  s.LabelsFolder = below("001/LABELS/");
  s.PlaylistsFolder = below("001/PLAYLISTS/");
  s.TemplatesFolder = below("_Templates_/");
}

// Tries the registry's Documents folder, then the user's profile, then a folder built from the
// system drive or the home folder. The result has no final separator, as default_settings appends
// its own.
QString documents_folder(const Environment& env, const QString& userName) {
  QString docs = common::GetRegValue(common::HKEY_CURRENT_USER, kShellFolders, QStringLiteral("Personal"));
  const QString profile = variable(env, QStringLiteral("USERPROFILE"));
  if (!docs.isEmpty() && !profile.isEmpty()) docs.replace(QStringLiteral("%USERPROFILE%"), profile);
  if (docs.isEmpty()) docs = profile;
  docs = platform::native_separators(docs);
  // A leading "//" marks a network share: "\\server\docs" has become "//server/docs" by now and is
  // not used.
  if (docs.isEmpty() || docs.startsWith(QLatin1String("//"))) {
    // No local Documents folder: a folder of our own under the user's home.
    QString drive = variable(env, QStringLiteral("SystemDrive"));
    if (drive.isEmpty()) drive = QDir::homePath();
    docs = platform::without_trailing_separator(drive) + QStringLiteral("/Tolsey Electronics/") + userName;
  }
  return platform::without_trailing_separator(docs);
}

// Uses the settings as they stand at this line of the file. %USER%, %ROOT% and %APP% end without a
// separator but %LABELS% keeps its own, so "%LABELS%/x" holds a doubled slash, which folder_value
// reduces to one for folder keys.
QString expand(QString value, const WorkspaceSettings& s, const Environment& env) {
  value.replace(QStringLiteral("%USER%"), s.DocumentsFolder);
  value.replace(QStringLiteral("%ROOT%"), s.RootBare);
  value.replace(QStringLiteral("%APP%"), platform::without_trailing_separator(env.programFolder));
  value.replace(QStringLiteral("%LABELS%"), s.LabelsFolder);
  return value;
}

// A time of day (fraction of a day) from "H:MM[:SS]" or a date and time;
// false when the text reads as neither.
bool time_of_day(const QString& value, double& fraction) {
  const QString v = value.trimmed();
  QTime t;
  // A format must fit the whole text: "0:05" fails "H:m:s" and is then read by "H:m" as five
  // minutes past midnight.
  for (const char* f : {"H:m:s", "H:m", "h:m:s AP", "h:m AP"}) {
    t = QTime::fromString(v, QLatin1String(f));
    if (t.isValid()) break;
  }
  if (!t.isValid()) {
    // A date without a time is accepted too and counts as midnight, which gives the fraction 0.
    for (const char* f : {"yyyy-MM-dd H:m:s", "yyyy-MM-dd H:m", "yyyy-MM-dd"}) {
      const QDateTime dt = QDateTime::fromString(v, QLatin1String(f));
      if (dt.isValid()) {
        t = dt.time();
        break;
      }
    }
  }
  if (!t.isValid()) return false;
  // The divisor is the milliseconds of a day: "6:00" is 21600000 ms, so the fraction is 0.25.
  fraction = t.msecsSinceStartOfDay() / 86400000.0;
  return true;
}

// The keys both settings files know (folders, limits, device defaults). True
// when the key was one of them.
bool apply_folder_or_limit(WorkspaceSettings& s, const QString& key, const QString& value) {
  if (key == QLatin1String("folderroot")) {
    set_root(s, value);
  } else if (key == QLatin1String("foldertemp")) {
    s.TempFolder = folder_value(value);
  } else if (key == QLatin1String("folderlabels")) {
    s.LabelsFolder = folder_value(value);
  } else if (key == QLatin1String("folderplaylists")) {
    s.PlaylistsFolder = folder_value(value);
  } else if (key == QLatin1String("foldertemplates")) {
    s.TemplatesFolder = folder_value(value);
  } else if (key == QLatin1String("max_processes")) {
    s.MaxProcesses = clamped_number(value, 1, 30);
  } else if (key == QLatin1String("max_pellams")) {
    s.MaxPellams = clamped_number(value, 1, 64);
  } else if (key == QLatin1String("defaultdeviceaddress")) {
    // An empty value keeps the address set before, yet the key still counts as known.
    if (!value.isEmpty()) s.DefaultDeviceAddress = value;
  } else if (key == QLatin1String("deviceport")) {
    s.DevicePort = clamped_number(value, 1, 65535);
  } else {
    return false;
  }
  return true;
}

// The shared keys are tried first; a key that neither function knows is ignored. Keys are compared
// exactly, in lower case.
void apply_setting(WorkspaceSettings& s, const QString& key, const QString& value) {
  if (apply_folder_or_limit(s, key, value)) return;
  if (key == QLatin1String("br")) {
    s.Brand = whole_number(value);
  } else if (key == QLatin1String("productdescriptionfile")) {
    const QString file = platform::native_separators(value);
    // A relative name is joined to the root known at this point, so a root line further down does
    // not move it.
    common::AddString(s.ProductDescriptionFiles, file.startsWith(QLatin1Char('/')) ? file : s.RootFolder + file);
  } else if (key == QLatin1String("uniqueindexname")) {
    s.UniqueIndexName = value.toLower();
  } else if (key == QLatin1String("enchquality")) {
    s.EnchQuality = switch_on(value);
  } else if (key == QLatin1String("preserverootini")) {
    s.PreserveRootIni = switch_on(value);
  } else if (key == QLatin1String("stopoutdated")) {
    s.StopOutdated = switch_on(value);
  } else if (key == QLatin1String("retryeventgap")) {
    // The result can be ignored because text that is no time leaves the field at its earlier
    // value.
    time_of_day(value, s.RetryEventGap);
  } else if (key == QLatin1String("retryeventperiod")) {
    time_of_day(value, s.RetryEventPeriod);
  }
}

void read_settings_file(const Environment& env, const QString& path, WorkspaceSettings& s,
                        const std::function<void(WorkspaceSettings&, const QString&, const QString&)>& apply) {
  // Each value is expanded just before it is applied, so %ROOT% already means the root an earlier
  // line has set.
  read_ini_lines(path, common::kTextDetect,
                 [&](const QString& key, const QString& value) { apply(s, key, expand(value, s, env)); });
}

// Every field at its default: the folders below the user's Documents folder.
WorkspaceSettings default_settings(const Environment& env) {
  WorkspaceSettings s;
  s.UserName = variable(env, QStringLiteral("USERNAME"));
  if (s.UserName.isEmpty()) s.UserName = QStringLiteral("default");
  s.DocumentsFolder = documents_folder(env, s.UserName);
  // Going through set_root also derives the temp, labels, playlists and templates folders.
  set_root(s, s.DocumentsFolder + QStringLiteral("/Tolsey ZEB Setup"));
  return s;
}

}  // namespace

QString get_app_version(const Environment& env) {
  const AppVersion& v = env.version;
  // The final blank separates the version from the purpose that ini_header_line appends directly.
  return QStringLiteral("Tolsey ZEB Setup v%1.%2.%3 ").arg(v.major).arg(v.minor).arg(v.revision);
}

QString created_at_text(const Environment& env) {
  return QStringLiteral("  - created automatically at ") + common::TimeStamp(env.now());
}

// For version 1.2.3 the line is ";", the program's name, "v1.2.3 ", the purpose and the creation
// time; the leading ";" marks it as a comment in the ini file.
QString ini_header_line(const Environment& env, const QString& purpose) {
  return QLatin1Char(';') + get_app_version(env) + purpose + created_at_text(env);
}

QString settings_ini_path(const Workspace& ws) {
  // The override is used as given, without being joined to the program folder.
  const QString over = ws.options.SettingsFileOverride;
  if (!over.isEmpty()) return over;
  return platform::join_path(ws.env.programFolder, QStringLiteral("KX-Labels.ini"));
}

WorkspaceSettings read_settings_ini(const Environment& env, const QString& path) {
  // Starting from defaults means that a key absent from the file returns to its default and does
  // not keep the running value.
  WorkspaceSettings s = default_settings(env);
  read_settings_file(env, path, s, apply_setting);
  return s;
}

// Takes the base by value, so the caller's settings stay unchanged until it stores the result.
WorkspaceSettings read_special_settings_ini(const Environment& env, const QString& path, WorkspaceSettings base) {
  read_settings_file(env, path, base, [](WorkspaceSettings& s, const QString& key, const QString& value) {
    apply_folder_or_limit(s, key, value);
  });
  return base;
}

void restore_settings_ini(StateOwner& owner) {
  // The file is read completely before the change begins, so listeners do not see half-read
  // settings.
  const WorkspaceSettings s = read_settings_ini(owner.env(), settings_ini_path(owner.state()));
  owner.change(Aspect::kSettings, [&](Workspace& w) {
    w.settings = s;
    // The list of input resolutions is renewed in the same change and so comes under the same
    // announcement.
    w.video.InputResolutions = input_resolutions();
  });
}

void restore_special_settings_ini(StateOwner& owner, const QString& path) {
  const WorkspaceSettings s = read_special_settings_ini(owner.env(), path, owner.state().settings);
  owner.change(Aspect::kSettings, [&](Workspace& w) { w.settings = s; });
}

namespace {

// Appends "time text" and the line end to the log file of the workspace root.
void append_log_entry(const Workspace& ws, const QString& fileName, const QString& text, const QString& lineEnd) {
  // Folder values end in "/", so the file name can be appended to the root directly.
  const QString root = ws.settings.RootFolder;
  if (root.isEmpty()) return;
  const QString entry = common::TimeStamp(ws.env.now()) + QLatin1Char(' ') + text + lineEnd;
  // A log line that cannot be written has nowhere else to go.
  (void)platform::append_to_file(root + fileName, common::AnsiBytes(entry));
}

}  // namespace

void debug_log(const Workspace& ws, const QString& text) {
  // The doubled line end leaves a blank line between entries, which keeps texts of several lines
  // apart.
  append_log_entry(ws, QStringLiteral("KX-Labels_debug.log"), text, QStringLiteral("\r\n\r\n"));
}

void events_log(const Workspace& ws, const QString& text) {
  const QString root = ws.settings.RootFolder;
  if (root.isEmpty()) return;
  const QString path = root + QStringLiteral("KX-Labels_events.log");
  // The size is checked before writing, so the entry that crosses the limit still goes into the
  // present file and the next one starts a new file. A missing log has size 0 and is not moved.
  if (QFileInfo(path).size() > kEventsLogBytes) {
    const QString old = root + QStringLiteral("KX-Labels_events.old.log");
    // QFile::rename does not overwrite an existing file, so the older log must go first; one
    // earlier log is kept at most.
    QFile::remove(old);
    QFile::rename(path, old);
  }
  append_log_entry(ws, QStringLiteral("KX-Labels_events.log"), text, QStringLiteral("\r\n"));
}

}  // namespace workspace
