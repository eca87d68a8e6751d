#pragma once
// The desktop's session bus (D-Bus) as the window programs meet it. Qt's
// accessibility bridge and desktop theme connect to the session bus; when
// none is known, libdbus starts one of its own through dbus-launch (Debian's
// dbus-x11) on the program's display: a daemon that outlives the program and
// leaves its socket in /tmp. The programs use a session bus that runs and
// never start one.

#include <QByteArray>

namespace platform {

// The address given to D-Bus clients when no session bus runs: a socket
// below a device file, which can never exist, so a client finds no bus and
// starts none.
extern const char* const kNoSessionBusAddress;

// True when a session bus is known: DBUS_SESSION_BUS_ADDRESS names one (as a
// desktop session or `dbus-run-session` sets it), or the user's bus socket
// "bus" of this user lies in XDG_RUNTIME_DIR (a systemd user session).
bool session_bus_known();

// Unless a session bus is known, sets DBUS_SESSION_BUS_ADDRESS to
// kNoSessionBusAddress for this process and the programs it starts. Called
// before the application object is made; true when it set the address.
bool keep_session_bus_from_starting();

}  // namespace platform
