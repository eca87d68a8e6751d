#include "platform/session_bus.h"

#include <QFile>

#include <sys/stat.h>
#include <unistd.h>

namespace platform {

const char* const kNoSessionBusAddress = "unix:path=/dev/null/no-session-bus";

namespace {

// The user bus the way libdbus looks for it: a socket named "bus" in the
// runtime folder, owned by this user.
bool user_bus_socket_exists() {
  const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (runtime.isEmpty()) return false;
  const QByteArray path = runtime + "/bus";
  struct stat info {};
  if (::stat(path.constData(), &info) != 0) return false;
  return S_ISSOCK(info.st_mode) && info.st_uid == ::getuid();
}

}  // namespace

bool session_bus_known() { return !qgetenv("DBUS_SESSION_BUS_ADDRESS").isEmpty() || user_bus_socket_exists(); }

bool keep_session_bus_from_starting() {
  if (session_bus_known()) return false;
  return qputenv("DBUS_SESSION_BUS_ADDRESS", kNoSessionBusAddress);
}

}  // namespace platform
