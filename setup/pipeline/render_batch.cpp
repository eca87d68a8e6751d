/*
 * Writes and starts the batch that renders an overlay from its template. start_pictor_cmd has
 * write_pictor_cmd check the folders, clear old frames and write the scrambled options file and
 * the batch, and starts the batch only when all of that worked. The batch runs KX-Pictor, splits
 * GIFs, adds the template's own images and may reduce their colours. Its progress shows as state
 * files for stages 0, 30, 35 and the final one, each a copy of KX-Pictor's end state, so an error
 * noted there reaches every stage.
 */
#include "setup/pipeline/render_batch.h"

#include "common/descriptor_file.h"
#include "common/entangle.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/state_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace pipeline {

namespace {

// The short form of a folder without its final separator, for "folder/name".
QString short_folder(const QString& folder) {
  return platform::without_trailing_separator(common::ShortPath(platform::with_trailing_separator(folder)));
}

// The batch line that publishes a stage of the render: KX-Pictor's final
// state file, copied as the batch's state file of the stage.
QString publish_stage(const QString& stage) {
  return QStringLiteral("Copy /y ") + kPictorEndStateName + QLatin1Char(' ') +
         common::state_name(kRenderStatePrefix, stage);
}

// A template whose one GIF is sample.gif needs no Framesplit run. Once another GIF is present, the
// command's *.gif takes in sample.gif as well.
bool holds_framesplit_input(const QString& templateFolder) {
  for (const QString& name : platform::list_folder(templateFolder, QStringLiteral("*.gif"))) {
    if (name.toLower() != QLatin1String("sample.gif")) return true;
  }
  return false;
}

}  // namespace

QString program_path(const workspace::Environment& env, const QString& name) {
  return short_folder(env.programFolder) + QLatin1Char('/') + name;
}

QString delete_states_line(const QString& prefix) { return QStringLiteral("Del /q ") + common::state_pattern(prefix); }

// An analysis differs by the leading /n alone. The result is bytes, not one text: the first part
// is UTF-8, the root folder Latin-1.
QByteArray pictor_options(const workspace::WorkspaceSettings& s, bool analysis, const QString& templateRoot) {
  const QString head = QLatin1String(analysis ? "/n /a /m /f:. /t:" : "/a /m /f:. /t:") +
                       common::ShortPath(platform::with_trailing_separator(templateRoot));
  return common::Utf8Encode(head) + " /o:" + common::ShortPath(s.RootFolder).toLatin1();
}

bool write_pictor_bin(const QString& folder, const QByteArray& options) {
  const std::string scrambled = entangle::scramble_bytes(options.toStdString());
  const QString path =
      platform::resolve_for_write(platform::with_trailing_separator(folder) + workspace::kPictorOptionsFile);
  return platform::write_file_replacing(path, QByteArray::fromStdString(scrambled)) == platform::kFileOk;
}

bool folder_inside(const QString& folder, const QString& root) {
  return !folder.isEmpty() && platform::is_folder(folder) && platform::lies_inside(folder, root);
}

bool template_folder_usable(const workspace::WorkspaceSettings& settings, const QString& templateFolder) {
  return folder_inside(templateFolder, settings.TemplatesFolder) && !common::ShortPath(templateFolder).isEmpty();
}

