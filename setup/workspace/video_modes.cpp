/*
 * Supplies the screen modes and input mode names that the workspace keeps in its video field. The
 * ini reader feeds key and value pairs to apply_line, which builds up a VideoModes value, and the
 * restore function copies the finished lists into the state. Input mode names come from a fixed
 * table instead, and input_mode_name looks them up in the state, so fill_input_resolutions has to
 * run before it can name them.
 */
#include "setup/workspace/video_modes.h"

#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/paths.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

// The position is the mode number, counted from 0: "480i/60" is mode 0 and "1080i/50" is mode 5.
// Inserting or reordering entries renames the modes behind them.
const char* const kInputModes[] = {
    "480i/60",     "576i/50",      "720p/50",        "720p/59",      "720p/60",        "1080i/50",      "1080i/59",
    "1080i/60",    "1080p/23",     "1080p/24",       "1080p/25",     "1080p/29",       "1080p/30",      "1080p/50",
    "1080p/59",    "1080p/60",     "1080sf/23",      "1080sf/24",    "1080sf/25",      "1080sf/29",     "1080sf/30",
    "640x480/60",  "640x480/72",   "640x480/75",     "640x480/85",   "800x600/60",     "800x600/72",    "800x600/75",
    "800x600/85",  "1024x768/60",  "1024x768/70",    "1024x768/75",  "1024x768/85",    "1152x864/75",   "1280x768/60rb",
    "1280x768/60", "1280x768/75",  "1280x800/60",    "1280x960/60",  "1280x960/85",    "1280x1024/60",  "1280x1024/75",
    "1360x768/60", "1366x768/60",  "1400x1050/60rb", "1400x1050/60", "1400x1050/75",   "1440x900/60rb", "1440x900/75",
    "1440x900/85", "1600x1200/60", "1680x1050/60rb", "1680x1050/60", "1920x1200/60rb", "480p/60",       "576p/50",
    "3840p/24",    "3840p/25",     "3840p/30",       "3840p/50",     "3840p/60",
};

constexpr int kNoSignalMode = 100;

// The order of the lines matters: "pixels" and "fps" carry no name of their own and fill in the
// entry appended last, so each belongs below its "resolution" or "framerate" line. Unknown keys
// are ignored.
void apply_line(VideoModes& v, const QString& key, const QString& value) {
  if (key == QLatin1String("resolution")) {
    v.TvResolutions.append(TvResolution{value, 0, 0});
    // A star anywhere in the value marks the default. It stays part of the stored name, and of
    // several marked entries the last one wins.
    if (value.contains(QLatin1Char('*'))) v.DefaultTvResolution = v.TvResolutions.upper_bound();
  } else if (key == QLatin1String("pixels")) {
    QString rest = value;
    const QString width = common::GetToken(rest, QStringLiteral(" "));
    TvResolution& r = v.TvResolutions[v.TvResolutions.upper_bound()];
    r.Width = clamped_number(width, 640, 4096);
    r.Height = clamped_number(rest, 480, 4096);
  } else if (key == QLatin1String("framerate")) {
    // The rate is 60 until an "fps" line below replaces it.
    v.TvFrameRates.append(TvFrameRate{value, 60});
    if (value.contains(QLatin1Char('*'))) v.DefaultTvFrameRate = v.TvFrameRates.upper_bound();
  } else if (key == QLatin1String("fps")) {
    v.TvFrameRates[v.TvFrameRates.upper_bound()].Fps = clamped_number(value, 24, 60);
  }
}

}  // namespace

VideoModes read_tv_resolutions_ini(const QString& path) {
  VideoModes v;
  read_ini_lines(path, common::kTextDetect,
                 [&](const QString& key, const QString& value) { apply_line(v, key, value); });
  // Index 0 means that no entry was marked; the first entry then becomes the default, and an empty
  // list keeps 0.
  if (v.DefaultTvResolution == 0 && !v.TvResolutions.is_empty()) v.DefaultTvResolution = 1;
  if (v.DefaultTvFrameRate == 0 && !v.TvFrameRates.is_empty()) v.DefaultTvFrameRate = 1;
  return v;
}

void restore_tv_resolutions_ini(StateOwner& owner) {
  const VideoModes read =
      read_tv_resolutions_ini(platform::join_path(owner.env().dataFolder, QStringLiteral("tv_resolutions.ini")));
  // The four fields are copied singly because the value read has an empty InputResolutions, and
  // assigning it whole would wipe the names already in the state.
  owner.change(Aspect::kSettings, [&](Workspace& w) {
    VideoModes& v = w.video;
    v.TvResolutions = read.TvResolutions;
    v.DefaultTvResolution = read.DefaultTvResolution;
    v.TvFrameRates = read.TvFrameRates;
    v.DefaultTvFrameRate = read.DefaultTvFrameRate;
  });
}

StringList input_resolutions() {
  StringList names;
  for (const char* name : kInputModes) names.append(QString::fromLatin1(name));
  return names;
}

void fill_input_resolutions(StateOwner& owner) {
  const StringList names = input_resolutions();
  owner.change(Aspect::kSettings, [&](Workspace& w) { w.video.InputResolutions = names; });
}

// The list is shifted by one against the mode numbers: mode 0 reads element 1 and mode 60 reads
// element 61, the last. Mode 100 is tested first, since it lies outside the list and would
// otherwise give an empty name.
QString input_mode_name(const Workspace& ws, int mode) {
  if (mode == kNoSignalMode) return MSG(ws.messages, msg::kNoInputSignal);
  const StringList& names = ws.video.InputResolutions;
  if (mode < 0 || mode + 1 > names.upper_bound()) return QString();
  return names[mode + 1];
}

}  // namespace workspace
