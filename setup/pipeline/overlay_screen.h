#pragma once
// The screen an overlay is made for: the "Screen =" line of its own
// "fields.ini" (width, height, frame rate). The bank files of an overlay are
// always built for its own screen, also when another overlay is open.

#include <QString>

#include <cstdint>

namespace pipeline {

struct ScreenValues {
  int32_t Width = 1920;
  int32_t Height = 1080;
  int32_t Fps = 60;
  int32_t PreviewWidth = 1920;  // the width, halved above 1920
};

// The overlay's screen; a missing file or line gives 1920 x 1080 at 60, as
// when the overlay is opened.
ScreenValues overlay_screen(const QString& overlayFolder);

// "width height fps", as the bank files record the screen they were made for.
QString screen_text(const ScreenValues& screen);

}  // namespace pipeline