QStringList pictor_cmd_lines(const workspace::Workspace& w, const QString& templateFolder,
                             const QString& overlayFolder) {
  const QString tpl = short_folder(templateFolder);
  const bool enchquality = w.settings.EnchQuality;
  // Old states go first, so the "if exist" test after KX-Pictor sees an end state of this run
  // only.
  QStringList lines{delete_states_line(kPictorStatePrefix), delete_states_line(kRenderStatePrefix)};
  // The template's programme file is copied only when the overlay has none, so an existing one is
  // kept. This is decided when the batch is written, not when it runs.
  if (platform::list_folder(overlayFolder, workspace::kProgrammeFileName).isEmpty()) {
    lines << QStringLiteral("Copy /y ") + tpl + QLatin1Char('/') + workspace::kProgrammeFileName + QLatin1Char(' ') +
                 common::ShortPath(platform::with_trailing_separator(overlayFolder));
  }
  // If KX-Pictor leaves no end state, the batch writes one with an error line, so the stages have
  // a file to copy and a waiting reader learns of the failure. The ":Del" line begins with a
  // colon, which makes it a label: the options file stays.
  lines << program_path(w.env, QStringLiteral("KX-Pictor.exe")) + QStringLiteral(" /c ") + workspace::kPictorOptionsFile
        << QStringLiteral("if exist ") + kPictorEndStateName + QStringLiteral("  goto yespictor")
        << QStringLiteral(" echo ") + QLatin1String(common::kErrorLinePrefix) + QStringLiteral("0 >") +
               kPictorEndStateName
        << QStringLiteral(":yespictor") << QStringLiteral(":Del /q ") + workspace::kPictorOptionsFile
        << publish_stage(QStringLiteral("0"));
  if (holds_framesplit_input(templateFolder)) {
    lines << program_path(w.env, QStringLiteral("Framesplit.exe")) + QStringLiteral(" /i ") + tpl +
                 QStringLiteral("/*.gif /o .");
  }
  lines << delete_states_line(kRenderStatePrefix) << publish_stage(QStringLiteral("30"))
        << QStringLiteral("Copy /y ") + tpl + QStringLiteral("/*.png .")
        << QStringLiteral("Copy /y ") + tpl + QStringLiteral("/*.times .") << delete_states_line(kRenderStatePrefix)
        << publish_stage(QStringLiteral("35"));
  if (enchquality) {
    // Runs after the template's images are copied in, so they are reduced too; the same extension
    // with -f overwrites each file in place.
    lines << program_path(w.env, QStringLiteral("pngquant.exe")) + QStringLiteral(" 255 *.png --ext .png -v -f");
  }
  // A saved descriptor takes precedence over the plain one as the descriptor in use.
  lines << delete_states_line(kRenderStatePrefix) << publish_stage(QLatin1String(common::kFinalStage))
        << QStringLiteral("if exist ") + common::kDescriptorSavedFile + QStringLiteral("  goto tvinis")
        << QStringLiteral("Copy /y ") + common::kDescriptorFile + QLatin1Char(' ') + common::kDescriptorUsedFile
        << QStringLiteral("goto end") << QStringLiteral(":tvinis")
        << QStringLiteral("Copy /y ") + common::kDescriptorSavedFile + QLatin1Char(' ') + common::kDescriptorUsedFile
        << QStringLiteral(":end");
  return lines;
}

bool write_pictor_cmd(const workspace::Workspace& w, const QString& templateFolder, const QString& overlayFolder) {
  if (!template_folder_usable(w.settings, templateFolder) || overlayFolder.isEmpty()) return false;
  // Stands after the folder checks, so a refused template leaves the overlay's old frames
  // untouched.
  clean_rendered_frames(templateFolder, overlayFolder);
  if (!write_pictor_bin(overlayFolder, pictor_options(w.settings, false, w.settings.TemplatesFolder))) return false;
  QByteArray batch;
  for (const QString& line : pictor_cmd_lines(w, templateFolder, overlayFolder)) {
    batch += common::AnsiBytes(line) + "\r\n";
  }
  const QString path =
      platform::resolve_for_write(platform::with_trailing_separator(overlayFolder) + workspace::kPictorCmdName);
  return platform::write_file_replacing(path, batch) == platform::kFileOk;
}

bool start_pictor_cmd(const workspace::Workspace& w, const QString& templateFolder, const QString& overlayFolder,
                      qint64& group) {
  // Set first, so that after a failed write the caller does not hold an older group.
  group = 0;
  if (!write_pictor_cmd(w, templateFolder, overlayFolder)) return false;
  return start_batch(overlayFolder, workspace::kPictorCmdName, group);
}

}  // namespace pipeline
