// The process-wide half: object count, socket registry, dispatcher life.

#include <gtest/gtest.h>

#include "loopback.h"
#include "pellam/socket_unit.h"

#include <memory>

using namespace pellam;

TEST(SocketModule, CountsObjectsAndStopsWithTheLast) {
  modSocketUnit& module = socket_module();
  // Other live objects in the process may already be counted, so the checks compare with this
  // starting number instead of with zero.
  const int before = module.reference_count();
  {
    CSocketUnit a;
    CSocketUnit b;
    EXPECT_EQ(module.reference_count(), before + 2);
    EXPECT_TRUE(module.started());
    EXPECT_EQ(module.RawSocketHandle, -1);
  }
  EXPECT_EQ(module.reference_count(), before);
  // The module stops only when its last object goes, so this can be checked only if no other
  // object was alive at the start.
  if (before == 0) {
    EXPECT_FALSE(module.started());
  }
  // A new object must bring a stopped module up again, not just the first one in the process.
  CSocketUnit again;
  EXPECT_TRUE(module.started());
}

TEST(SocketModule, DispatcherLivesWhileAnySocketIsRegistered) {
  modSocketUnit& module = socket_module();
  ASSERT_FALSE(module.dispatcher_exists());
  CSocketUnit a;
  CSocketUnit b;
  a.Bind(0, "127.0.0.1");
  b.Bind(0, "127.0.0.1");
  ASSERT_NE(a.SocketHandle(), -1);
  EXPECT_TRUE(module.IsSocketRegistered(a.SocketHandle()));
  EXPECT_EQ(module.socket_owner(b.SocketHandle()), &b);
  EXPECT_TRUE(module.dispatcher_exists());

  module.UnregisterSocket(987654);  // never registered: no effect
  EXPECT_TRUE(module.dispatcher_exists());

  // The handle is kept because CloseSck sets SocketHandle back to -1, and the lookup below needs
  // the old number.
  const int first = a.SocketHandle();
  a.CloseSck();
  EXPECT_FALSE(module.IsSocketRegistered(first));
  EXPECT_TRUE(module.dispatcher_exists());
  b.CloseSck();
  EXPECT_FALSE(module.dispatcher_exists());

  CSocketUnit c;
  c.Bind(0, "127.0.0.1");
  EXPECT_TRUE(module.dispatcher_exists());
  EXPECT_EQ(module.RawSocketHandle, c.SocketHandle());
}

TEST(SocketModule, DestroyingObjectsDuringLookupsAndEventsIsSafe) {
  // A lookup still running when its object goes must never reach it.
  auto resolving = std::make_unique<CSocketUnit>();
  resolving->Connect("localhost", 9);
  EXPECT_EQ(resolving->State(), kSckResolvingHost);
  resolving.reset();
  // The pump gives the abandoned lookup time to deliver its result while no object is left to take
  // it.
  loopback::pump_for(300);

  // An owner that destroys the object from inside an event.
  loopback::TcpPeer peer;
  peer.start([](int fd) { ::shutdown(fd, SHUT_RDWR); });
  auto socket = std::make_unique<CSocketUnit>();
  bool closed = false;
  // The flag is set before the reset, because the reset destroys the object whose events member
  // holds this running handler.
  socket->events.CloseSck = [&] {
    closed = true;
    socket.reset();
  };
  socket->Connect("127.0.0.1", peer.port());
  EXPECT_TRUE(loopback::pump_until([&] { return closed; }));
  EXPECT_EQ(socket, nullptr);
  loopback::pump_for(50);
  // Destruction alone must have unregistered the socket, since nothing here called CloseSck.
  EXPECT_FALSE(socket_module().dispatcher_exists());
}
