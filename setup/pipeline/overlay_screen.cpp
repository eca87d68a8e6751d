/*
 * Lays the overlay's own screen line over preset values in a local StartupSettings, so no settings
 * held elsewhere are changed, and hands the outcome on as plain numbers.
 */
#include "setup/pipeline/overlay_screen.h"

#include "common/linefiles.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/startup_settings.h"

namespace pipeline {

ScreenValues overlay_screen(const QString& overlayFolder) {
  workspace::StartupSettings s;
  // Must come before the file is read, since it would overwrite the values found there.
  workspace::set_screen_format(s, 1920, 1080, 60);
  const QString path =
      platform::existing_file(platform::with_trailing_separator(overlayFolder) + workspace::kFieldsFileName);
  if (!path.isEmpty()) {
    workspace::read_ini_lines(path, common::kTextDetect, [&s](const QString& key, const QString& value) {
      if (key == QLatin1String("screen")) workspace::read_screen_format(s, value);
    });
  }
  ScreenValues v;
  v.Width = s.ScreenWidth;
  v.Height = s.ScreenHeight;
  v.Fps = s.ScreenFps;
  v.PreviewWidth = s.PreviewWidth;
  return v;
}

QString screen_text(const ScreenValues& screen) {
  // Each arg() fills the lowest place still open, so the order of the calls sets the order of the
  // numbers: "1920 1080 60".
  return QStringLiteral("%1 %2 %3").arg(screen.Width).arg(screen.Height).arg(screen.Fps);
}

}  // namespace pipeline
