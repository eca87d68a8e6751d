// The session bus: one that runs is used; without one, the address names a
// bus that cannot exist, so that no D-Bus client of the program starts one.

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

#include "platform/session_bus.h"

namespace {

// A listening socket at a path, closed (the file stays) at the end.
class SocketFile {
 public:
  explicit SocketFile(const QByteArray& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof(address.sun_path) - 1);
    ok_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
  }
  ~SocketFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  bool ok() const { return ok_; }

 private:
  int fd_;
  bool ok_ = false;
};

// The two variables as a case gives them, put back at the end.
class BusEnvironment {
 public:
  BusEnvironment(const QByteArray& address, const QByteArray& runtime)
      : address_(qgetenv("DBUS_SESSION_BUS_ADDRESS")), runtime_(qgetenv("XDG_RUNTIME_DIR")) {
    set("DBUS_SESSION_BUS_ADDRESS", address);
    set("XDG_RUNTIME_DIR", runtime);
  }
  ~BusEnvironment() {
    set("DBUS_SESSION_BUS_ADDRESS", address_);
    set("XDG_RUNTIME_DIR", runtime_);
  }

 private:
  static void set(const char* name, const QByteArray& value) {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
  QByteArray address_;
  QByteArray runtime_;
};

TEST(SessionBus, ARunningBusIsKeptAndWithoutOneNoneCanBeStarted) {
  QTemporaryDir withSocket;
  QTemporaryDir withFile;
  QTemporaryDir empty;
  ASSERT_TRUE(withSocket.isValid() && withFile.isValid() && empty.isValid());
  const SocketFile socket(QFile::encodeName(withSocket.filePath(QStringLiteral("bus"))));
  ASSERT_TRUE(socket.ok());
  QFile plain(withFile.filePath(QStringLiteral("bus")));
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.close();

  struct Case {
    const char* what;
    QByteArray address;
    QByteArray runtime;
    bool known;
  };
  const QByteArray named = "unix:path=/run/user/1000/bus";
  const Case cases[] = {
      {"an address named", named, QFile::encodeName(empty.path()), true},
      {"an address named, no runtime folder", named, "", true},
      {"an explicit autolaunch is the caller's choice", "autolaunch:", "", true},
      {"the user bus's socket in the runtime folder", "", QFile::encodeName(withSocket.path()), true},
      {"a plain file where the socket would be", "", QFile::encodeName(withFile.path()), false},
      {"an empty runtime folder", "", QFile::encodeName(empty.path()), false},
      {"no runtime folder", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const BusEnvironment environment(c.address, c.runtime);
    EXPECT_EQ(platform::session_bus_known(), c.known);
    EXPECT_EQ(platform::keep_session_bus_from_starting(), !c.known);
    const QByteArray expected = c.known ? c.address : QByteArray(platform::kNoSessionBusAddress);
    EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), expected);
    // Once set, the address counts as known: a second call changes nothing.
    EXPECT_TRUE(platform::session_bus_known());
    EXPECT_FALSE(platform::keep_session_bus_from_starting());
  }
}

}  // namespace
