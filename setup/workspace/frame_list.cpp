#include "setup/workspace/frame_list.h"

#include "platform/names.h"
#include "setup/pipeline/times_file.h"
#include "setup/workspace/state.h"

namespace workspace {
namespace {

FrameData frameData(const pipeline::FrameFiles& f) {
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

void Populate_Programme_from_Times() {
  Workspace& ws = workspace();
  ws.FrameSets.clear();
  const QString folder = ws.overlay.OverlayFolder;
  if (!folder.isEmpty()) {
    for (const QString& name : platform::listFolder(folder, QStringLiteral("*.times"))) {
      FrameSet set;
      set.TimesFile = name.toLower();
      set.frames = frameData(pipeline::frame_file_names(folder, name));
      ws.FrameSets.append(set);
    }
  }

  for (Programme& programme : ws.programmes.Programmes) {
    for (ProgrammeEntry& entry : programme.Entries) {
      if (entry.File.startsWith(QLatin1Char('<'))) {
        entry.File = QStringLiteral("<blank>");
        entry.frames = FrameData();
        entry.frames.Width = -1;
        continue;
      }
      entry.frames = FrameData();
      const QString wanted = entry.File.toLower();
      for (const FrameSet& set : ws.FrameSets) {
        if (set.TimesFile == wanted) {
          entry.frames = set.frames;
          break;
        }
      }
    }
  }
}

}  // namespace workspace
