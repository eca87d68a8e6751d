// The settings window's rules and which peers may control the program.

#include <QHostAddress>

#include <gtest/gtest.h>

#include "setup/control/control_settings.h"
#include "setup/workspace/startup_settings.h"

namespace {

using namespace control;

// Checks the pure rules behind the control settings by calling them directly, with no window or
// server. One test covers turning box text into a port or identifier and deciding whether a key
// may enter a box. The other covers matching a peer address against the allowed list.
TEST(ControlSettings, PortAndIdentifierBoxes) {
  // Out-of-range text is clamped to 1..65535 and empty text gives 1; "80.6" rounds to 81, and
  // "12ab" keeps its leading 12.
  const std::pair<const char*, int32_t> ports[] = {{"", 1},        {"70000", 65535},       {"80.6", 81}, {"-5", 1},
                                                   {"5000", 5000}, {"99999999999", 65535}, {"12ab", 12}};
  for (const auto& p : ports) EXPECT_EQ(port_from_text(p.first), p.second) << p.first;
  EXPECT_TRUE(port_key_accepted('7', 4, false));
  EXPECT_FALSE(port_key_accepted('7', 5, false));  // a sixth digit
  EXPECT_TRUE(port_key_accepted('7', 5, true));    // replaces the selection
  EXPECT_FALSE(port_key_accepted('x', 0, false));
  EXPECT_TRUE(port_key_accepted(QChar(8), 5, false));

  EXPECT_EQ(workspace::control_sn_from_text(QString(25, 'a')), QString(20, 'a'));
  EXPECT_FALSE(identifier_key_accepted('b', 20, false));
  EXPECT_TRUE(identifier_key_accepted('b', 20, true));
  EXPECT_TRUE(identifier_key_accepted(QChar(8), 20, false));
  // Tab is refused although 3 of 20 characters leave room, while Backspace above passes even in a
  // full box.
  EXPECT_FALSE(identifier_key_accepted(QChar(9), 3, false));
}

TEST(ControlSettings, AllowedControllers) {
  struct Case {
    const char* peer;
    const char* allowed;
    bool result;
  };
  // An IPv4-mapped IPv6 peer matches a plain IPv4 entry, and an empty or unreadable list admits
  // nobody.
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.0/8 ::1", true},
      {"127.0.0.2", "127.0.0.0/8 ::1", true},
      {"::1", "127.0.0.0/8 ::1", true},
      {"10.0.0.5", "127.0.0.0/8 ::1", false},
      {"127.0.0.2", "127.0.0.1", false},
      {"::ffff:127.0.0.1", "127.0.0.1", true},
      {"192.168.1.20", "10.0.0.1, 192.168.1.0/24", true},
      {"127.0.0.1", "", false},
      {"127.0.0.1", "nonsense", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(controller_allowed(QHostAddress(c.peer), c.allowed), c.result) << c.peer << " in " << c.allowed;
  EXPECT_TRUE(allowed_list_valid("127.0.0.0/8 ::1, 10.1.2.3"));
  EXPECT_FALSE(allowed_list_valid("127.0.0.1 host.example"));
  EXPECT_EQ(peer_text(QHostAddress("::ffff:127.0.0.1")), "127.0.0.1");
}

}  // namespace
