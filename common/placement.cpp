/*
 * Fits a form's rectangle into the screen rectangle by adjusting the caller's left and top in
 * place.
 */
#include "common/placement.h"

#include "platform/screen.h"

namespace common {

QRect ReadVirtualScreen() { return platform::virtual_screen(); }

void place_on_screen(const QRect& screenTwips, int formWidth, int formHeight, int& left, int& top) {
  if (screenTwips.width() <= 0 || screenTwips.height() <= 0) return;
  // Computed from the width because QRect::right() is one less: left 0 and width 100 give 99
  // there.
  const int right = screenTwips.left() + screenTwips.width();
  const int bottom = screenTwips.top() + screenTwips.height();
  if (left + formWidth > right) left = right - formWidth;
  if (top + formHeight > bottom) top = bottom - formHeight;
  if (left < screenTwips.left()) left = screenTwips.left();
  if (top < screenTwips.top()) top = screenTwips.top();
}

}  // namespace common
