/*
 * Finds, watches, closes and orders windows of other programs by asking the X server over one
 * connection held for the object's lifetime. Each question is sent and its reply awaited at once,
 * so answers describe that moment only and a window may vanish between two calls. A broken
 * connection or missing reply turns into 0, false or an empty string. Callers usually get a window
 * from find and pass it on; close_until_gone builds on shown and close.
 */
#include "tools/xwindows/other_windows.h"

#include <cstdlib>
#include <cstring>

namespace xwindows {

// xcb_connect returns an object even when it fails, so failure is found later through
// xcb_connection_has_error, and the destructor can disconnect in either case.
OtherWindows::OtherWindows() : connection_(xcb_connect(nullptr, nullptr)) {}

OtherWindows::~OtherWindows() { xcb_disconnect(connection_); }

xcb_window_t OtherWindows::find(const QString& title) {
  if (xcb_connection_has_error(connection_)) return 0;
  // Takes the root of the first screen; only its direct children are searched.
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
  if (tree == nullptr) return 0;
  const xcb_atom_t name = atom("_NET_WM_NAME");
  const xcb_atom_t utf8 = atom("UTF8_STRING");
  xcb_window_t found = 0;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  // Children come bottom first, so of several windows with the same title the lowest is returned.
  for (int i = 0; i < xcb_query_tree_children_length(tree) && found == 0; ++i) {
    xcb_get_window_attributes_reply_t* a =
        xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, children[i]), nullptr);
    // The reply is null when the window was destroyed after the tree was read; it is then passed
    // over.
    const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    if (viewable && text(children[i], name, utf8) == title) found = children[i];
  }
  std::free(tree);
  return found;
}

bool OtherWindows::shown(xcb_window_t window) {
  if (xcb_connection_has_error(connection_) || window == 0) return false;
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
  const bool viewable = a != nullptr && a->map_state == XCB_MAP_STATE_VIEWABLE;
  std::free(a);
  return viewable;
}

bool OtherWindows::close(xcb_window_t window) {
  if (xcb_connection_has_error(connection_)) return false;
  xcb_client_message_event_t event;
  // Clears the unused data words too, as the whole event is sent.
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = window;
  event.type = atom("WM_PROTOCOLS");
  event.data.data32[0] = atom("WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  const xcb_void_cookie_t cookie =
      xcb_send_event_checked(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&event));
  // Flushes the request and waits for the server's answer to it.
  xcb_generic_error_t* error = xcb_request_check(connection_, cookie);
  const bool taken = error == nullptr;
  std::free(error);
  return taken;
}

bool OtherWindows::close_until_gone(xcb_window_t window, long waitMs, const std::function<void(int ms)>& pause) {
  constexpr int kLookMs = 50;
  // Starts at the full interval so that the first pass asks at once. With a waitMs of 2500 and a
  // window that stays, requests go out at 0, 1000 and 2000, and the result is false at 2500.
  long sinceAsked = kCloseAgainMs;
  for (long waited = 0; shown(window); waited += kLookMs, sinceAsked += kLookMs) {
    if (waited >= waitMs) return false;
    if (sinceAsked >= kCloseAgainMs) {
      // A refused request may mean that the window went away just after the loop's look, so it is
      // looked at once more.
      if (!close(window)) return !shown(window);
      sinceAsked = 0;
    }
    pause(kLookMs);
  }
  return true;
}

// The root's children come bottom first.
bool OtherWindows::above(xcb_window_t upper, xcb_window_t lower) {
  if (xcb_connection_has_error(connection_)) return false;
  const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr);
  if (tree == nullptr) return false;
  // -1 marks a window not found among the root's children; if either is missing the answer is
  // false.
  int upperAt = -1;
  int lowerAt = -1;
  const xcb_window_t* children = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
    if (children[i] == upper) upperAt = i;
    if (children[i] == lower) lowerAt = i;
  }
  std::free(tree);
  return upperAt >= 0 && lowerAt >= 0 && upperAt > lowerAt;
}

// The 0 asks the server to create the atom if it does not exist yet. A failed request gives
// XCB_ATOM_NONE.
xcb_atom_t OtherWindows::atom(const char* name) {
  xcb_intern_atom_reply_t* r =
      xcb_intern_atom_reply(connection_,
                            xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r != nullptr ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  std::free(r);
  return a;
}

QString OtherWindows::text(xcb_window_t window, xcb_atom_t property, xcb_atom_t type) {
  xcb_get_property_reply_t* r =
      xcb_get_property_reply(connection_, xcb_get_property(connection_, 0, window, property, type, 0, 256), nullptr);
  if (r == nullptr) return QString();
  const QString value =
      QString::fromUtf8(static_cast<const char*>(xcb_get_property_value(r)), xcb_get_property_value_length(r));
  std::free(r);
  return value;
}

}  // namespace xwindows
