#pragma once
// Window placement on the virtual screen (all monitors together). Positions
// and sizes of forms are in twips, 15 per pixel.

#include <QRect>
#include <QtGlobal>

namespace common {

inline constexpr int kTwipsPerPixel = 15;

// Reads the virtual screen in pixels.
QRect ReadVirtualScreen();

// Pulls a position of a form of the given size (all in twips) back inside the
// screen (in twips): right and bottom edges first, then left and top, so a
// form larger than the screen keeps its left and top edges on it. An empty
// screen leaves the position as it is.
void place_on_screen(const QRect& screenTwips, int formWidth, int formHeight, int& left, int& top);

// Corrects the saved position (twips) against the screen (pixels) and moves
// the form there without changing its size. `scaler` converts pixels to
// twips; every form of this platform has 15 twips per pixel.
template <typename Form, typename Scaler>
void PlaceFormOnScreen(Form& form, const Scaler* scaler, int& left, int& top, const QRect& screenPixels) {
  Q_UNUSED(scaler)
  const QRect screen(screenPixels.left() * kTwipsPerPixel, screenPixels.top() * kTwipsPerPixel,
                     screenPixels.width() * kTwipsPerPixel, screenPixels.height() * kTwipsPerPixel);
  const QRect frame = form.frameGeometry();
  place_on_screen(screen, frame.width() * kTwipsPerPixel, frame.height() * kTwipsPerPixel, left, top);
  form.move(qRound(left / double(kTwipsPerPixel)), qRound(top / double(kTwipsPerPixel)));
}

template <typename Form, typename Scaler>
void PlaceFormOnScreen(Form& form, const Scaler* scaler, int& left, int& top) {
  PlaceFormOnScreen(form, scaler, left, top, ReadVirtualScreen());
}

}  // namespace common
