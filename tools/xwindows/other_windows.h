#pragma once
// Another program's top-level windows on the X display of $DISPLAY, through
// the X server: found by their title, asked to close as a window manager's
// close box does, and their stacking order. Used by the whole-program tests
// and by the scripts that drive the program on a private X server.

#include <QString>

#include <xcb/xcb.h>

namespace xwindows {

class OtherWindows {
 public:
  OtherWindows();
  ~OtherWindows();
  OtherWindows(const OtherWindows&) = delete;
  OtherWindows& operator=(const OtherWindows&) = delete;

  // The shown top-level window whose title is `title`; 0 when none is.
  xcb_window_t find(const QString& title);
  // Asks the window to close (WM_DELETE_WINDOW).
  void close(xcb_window_t window);
  // True when top-level window `upper` lies above `lower` in the stacking
  // order (both children of the root, as without a window manager).
  bool above(xcb_window_t upper, xcb_window_t lower);

 private:
  xcb_atom_t atom(const char* name);
  QString text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

  xcb_connection_t* c_;
};

}  // namespace xwindows
