#include "setup/workspace/frame_list.h"

#include "platform/names.h"
#include "setup/workspace/times_file.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {
namespace {

FrameData frame_data(const pipeline::FrameFiles& f) {
  FrameData d;
  d.Width = f.width;
  d.Height = f.height;
  d.FrameCount = f.count;
  d.Duration = f.duration;
  d.FrameNames = f.names;
  d.FrameDelays = f.delays;
  return d;
}

}  // namespace

List<FrameSet> read_frame_sets(const QString& folder) {
  List<FrameSet> sets;
  if (folder.isEmpty()) return sets;
  for (const QString& name : platform::list_folder(folder, QStringLiteral("*.times"))) {
    FrameSet set;
    set.TimesFile = name.toLower();
    set.frames = frame_data(pipeline::frame_file_names(folder, name));
    sets.append(set);
  }
  return sets;
}

void attach_frame_sets(List<Programme>& programmes, const List<FrameSet>& sets) {
  for (Programme& programme : programmes) {
    for (ProgrammeEntry& entry : programme.Entries) {
      if (entry.File.startsWith(QLatin1Char('<'))) {
        entry.File = QStringLiteral("<blank>");
        entry.frames = FrameData();
        entry.frames.Width = -1;
        continue;
      }
      entry.frames = FrameData();
      const QString wanted = entry.File.toLower();
      for (const FrameSet& set : sets) {
        if (set.TimesFile == wanted) {
          entry.frames = set.frames;
          break;
        }
      }
    }
  }
}

void Populate_Programme_from_Times(StateOwner& owner) {
  const List<FrameSet> sets = read_frame_sets(owner.state().overlay.OverlayFolder);
  owner.change(Aspect::kProgrammes, [&](Workspace& w) {
    w.FrameSets = sets;
    attach_frame_sets(w.programmes.Programmes, sets);
  });
}

}  // namespace workspace
