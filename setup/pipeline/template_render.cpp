/*
 * Brings the times files of a template's graphics up to date in a target folder, running the
 * outside programs only when file dates call for it. GIF and PSD graphics are checked against the
 * times files in the target, and one stale graphic starts the program for the whole kind. PNG
 * graphics are timed in the template folder itself, after which the template's times files are
 * copied to the target. Folder strings passed between the helpers end in a separator, since names
 * are simply appended to them. Failed writes of times files do not stop the run; they are
 * collected in its result and logged.
 */
#include "setup/pipeline/template_render.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "common/descriptor_file.h"
#include "common/foldertree.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/processes.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "setup/pipeline/render_batch.h"
#include "setup/pipeline/state_wait.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace pipeline {

namespace {

QDateTime modified(const QString& realPath) { return QFileInfo(realPath).lastModified(); }

// "intro.gif" -> "intro.times".
QString times_name_of(const QString& graphic) { return common::CutRight(graphic, 3) + QStringLiteral("times"); }

// True when a graphic of the pattern has no times file in the target, or
// one older than the graphic.
bool graphics_stale(const QString& templateFolder, const QString& pattern, const QString& target) {
  for (const QString& name : platform::list_folder(templateFolder, pattern)) {
    // Left out in any spelling, so a folder whose only GIF is this one never counts as stale.
    if (name.toLower() == QLatin1String("sample.gif")) continue;
    // The times name replaces the last three characters, so the pattern must end in a three-letter
    // extension: "logo.psd" is looked up as "logo.times".
    const QString times = platform::existing_file(target + times_name_of(name));
    if (times.isEmpty() || modified(times) < modified(templateFolder + name)) return true;
  }
  return false;
}

QString program_in(const workspace::Environment& env, const QString& name) { return env.programFolder + name; }

// The program's path in double quotes, for the first word of its command line.
QString quoted_program(const workspace::Environment& env, const QString& name) {
  QString program = platform::resolve_program(program_in(env, name));
  // An unresolved program still needs a first word on its command line, so the plain path stands
  // in.
  if (program.isEmpty()) program = program_in(env, name);
  return QLatin1Char('"') + program + QLatin1Char('"');
}

void split_gifs(const workspace::Environment& env, const QString& templateFolder, const QString& target) {
  // The trailing separator goes because the argument below adds its own "/" before "*.gif".
  const QString tpl = platform::without_trailing_separator(common::ShortPath(templateFolder));
  // The output folder "." means the target only because the program is started with the target as
  // its working folder.
  common::RunMinimizedAndWait(program_in(env, QStringLiteral("Framesplit.exe")),
                              quoted_program(env, QStringLiteral("Framesplit.exe")) + QStringLiteral(" /t /i ") + tpl +
                                  QStringLiteral("/*.gif /o ."),
                              target);
}

void analyse_psds(const workspace::Workspace& w, const QString& templateRoot, const QString& target) {
  // Without its options file the program is not started at all. The file is passed by bare name,
  // so it has to lie in the target, which is the working folder of the run.
  if (!write_pictor_bin(target, pictor_options(w.settings, true, templateRoot))) return;
  remove_abort_request(target + kPictorStatePrefix);  // one left by a stopped render
  common::RunMinimizedAndWait(program_in(w.env, QStringLiteral("KX-Pictor.exe")),
                              quoted_program(w.env, QStringLiteral("KX-Pictor.exe")) + QStringLiteral(" /c ") +
                                  workspace::kPictorOptionsFile,
                              target);
  // The options file may go only now that the wait is over, as the program was started with its
  // name. It is looked up again to get the path as it exists on disk.
  const QString bin = platform::existing_file(target + workspace::kPictorOptionsFile);
  if (!bin.isEmpty()) QFile::remove(bin);
}

bool is_sequence_frame(const QString& name) {
  return platform::wildcard_match(common::numbered_frames_pattern(QStringLiteral("*.")), name);
}

// One-frame times files for the template's plain PNG graphics.
void time_pngs(const QString& templateFolder, TemplateRenderRun& run) {
  bool timed = false;
  int32_t lastWidth = 0;
  int32_t lastHeight = 0;
  for (const QString& name : platform::list_folder(templateFolder, QStringLiteral("*.png"))) {
    if (is_sequence_frame(name)) continue;  // the sequence's own times file covers it (or nothing does)
    const QString png = templateFolder + name;
    const QString times = platform::existing_file(templateFolder + times_name_of(name));
    // The comparison is with the times file in the template folder, not the target; copy_times
    // carries it over later. Equal dates count as up to date.
    if (!times.isEmpty() && modified(times) >= modified(png)) continue;
    // A PNG whose header cannot be read is a graphic of 0 x 0 pixels.
    int32_t width = 0;
    int32_t height = 0;
    if (!png_size(png, width, height)) width = height = 0;
    timed = true;
    // The size is kept even when the write below fails; that failure shows in run.unwritten. With
    // several stale PNG files the last one listed decides the reported size.
    lastWidth = width;
    lastHeight = height;
    const QByteArray text = common::times_file_bytes(width, height, {}, common::kPlainTimes);
    const QString path = platform::resolve_for_write(templateFolder + times_name_of(name));
    if (platform::write_file_replacing(path, text) != platform::kFileOk) run.unwritten << path;
  }
  if (!timed) return;
  run.pngTimed = true;
  run.pngWidth = lastWidth;
  run.pngHeight = lastHeight;
}

void copy_times(const QString& templateFolder, const QString& target, TemplateRenderRun& run) {
  for (const QString& name : platform::list_folder(templateFolder, common::kTimesPattern)) {
    const QString copy = platform::existing_file(target + name);
    // A copy of the same age or newer stays, so a times file just made in the target is not
    // overwritten by an older one from the template folder.
    if (!copy.isEmpty() && modified(copy) >= modified(templateFolder + name)) continue;
    const QString path = platform::resolve_for_write(target + name);
    if (platform::copy_file_replacing(templateFolder + name, path) != platform::kFileOk) run.unwritten << path;
  }
}

void log_unwritten(const workspace::Workspace& w, const QStringList& paths) {
  for (const QString& path : paths) workspace::debug_log(w, QStringLiteral("Cannot write ") + path);
}

// Judges the text alone, before the disk is looked at. "sets/intro" passes, while "/intro" and
// "sets/../intro" do not; "a..b" passes because only a whole part equal to ".." is refused.
bool name_stays_in_root(const QString& name) {
  const QString n = platform::native_separators(name);
  if (n.startsWith(QLatin1Char('/'))) return false;
  for (const QString& part : n.split(QLatin1Char('/'))) {
    if (part == QLatin1String("..")) return false;
  }
  return true;
}

}  // namespace

