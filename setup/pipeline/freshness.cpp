/*
 * Judges an overlay folder by the files in it: their times tell whether the bank files must be
 * built again, and their contents tell how the last render ended. The result is worked out in
 * stages, from the end state through the record of a stop to the size of the bank image, and the
 * first stage that finds an error ends the search. check_render_result then merges in a failure
 * remembered in the workspace and publishes the whole result in one change. Other functions here
 * delete or write the files that these checks read, so a change to one side must be matched on the
 * other.
 */
#include "setup/pipeline/freshness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

#include "common/descriptor_file.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/state_file.h"
#include "common/strings.h"
#include "common/times_file.h"
#include "platform/files.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/pipeline/overlay_screen.h"
#include "setup/pipeline/raster_files.h"
#include "setup/pipeline/render_batch.h"
#include "setup/pipeline/state_wait.h"
#include "setup/pipeline/template_keys.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/state.h"

namespace pipeline {

namespace {

// A missing file counts as 0 bytes, which render_result_of treats like an image without frames.
int64_t file_size(const QString& path) {
  const QString real = platform::existing_file(path);
  return real.isEmpty() ? 0 : QFileInfo(real).size();
}

// Stops at the first file that cannot be removed, leaving the later ones in place. A pattern
// without matches counts as success.
bool delete_all(const QString& folder, const QString& pattern) {
  const QString real = platform::resolve_case(folder);
  for (const QString& name : platform::list_folder(real, pattern)) {
    if (!QFile::remove(platform::join_path(real, name))) return false;
  }
  return true;
}

}  // namespace

int32_t render_outdated(const QString& overlayFolder) {
  const QString folder = platform::with_trailing_separator(overlayFolder);
  // Times files count as well as pictures, since a change in either makes the bank image old.
  const QDateTime frames = std::max(common::NewestFileDate(folder, common::kTimesPattern, false),
                                    common::NewestFileDate(folder, QStringLiteral("*.png"), false));
  const QDateTime image =
      common::NewestFileDate(folder + workspace::kOverlayWorkFolderName, QStringLiteral("*.image"), false);
  // A folder without an image gets the no-file date, so an existing frame is newer and the image
  // is outdated. Equal dates, also when neither kind of file exists, pass on to the markup check.
  if (frames > image) return kBankImageOutdated;
  return markup_outdated(folder) ? kMarkupOutdated : kBankFilesCurrent;
}

bool markup_outdated(const QString& overlayFolder) {
  const QString folder = platform::with_trailing_separator(overlayFolder);
  if (platform::existing_file(workspace::overlay_work_folder(folder) + workspace::kBankMarkupFile).isEmpty())
    return true;
  const QString used = platform::existing_file(workspace::overlay_work_folder(folder) + workspace::kProgrammeUsedFile);
  if (used.isEmpty()) return true;
  const QString screen = platform::existing_file(workspace::overlay_work_folder(folder) + workspace::kScreenUsedFile);
  // The recorded screen is compared as text with the one the overlay gives now. Without a record
  // this test is skipped, and the file times alone decide.
  if (!screen.isEmpty() && QString::fromLatin1(common::ReadFileText(screen)) != screen_text(overlay_screen(folder))) {
    return true;
  }
  const QString programme = platform::existing_file(folder + workspace::kProgrammeFileName);
  // Only a strictly newer programme makes the markup old; equal times count as current. Without a
  // programme file there is nothing newer to build from.
  return !programme.isEmpty() && QFileInfo(programme).lastModified() > QFileInfo(used).lastModified();
}

void clean_rendered_frames(const QString& templateFolder, const QString& overlayFolder) {
  Q_UNUSED(templateFolder)
  if (overlayFolder.isEmpty()) return;
  // The times files go only once every picture is gone, so a picture that could not be deleted
  // keeps the times file that names it.
  if (delete_all(overlayFolder, QStringLiteral("*.png"))) delete_all(overlayFolder, common::kTimesPattern);
}

bool forget_render(const QString& overlayFolder) {
  // A missing folder holds no record (and never stands for the working folder).
  if (overlayFolder.isEmpty() || platform::resolve_case(overlayFolder).isEmpty()) return true;
  bool all = true;
  for (const QString& pattern : {common::state_pattern(kPictorStatePrefix), common::state_pattern(kRenderStatePrefix),
                                 QString(common::kDescriptorUsedFile)}) {
    // delete_all stands on the left of && so that it runs for each pattern even after an earlier
    // one failed. The other way round, the first failure would leave the remaining records
    // untouched.
    all = delete_all(overlayFolder, pattern) && all;
  }
  return all;
}

bool is_font_error(const QString& errorText) {
  // The blanks on both sides are part of the match, so the word at the very start or end of the
  // text is not recognised.
  return errorText.toLower().contains(QLatin1String(" unabletoreadfont "));
}

QString render_error_text(const workspace::MessageTable& messages, const QString& errorText) {
  // Compares the whole text: "0" is put into words, while "10" is returned unchanged.
  if (errorText == QLatin1String("0")) return workspace::MSG(messages, workspace::msg::kPictorEndedUnfinished);
  return errorText;
}

bool rendered_frames_complete(const QString& overlayFolder) {
  const QString folder = platform::resolve_case(overlayFolder);
  if (folder.isEmpty()) return false;
  // Goes by the times files that are present, so a folder without any counts as complete.
  // missing_render_output starts from the templates instead and notices a times file that was
  // never written.
  for (const QString& times : platform::list_folder(folder, common::kTimesPattern)) {
    const common::FrameFiles frames = common::frame_file_names(platform::with_trailing_separator(folder), times);
    if (!frames.readable) return false;
    for (int n = 1; n <= frames.names.upper_bound(); ++n) {
      if (platform::existing_file(platform::join_path(folder, frames.names[n])).isEmpty()) return false;
    }
  }
  return true;
}

QString not_written(const workspace::MessageTable& messages, const QString& file) {
  return workspace::MSG(messages, {workspace::msg::kFileNotWritten, {file}});
}

QString with_free_space(const workspace::MessageTable& messages, const QString& text, const QString& folder) {
  const QString real = platform::resolve_case(folder);
  // Falls back to the path as given when the folder cannot be resolved, so that its disk may still
  // be measured.
  const qint64 free = platform::free_space(real.isEmpty() ? folder : real);
  if (free < 0) return text;
  // Whole kilobytes, rounded down: 12,800 bytes free give 12, and 1,000 bytes give 0.
  return workspace::MSG(messages, {workspace::msg::kRunWithFreeSpace, {text, QString::number(free / 1024)}});
}

QString ended_unfinished(const workspace::MessageTable& messages, const QString& program, const QString& notWritten,
                         const QString& folder) {
  const QString real = platform::resolve_case(folder);
  const qint64 free = platform::free_space(real.isEmpty() ? folder : real);
  // A negative figure means that the room is unknown, and then a full disk is not blamed. The
  // limit is 1,048,576 bytes; exactly that much free already counts as enough.
  if (free >= 0 && free < kLeastRoomForStateFiles) return with_free_space(messages, notWritten, folder);
  return workspace::MSG(messages, {workspace::msg::kChildEndedUnfinished, {program}});
}

QString missing_render_output(const workspace::MessageTable& messages, const QString& templateFolder,
                              const QString& overlayFolder) {
  const QString folder = platform::resolve_case(overlayFolder);
  const QString templates = platform::resolve_case(templateFolder);
  if (folder.isEmpty() || templates.isEmpty()) return QString();
  // Each template picture should have left one times file. That file is tested before its frames
  // because the frame names are read from it, and the first gap found is the one reported.
  for (const QString& psd : platform::list_folder(templates, QStringLiteral("*.psd"))) {
    const QString times = common::times_file_of(psd);
    if (platform::existing_file(platform::join_path(folder, times)).isEmpty()) {
      return with_free_space(messages, not_written(messages, times), folder);
    }
    const common::FrameFiles frames = common::frame_file_names(platform::with_trailing_separator(folder), times);
    for (int n = 1; n <= frames.names.upper_bound(); ++n) {
      if (platform::existing_file(platform::join_path(folder, frames.names[n])).isEmpty()) {
        return with_free_space(messages, not_written(messages, frames.names[n]), folder);
      }
    }
  }
  return QString();
}

namespace {

// The frame files of the folder's times files that exist, each times
// file's in its order, the times files by name; not those of the
// template's preview picture.
QStringList rendered_images(const QString& overlayFolder, const QString& templateFolder) {
  QStringList images;
  const QString folder = platform::resolve_case(overlayFolder);
  if (folder.isEmpty()) return images;
  QStringList times = platform::list_folder(folder, common::kTimesPattern);
  times.sort(Qt::CaseInsensitive);
  for (const QString& name : times) {
    if (workspace::is_preview_times_file(name, templateFolder)) continue;
    const common::FrameFiles frames = common::frame_file_names(platform::with_trailing_separator(folder), name);
    // An unreadable times file is passed over here, whereas rendered_frames_complete treats it as
    // a failure.
    if (!frames.readable) continue;
    for (int n = 1; n <= frames.names.upper_bound(); ++n) {
      if (!platform::existing_file(platform::join_path(folder, frames.names[n])).isEmpty()) images << frames.names[n];
    }
  }
  return images;
}

// The render result of the overlay folder (empty for none) from its
// "pictor1.end.state" (its error lines) and "temp/temp.image".
workspace::RenderResult render_result_of(workspace::StateOwner& owner, const QString& overlayFolder,
                                         bool& endStateErrors) {
  // Set to true only when the errors already explain the outcome, from the end state or from a
  // stop. check_render_result then leaves out the remembered reason; errors found in the bank
  // image leave the flag false.
  endStateErrors = false;
  workspace::RenderResult r;
  const QString folder = platform::with_trailing_separator(overlayFolder);
  if (overlayFolder.isEmpty()) return r;
  const QString endState = platform::existing_file(folder + kRenderEndStateName);
  // Without an end state RenderTime stays null, which check_render_result takes as no render to
  // report on.
  if (endState.isEmpty()) return r;

  r.RenderTime = QFileInfo(endState).lastModified();
  const common::StateLog log = common::read_state_log(endState);
  if (!log.codes.isEmpty()) {
    const common::StringList& errors = log.errors;
    bool complete = true;
    // The frames are checked at most once, at the first font error, because the check looks up
    // every frame on disk. The answer then decides for all font errors of this log whether they
    // are warnings or errors.
    bool completeKnown = false;
    for (const QString& e : errors) {
      if (is_font_error(e)) {
        if (!completeKnown) complete = rendered_frames_complete(folder);
        completeKnown = true;
        (complete ? r.RenderWarnings : r.RenderErrors).append(e);
      } else {
        r.RenderErrors.append(render_error_text(owner.state().messages, e));
      }
    }
  }
  // Font warnings alone do not stop here: the bank image is still measured and the frames are
  // listed.
  endStateErrors = !r.RenderErrors.is_empty();
  if (endStateErrors) return r;
  // Tested before the image size, because record_stopped_run deletes the image and a stop would
  // otherwise be reported as failed post-processing.
  if (!platform::existing_file(abort_request_path(workspace::overlay_work_folder(folder) + kRasterStatePrefix))
           .isEmpty()) {
    r.RenderErrors.append(QLatin1String(kRenderCancelledText));
    endStateErrors = true;  // the stop tells it
    return r;
  }
  const int64_t size = file_size(workspace::overlay_work_folder(folder) + workspace::kBankImageFile);
  // An image of its header alone holds no frame: the raster step failed.
  if (size <= kEmptyBankImageSize) {
    r.RenderErrors.append(workspace::MSG(owner.state().messages, workspace::msg::kErrorPostprocessingFailed));
    return r;
  }
  // Percentage of the limit, rounded: an image of 16,646,144 bytes gives 50. It is stored before
  // the overflow test, so an image that is too large still shows its figure.
  r.MemoryUse = common::round_long(static_cast<double>(size) * 100.0 / static_cast<double>(kBankImageLimit));
  r.MemoryMeasured = true;
  if (size >= kBankImageLimit) {
    r.RenderErrors.append(workspace::MSG(owner.state().messages, workspace::msg::kErrorOverflow));
    return r;
  }
  r.RenderedImages = rendered_images(folder, owner.state().overlay.TemplateFolder);
  return r;
}

}  // namespace

void record_stopped_run(const QString& overlayFolder) {
  const QString temp = workspace::overlay_work_folder(overlayFolder);
  // The work folder may not exist yet when a run is stopped early, and the stop record needs it.
  QDir().mkpath(temp);
  // With the markup gone, markup_outdated reports true, so these bank files no longer pass as
  // current.
  for (const QString& name : {workspace::kBankImageFile, workspace::kBankMarkupFile}) {
    const QString found = platform::existing_file(temp + name);
    if (!found.isEmpty()) QFile::remove(found);
  }
  // A record that cannot be written leaves no bank image: the panel then
  // says the post-processing failed, which is no success either.
  (void)write_abort_request(temp + kRasterStatePrefix);
}

void check_render_result(workspace::StateOwner& owner) {
  const QString folder = owner.state().overlay.OverlayFolder;
  bool endStateErrors = false;
  workspace::RenderResult r = render_result_of(owner, folder, endStateErrors);
  const workspace::RunFailure& failed = owner.state().runs.renderFailure;
  // The remembered failure counts only for the folder it happened in. Both paths get a trailing
  // separator first, so that the same folder written with and without one still matches.
  if (!folder.isEmpty() && !failed.Reason.isEmpty() &&
      platform::with_trailing_separator(failed.Folder) == platform::with_trailing_separator(folder)) {
    r.RenderTime = failed.Time;
    if (!endStateErrors) {
      // The list is rebuilt to put the reason first; errors found in the bank image, such as
      // failed post-processing, follow it as consequences.
      common::StringList errors;
      errors.append(failed.Reason);
      for (const QString& e : r.RenderErrors) errors.append(e);
      r.RenderErrors = errors;
    }
  }
  // Good frames still say which fields the template cannot show.
  if (!r.RenderTime.isNull() && r.RenderErrors.is_empty()) {
    const workspace::Workspace& w = owner.state();
    for (const QString& line : template_field_warnings(w.messages, w.overlay.TemplateFolder, w.fields.OverlayFields)) {
      r.FieldWarnings.append(line);
    }
  }
  // The result replaces the previous one as a whole, so no warnings or images of an earlier render
  // remain. It is moved out of r, which must not be used afterwards.
  owner.change(workspace::Aspect::kResults, [&r](workspace::Workspace& w) { w.runs.render = std::move(r); });
}

}  // namespace pipeline
