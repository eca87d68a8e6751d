/*
 * Chooses the logo, info and licence files for the configured brand and language, and builds the
 * texts that describe the program and its folders. The file choice depends on what exists in the
 * data folder, while the texts come from the message table, the settings and the version in the
 * workspace state.
 */
#include "setup/mainwindow/branding.h"

#include "common/linefiles.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace mainwindow {

namespace {

// The existing spelling of the data folder's file, or "" when it is missing.
QString program_file(const QString& folder, const QString& name) {
  const QString path = platform::join_path(folder, name);
  // The name on disk may differ in upper and lower case, so the spelling found there is returned,
  // not the one asked for.
  const QString found = platform::resolve_case(path);
  return !found.isEmpty() && platform::is_file(found) ? found : QString();
}

// The language's own file when it exists, else the general one (also when
// that is missing: the label names it all the same).
QString language_file(const QString& folder, const QString& stem, const QString& tongue) {
  // For the stem EULA and the tongue DE this tries EULA_DE.txt, then EULA.txt. If both are
  // missing, the path of the second is returned, so callers must be ready for a file that cannot
  // be read.
  const QString own = program_file(folder, stem + QLatin1Char('_') + tongue + QStringLiteral(".txt"));
  if (!own.isEmpty()) return own;
  const QString general = program_file(folder, stem + QStringLiteral(".txt"));
  return !general.isEmpty() ? general : platform::join_path(folder, stem + QStringLiteral(".txt"));
}

}  // namespace

BrandFiles brand_files(const workspace::Workspace& w) {
  const QString& folder = w.env.dataFolder;
  const QString tongue = w.startup.Tongue;
  BrandFiles f;
  // Every value other than 1 takes the second branch, where urlCaption stays empty. A missing logo
  // leaves an empty path in either branch.
  if (w.settings.Brand == 1) {
    f.logo = program_file(folder, QStringLiteral("vero-ZA97.zar"));
    f.urlCaption = workspace::MSG(w.messages, {workspace::msg::kVisitWebSite, {brand_web_address(1)}});
    f.infoFile = language_file(folder, QStringLiteral("kx-labels-info"), tongue);
  } else {
    f.logo = program_file(folder, QStringLiteral("logo-T97.gif"));
    f.infoFile = language_file(folder, QStringLiteral("TolseyZEBSetup-info"), tongue);
  }
  f.eulaFile = language_file(folder, QStringLiteral("EULA"), tongue);
  return f;
}

QString brand_web_address(int32_t brand) {
  return brand == 1 ? QStringLiteral("https://kx-labels.example.org/")
                    : QStringLiteral("https://zeb-setup.example.org/");
}

QString read_display_text(const QString& path) {
  const QByteArray bytes = common::ReadFileText(path);
  // The three bytes of a UTF-8 byte order mark decide the decoding and are cut off. Text without
  // the mark is read as ANSI, even if it is UTF-8.
  if (bytes.startsWith("\xEF\xBB\xBF")) return common::Utf8Decode(bytes.mid(3));
  return common::ansi_text(bytes);
}

QString app_file_description() { return QStringLiteral("Tolsey ZEB Setup"); }

QString app_comments(const workspace::Workspace& ws) {
  return workspace::MSG(ws.messages, workspace::msg::kAppComments);
}

QString folder_info_title(const workspace::Workspace& ws) {
  const workspace::AppVersion& v = ws.env.version;
  // Major 4 and revision 12 give "Tolsey ZEB Setup v4.12".
  return app_file_description() + QStringLiteral(" v") + QString::number(v.major) + QLatin1Char('.') +
         QString::number(v.revision);
}

QString folder_info_body(const workspace::Workspace& ws) {
  const workspace::WorkspaceSettings& s = ws.settings;
  // The values fill the message's places by position, so their order must change together with the
  // message text.
  return workspace::MSG(ws.messages,
                        {workspace::msg::kFolderInformation,
                         {ws.env.programFolder, s.RootFolder, s.TempFolder, s.LabelsFolder, s.PlaylistsFolder,
                          s.TemplatesFolder, s.LabelsFolder, QString::number(s.MaxProcesses),
                          QString::number(s.MaxPellams), s.UniqueIndexName}});
}

}  // namespace mainwindow