bool png_size(const QString& path, int32_t& width, int32_t& height) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  const QByteArray head = file.read(24);
  static const QByteArray kSignature("\x89PNG\r\n\x1a\n", 8);
  // The 24 bytes are the 8-byte signature, the chunk length at 8, the chunk type at 12, the width
  // at 16 and the height at 20. IHDR is the first chunk of a PNG file, so nothing further has to
  // be read.
  if (head.size() < 24 || !head.startsWith(kSignature) || head.mid(12, 4) != "IHDR") return false;
  const auto be32 = [&](int at) {
    uint32_t v = 0;
    // The cast to uint8_t keeps a byte of 0x80 or more from being sign-extended. The bytes 00 00
    // 07 80 give 7 × 256 + 128 = 1920.
    for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(head[at + i]);
    return v;
  };
  // Checked while still unsigned, so the casts below cannot turn negative. On each failure the
  // caller's width and height are left untouched.
  if (be32(16) > 0x7FFFFFFFu || be32(20) > 0x7FFFFFFFu) return false;
  width = static_cast<int32_t>(be32(16));
  height = static_cast<int32_t>(be32(20));
  return true;
}

TemplateRenderRun render_template(workspace::StateOwner& owner, const QString& templateRoot,
                                  const QString& templateName, const QString& target) {
  TemplateRenderRun run;
  if (templateRoot.isEmpty() || templateName.isEmpty() || target.isEmpty() || !name_stays_in_root(templateName)) {
    return run;
  }
  const QString root = platform::with_trailing_separator(templateRoot);
  const QString folder = platform::resolve_case(root + platform::with_trailing_separator(templateName));
  // The text check on the name comes before the lookup; this one tests the folder that was really
  // found.
  if (folder.isEmpty() || !folder_inside(folder, root)) return run;
  const QString templateFolder = platform::with_trailing_separator(folder);
  const QString targetFolder = platform::with_trailing_separator(platform::resolve_for_write(target));

  if (graphics_stale(templateFolder, QStringLiteral("*.gif"), targetFolder)) {
    split_gifs(owner.env(), templateFolder, targetFolder);
    run.framesplitRan = true;
  }
  if (graphics_stale(templateFolder, QStringLiteral("*.psd"), targetFolder)) {
    // The analysis is given the root, not the template folder; the template itself is named by the
    // descriptor in the target.
    analyse_psds(owner.state(), root, targetFolder);
    run.pictorRan = true;
  }
  // PNG graphics must be timed before the copy, because their times files are written to the
  // template folder; the other way round, the target would miss the ones made in this run.
  time_pngs(templateFolder, run);
  copy_times(templateFolder, targetFolder, run);
  log_unwritten(owner.state(), run.unwritten);
  return run;
}

QByteArray preview_descriptor(const QString& templateName) {
  return common::DescriptorWriter().blank().add(common::kTemplateKey.toLower(), templateName).blank().text().bytes();
}

TemplateRenderRun render_template_preview(workspace::StateOwner& owner, const QString& templateRoot,
                                          const QString& templateName, const QString& target) {
  const QString temp = owner.state().settings.TempFolder;
  // The separator is needed because the descriptor's path is made by plain appending.
  const QString folder = platform::with_trailing_separator(target);
  // Only a scratch folder below the temp folder is ever emptied here.
  if (!platform::lies_inside(folder, temp) || !common::FolderTree().renew(folder, false)) return TemplateRenderRun();
  // A descriptor that cannot be written leaves only the analysis without
  // its template; the graphics are timed all the same.
  const QString descriptor = folder + common::kDescriptorFile;
  const bool described =
      platform::write_file_replacing(descriptor, preview_descriptor(templateName)) == platform::kFileOk;
  if (!described) log_unwritten(owner.state(), {descriptor});
  QCoreApplication::processEvents();
  TemplateRenderRun run = render_template(owner, templateRoot, templateName, folder);
  // Added after the call because render_template returns a fresh result and logs only its own
  // list; the descriptor was already logged above and so appears in the log once.
  if (!described) run.unwritten.prepend(descriptor);
  return run;
}

}  // namespace pipeline
