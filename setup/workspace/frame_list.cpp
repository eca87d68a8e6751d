/*
 * Finds the times files of an overlay folder and gives each programme entry the frame data of the
 * file it names. The folder is read into frame sets first, leaving out a times file that stems
 * only from the template's preview. The sets are then matched to entries by lower-case file name.
 * Sets and entries are stored in one change, so they agree when it is announced.
 */
#include "setup/workspace/frame_list.h"

#include "common/times_file.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {
namespace {

FrameData frame_data(const common::FrameFiles& f) {
  FrameData d;
  d.Width = f.width;
  d.Height = f.height;
  d.FrameCount = f.count;
  d.Duration = f.duration;
  d.FrameNames = f.names;
  d.FrameDelays = f.delays;
  return d;
}

constexpr char kPreviewBaseName[] = "sample";

bool template_holds(const QString& templateFolder, const QString& name) {
  return !platform::existing_file(platform::join_path(templateFolder, name)).isEmpty();
}

}  // namespace

bool is_preview_times_file(const QString& timesName, const QString& templateFolder) {
  const QString base = QLatin1String(kPreviewBaseName);
  if (templateFolder.isEmpty() || timesName.compare(base + common::kTimesExtension, Qt::CaseInsensitive) != 0) {
    return false;
  }
  // With a sample GIF and no sample graphic beside it in the template, the times file counts as
  // the preview's. A PSD, PNG or first frame of that name makes it real content, so it stays in
  // the list.
  if (!template_holds(templateFolder, base + QStringLiteral(".gif"))) return false;
  for (const QString& graphic : {QStringLiteral(".psd"), QStringLiteral(".png"), common::kFirstFrameSuffix}) {
    if (template_holds(templateFolder, base + graphic)) return false;
  }
  return true;
}

List<FrameSet> read_frame_sets(const QString& folder, const QString& templateFolder) {
  List<FrameSet> sets;
  if (folder.isEmpty()) return sets;
  for (const QString& name : platform::list_folder(folder, common::kTimesPattern)) {
    if (is_preview_times_file(name, templateFolder)) continue;
    FrameSet set;
    // Only the key is lowered; the frame lookup below gets the name as it stands on disk, where
    // case matters.
    set.TimesFile = name.toLower();
    set.frames = frame_data(common::frame_file_names(folder, name));
    sets.append(set);
  }
  return sets;
}

void attach_frame_sets(List<Programme>& programmes, const List<FrameSet>& sets) {
  for (Programme& programme : programmes) {
    for (ProgrammeEntry& entry : programme.Entries) {
      // Any name starting with '<' is brought to one spelling, and Width -1 marks the entry as
      // blank.
      if (entry.File.startsWith(QLatin1Char('<'))) {
        entry.File = QStringLiteral("<blank>");
        entry.frames = FrameData();
        entry.frames.Width = -1;
        continue;
      }
      // Old data is cleared before the search, so an entry whose times file is gone does not keep
      // its former frames.
      entry.frames = FrameData();
      const QString wanted = entry.File.toLower();
      for (const FrameSet& set : sets) {
        // The first match wins, which matters when two file names differ only in case.
        if (set.TimesFile == wanted) {
          entry.frames = set.frames;
          break;
        }
      }
    }
  }
}

void Populate_Programme_from_Times(StateOwner& owner) {
  const List<FrameSet> sets =
      read_frame_sets(owner.state().overlay.OverlayFolder, owner.state().overlay.TemplateFolder);
  owner.change(Aspect::kProgrammes, [&](Workspace& w) {
    w.FrameSets = sets;
    attach_frame_sets(w.programmes.Programmes, sets);
  });
}

}  // namespace workspace
