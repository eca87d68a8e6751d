// Machine addresses: the two readings of an "IP Settings" text, where they
// part, and the texts the machine records are made of.

#include <gtest/gtest.h>

#include "common/ip_settings.h"

namespace {

// What one text must give. Both readers are held to this same shape, so a difference between them
// shows up as a failing field.
struct Reading {
  const char* hostPort;
  const char* host;
  const char* portText;
  int port;
  const char* protocol;
  int channel;
  // The channel as held_channel() gives it, while channel keeps the number as written: 20 is held
  // as 15 and -4 as 0.
  int held;
};

// Uses EXPECT, so one wrong field does not hide the others; text names the failing case.
void expect_reading(const common::IpSettings& s, const Reading& r, const char* text) {
  EXPECT_EQ(s.hostPort, QString::fromLatin1(r.hostPort)) << text;
  EXPECT_EQ(s.host, QString::fromLatin1(r.host)) << text;
  EXPECT_EQ(s.portText, QString::fromLatin1(r.portText)) << text;
  EXPECT_EQ(s.port, r.port) << text;
  EXPECT_EQ(s.protocol, QString::fromLatin1(r.protocol)) << text;
  EXPECT_EQ(s.channel, r.channel) << text;
  EXPECT_EQ(s.held_channel(), r.held) << text;
}

TEST(IpSettings, BothReadingsOfATextAsTheMachineListWritesIt) {
  // A port that is absent or empty after the colon falls back to the caller's 4711. One that is
  // written but unreadable ("70x0") or too large (99999999999) gives 0 instead, and portText still
  // keeps what was written.
  const struct {
    const char* text;
    Reading reading;
  } cases[] = {
      {"10.1.2.3:5000 TCP 3", {"10.1.2.3:5000", "10.1.2.3", "5000", 5000, "TCP", 3, 3}},
      {"10.1.2.3 udp 0", {"10.1.2.3", "10.1.2.3", "", 4711, "udp", 0, 0}},
      {"10.0.0.8: TCP 2", {"10.0.0.8:", "10.0.0.8", "", 4711, "TCP", 2, 2}},
      {"10.0.0.9:7000", {"10.0.0.9:7000", "10.0.0.9", "7000", 7000, "", 0, 0}},
      {"10.0.0.9:70x0 TCP 20", {"10.0.0.9:70x0", "10.0.0.9", "70x0", 0, "TCP", 20, 15}},
      {"10.0.0.9:99999999999 TCP -4", {"10.0.0.9:99999999999", "10.0.0.9", "99999999999", 0, "TCP", -4, 0}},
      {"host  TCP  1 2", {"host", "host", "", 4711, "TCP", 12, 12}},  // the leading number skips blanks
      {"", {"", "", "", 4711, "", 0, 0}},
  };
  for (const auto& c : cases) {
    expect_reading(common::read_ip_settings(c.text, 4711), c.reading, c.text);
    expect_reading(common::read_ip_settings_words(c.text, 4711), c.reading, c.text);
  }
}

// The load splits at any white space; the machine list at single blanks.
TEST(IpSettings, TheReadingsPartOnlyOverUnusualWhiteSpace) {
  const QString twoBlanks = "  10.0.0.1:6000 TCP 3";
  // The first blank ends an empty address, so the port is the default, the real address lands in
  // protocol, and "TCP 3" starts with no number, which leaves channel 0.
  expect_reading(common::read_ip_settings(twoBlanks, 5000), {"", "", "", 5000, "10.0.0.1:6000", 0, 0}, "two blanks");
  expect_reading(common::read_ip_settings_words(twoBlanks, 5000),
                 {"10.0.0.1:6000", "10.0.0.1", "6000", 6000, "TCP", 3, 3}, "two blanks");
  const QString tab = "10.0.0.1\tTCP 3";
  // A tab does not end the address in this reading, so it stays inside hostPort and the result is
  // not usable.
  EXPECT_EQ(common::read_ip_settings(tab, 5000).hostPort, "10.0.0.1\tTCP");
  EXPECT_EQ(common::read_ip_settings_words(tab, 5000).hostPort, "10.0.0.1");
  EXPECT_FALSE(common::read_ip_settings(tab, 5000).usable());
  EXPECT_TRUE(common::read_ip_settings_words(tab, 5000).usable());
}

TEST(IpSettings, UsableWordsOnly) {
  // The protocol matches in any case and the channel may be left out.
  for (const char* text : {"127.0.0.2:5000 TCP 0", "kx-1.local:5000 udp", "h Udp"}) {
    EXPECT_TRUE(common::read_ip_settings_words(text, 5000).usable()) << text;
  }
  // Refused here: a missing or other protocol, and a host that starts with a hyphen or holds "&",
  // "/" or an accented letter.
  for (const char* text : {"", "127.0.0.2:5000", "127.0.0.2 /c:x 0", "127.0.0.2 FTP 0", "-x TCP 0", "a&b TCP 0",
                           "a/b TCP 0", "h\xc3\xa9 TCP 0"}) {
    EXPECT_FALSE(common::read_ip_settings_words(QString::fromUtf8(text), 5000).usable()) << text;
  }
}

TEST(IpSettings, TextsOfAMachineOutput) {
  EXPECT_EQ(common::ip_settings_text("192.168.1.100", 5000), "192.168.1.100:5000 TCP");
  EXPECT_EQ(common::ip_settings_text("10.0.0.7", 6001, 3), "10.0.0.7:6001 TCP 3");
  // The fallback 5000 differs from 6001, so the port must come from the text.
  const common::IpSettings back = common::read_ip_settings(common::ip_settings_text("10.0.0.7", 6001, 3), 5000);
  EXPECT_EQ(back.host, "10.0.0.7");
  EXPECT_EQ(back.port, 6001);
  EXPECT_EQ(back.channel, 3);
}

}  // namespace
