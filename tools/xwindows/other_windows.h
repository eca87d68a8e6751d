#pragma once
// Another program's top-level windows on the X display of $DISPLAY, through
// the X server: found by their title, asked to close as a window manager's
// close box does, and their stacking order. Used by the whole-program tests
// and by the scripts that drive the program on a private X server.

#include <QString>

#include <xcb/xcb.h>

#include <functional>

namespace xwindows {

// How long a window that was asked to close is given before it is asked
// again (close_until_gone).
inline constexpr int kCloseAgainMs = 1000;

class OtherWindows {
 public:
  OtherWindows();
  ~OtherWindows();
  OtherWindows(const OtherWindows&) = delete;
  OtherWindows& operator=(const OtherWindows&) = delete;

  // The shown top-level window whose title is `title`; 0 when none is.
  xcb_window_t find(const QString& title);
  // True while the window exists and is shown.
  bool shown(xcb_window_t window);
  // Asks the window to close (WM_DELETE_WINDOW) and waits until the X
  // server has taken the request, so that nothing of it is lost when the
  // connection ends. False when the server refused it (no such window).
  bool close(xcb_window_t window);
  // Asks the window to close until it has gone: at once, then again every
  // kCloseAgainMs while it is still shown, for at most `waitMs` in all. A
  // program drops a close request that comes while a modal window of its
  // own blocks the window (a start-up window, a message box), so one
  // request alone may change nothing. `pause(ms)` passes the time between
  // two looks (a sleep, or a test's event loop). True once it has gone.
  bool close_until_gone(xcb_window_t window, long waitMs, const std::function<void(int ms)>& pause);
  // True when top-level window `upper` lies above `lower` in the stacking
  // order (both children of the root, as without a window manager).
  bool above(xcb_window_t upper, xcb_window_t lower);

 private:
  xcb_atom_t atom(const char* name);
  QString text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type);

  xcb_connection_t* connection_;
};

}  // namespace xwindows
