#pragma once
// Another program's top-level windows on the X display of $DISPLAY, through
// the X server: found by their title and asked to close as a window
// manager's close box does. Used by the whole-program tests and by the
// scripts that drive the program on a private X server.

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

 private:
  xcb_atom_t atom(const char* name);
  QString text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

  xcb_connection_t* c_;
};

}  // namespace xwindows
