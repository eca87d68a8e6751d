// The device commands ZEB-Setup sends, byte for byte, the value rules of
// their replies, the reply collector against replies that come late, in
// pieces, two in one read or with LF-only ends, and the machine wizard's
// line splitter.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QStringList>

#include "setup/devices/device_commands.h"
#include "setup/devices/reply_collector.h"
#include "setup/devices/wizard_lines.h"

namespace {

using namespace devices;
using Action = workspace::PendingActionCode;

TEST(DeviceCommands, EveryRequestByteForByte) {
  struct Case {
    QString command;
    const char* bytes;
  };
  const Case cases[] = {
      // Main window's link: queries and the pending actions on channel 3.
      {identity_query("MODEL"), "#MODEL?\r\n"},
      {read_register(kParamPlayback, 3), "#Y 1,150,3\r\n"},
      {read_register(kParamProgramNow, 3), "#Y 1,154,3\r\n"},
      {pending_action_command(Action::kPlay, 0, 3), "#Y 0,150,1,3\r\n"},
      {pending_action_command(Action::kStop, 0, 3), "#Y 0,150,0,3\r\n"},
      {pending_action_command(Action::kPause, 0, 3), "#Y 0,150,3,3\r\n"},
      {pending_action_command(Action::kResume, 0, 3), "#Y 0,150,2,3\r\n"},
      {pending_action_command(Action::kPlayNext, 2, 3), "#Y 0,155,2,3\r\n"},
      {pending_action_command(Action::kPlayNow, 0, 3), "#Y 0,154,0,3\r\n"},
      {pending_action_command(Action::kPlayNow, -1, 3), "#Y 0,154,-1,3\r\n"},  // no programme chosen
      // Scan, address change, device query.
      {identity_query("NET-DHCP"), "#NET-DHCP?\r\n"},
      {identity_query("NAME"), "#NAME?\r\n"},
      {set_address_command("127.0.0.9"), "#NET-IP 127.0.0.9\r\n"},
      {identity_query("VERSION"), "#VERSION?\r\n"},
      {identity_query("SN"), "#SN?\r\n"},
      {identity_query("NET-MAC"), "#NET-MAC?\r\n"},
      {identity_query("NET-MASK"), "#NET-MASK?\r\n"},
      {identity_query("NET-GATE"), "#NET-GATE?\r\n"},
      {read_register(kParamTestPattern, 0), "#Y 1,334,0\r\n"},
      {read_register(kParamInputMode, 0), "#Y 1,301,0\r\n"},
      {read_register(kParamInputHdcpSeen, 0), "#Y 1,335,0\r\n"},
      {monitor_type_query(1), "#MON_TYPE? 1\r\n"},
      {read_register(kParamInputHdcp, 0), "#Y 1,105,0\r\n"},
      {read_register(kParamStacking), "#Y 1,212\r\n"},
      {read_register(kParamEdidType), "#Y 1,201\r\n"},
      {read_register(kParamNoSignal), "#Y 1,343\r\n"},
      {read_register(kParamOutputMode, 2), "#Y 1,202,2\r\n"},
      // Device settings.
      {write_register(kParamInputHdcp, 0, 0), "#Y 0,105,0,0\r\n"},
      {write_register(kParamInputHdcp, 1, 0), "#Y 0,105,1,0\r\n"},
      {write_register(kParamNoSignal, 10), "#Y 0,343,10\r\n"},
      {write_register(kParamOutputMode, 3, 1), "#Y 0,202,3,1\r\n"},
      {write_register(kParamStacking, 16384), "#Y 0,212,16384\r\n"},
      {write_register(kParamEdidType, 255), "#Y 0,201,255\r\n"},
      {copy_edid_command(0), "#CPEDID 0\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(frame(c.command), QByteArray(c.bytes)) << c.command.toStdString();
  EXPECT_EQ(probe_request(), QByteArray("# \r\n\0", 5));
  EXPECT_EQ(pending_action_command(Action::kNone, 0, 1), "");
  EXPECT_EQ(pending_action_command(static_cast<Action>(7), 0, 1), "");
}

TEST(DeviceCommands, ReplyPrefixesAndValueRules) {
  EXPECT_EQ(identity_prefix("MODEL"), "~01@MODEL");
  EXPECT_EQ(read_reply_prefix(154), "~01@Y 1,154,");
  EXPECT_EQ(write_reply_prefix(202), "~01@Y 0,202,");
  struct Case {
    const char* text;
    int value;
  };
  const Case values[] = {{"2", 2},     {"3,1", 3}, {" 7 ,0", 7}, {"x,4", 0},   {"", 0},
                         {"2.5,1", 2}, {"3.5", 4}, {",5", 5},    {"-1,0", -1}, {"12abc", 12}};
  for (const Case& c : values) EXPECT_EQ(register_value(c.text), c.value) << c.text;
  EXPECT_EQ(register_value("99999999999999999999,0"), 2147483647);  // beyond 32 bits: the largest
  EXPECT_EQ(register_value("-99999999999999999999"), -2147483647 - 1);
  const Case counted[] = {{"0", 1},
                          {"2", 3},
                          {"2147483646", 2147483647},
                          {"2147483647", 0},
                          {"99999999999999999999", 0},
                          {"-1", 0},
                          {"-99999999999999999999", 0}};
  for (const Case& c : counted) EXPECT_EQ(counted_from_one(register_value(c.text)), c.value) << c.text;
  EXPECT_EQ(after_prefix("~01@NAME ROOM-7", "~01@NAME "), "ROOM-7");
  EXPECT_TRUE(is_refusal("~01@Y 0,201,ERR 003"));
  EXPECT_EQ(error_text("~01@CPEDID 0,ERR 005 no display"), "ERR 005 no display");
  EXPECT_FALSE(is_refusal("~01@CPEDID 0,OK"));
}

// Feeds the reads into a collector and lists the lines it gives.
QStringList collect(const QList<QByteArray>& reads) {
  ReplyCollector c;
  QStringList lines;
  for (const QByteArray& r : reads) {
    c.append(r);
    while (c.has_line()) lines << c.take_line();
  }
  return lines;
}

// Feeds the reads into the wizard's splitter and takes every line the way
// the waits do, the line timer running between them.
QStringList wizardLines(const QList<QByteArray>& reads) {
  WizardLines w;
  QStringList lines;
  for (const QByteArray& r : reads) {
    w.append(r);
    while (true) {
      if (w.has_line()) {
        lines << w.take_line();
        continue;
      }
      const QString before = w.line_buffer();
      w.split();
      if (!w.has_line() && w.line_buffer() == before) break;
    }
  }
  return lines;
}

// The same reads as the main link and the settings window take them (a
// line ends at CR, LF or NUL) and as the machine wizard does (a line is cut
// at CR or "|", and LF and NUL count only once a CR or "|" is there).
TEST(ReplyLines, EachRuleCutsTheReadsItsOwnWay) {
  struct Case {
    const char* what;
    QList<QByteArray> reads;
    QStringList lines;        // ReplyCollector
    QStringList wizardLines;  // WizardLines
  };
  const QStringList kModel = {"~01@MODEL KX-400"};
  const QStringList kTwoSn = {"~01@SN 1", "~01@SN 2"};
  const Case cases[] = {
      {"one read", {"~01@MODEL KX-400\r\n"}, kModel, kModel},
      {"split before its end", {"~01@MOD", "EL KX-400\r", "\n"}, kModel, kModel},
      {"in two reads, the second with CR LF", {"~01@MOD", "EL KX-400\r\n"}, kModel, kModel},
      {"split between CR and LF",
       {"~01@Y 1,150,1\r", "\n~01@Y 1,154,0\r\n"},
       {"~01@Y 1,150,1", "~01@Y 1,154,0"},
       {"~01@Y 1,150,1", "~01@Y 1,154,0"}},
      {"two in one read",
       {"~01@Y 1,154,2,0\r\n~01@Y 1,150,3,0\r\n"},
       {"~01@Y 1,154,2,0", "~01@Y 1,150,3,0"},
       {"~01@Y 1,154,2,0", "~01@Y 1,150,3,0"}},
      {"LF-only ends", {"~01@NAME A\n~01@NAME B\n"}, {"~01@NAME A", "~01@NAME B"}, {}},
      {"LF-only lines, then a CR", {"~01@SN 1\n", "~01@SN 2\r"}, kTwoSn, kTwoSn},
      {"CR-only ends", {"~01@SN 1\r~01@SN 2\r"}, kTwoSn, kTwoSn},
      {"a NUL ends a line",
       {QByteArray("~01@ OK\r\n\0~01@NET-IP 1.2.3.4\r\n", 31)},
       {"~01@ OK", "~01@NET-IP 1.2.3.4"},
       {"~01@ OK", "~01@NET-IP 1.2.3.4"}},
      {"a NUL before the CR", {QByteArray("~01@ OK\0~01@X\r", 14)}, {"~01@ OK", "~01@X"}, {"~01@ OK", "~01@X"}},
      {"empty lines are skipped", {"\r\n\r\n~01@OK\r\n\n"}, {"~01@OK"}, {"~01@OK"}},
      {"a run of six ends", {"A\r\n\r\n\r\nB\r\n"}, {"A", "B"}, {"A", "B"}},
      {"a bar in a reply", {"~01@NAME a|b\r\n"}, {"~01@NAME a|b"}, {"~01@NAME a", "b"}},
      {"model text ends at its line end",
       {"~01@MODEL KX-200\r\n~01@Y 1,150,1\r\n"},
       {"~01@MODEL KX-200", "~01@Y 1,150,1"},
       {"~01@MODEL KX-200", "~01@Y 1,150,1"}},
      {"no end yet", {"~01@MODEL KX"}, {}, {}},
      {"bytes above 127 as ANSI",
       {"~01@NAME Caf\xe9\r\n"},
       {QString::fromUtf8("~01@NAME Caf\xc3\xa9")},
       {QString::fromUtf8("~01@NAME Caf\xc3\xa9")}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(collect(c.reads), c.lines) << c.what;
    EXPECT_EQ(wizardLines(c.reads), c.wizardLines) << c.what;
  }
}

TEST(ReplyCollector, BoundsWhatADeviceCanPileUp) {
  ReplyCollector c;
  c.append(QByteArray(ReplyCollector::kMaxLine + 10, 'x'));
  c.append("\r\n~01@OK\r\n");
  ASSERT_EQ(c.line_count(), 1);
  EXPECT_EQ(c.take_line(), "~01@OK");
  for (int i = 0; i < ReplyCollector::kMaxLines + 5; ++i) c.append(QByteArray::number(i) + "\n");
  EXPECT_EQ(c.line_count(), ReplyCollector::kMaxLines);
  EXPECT_EQ(c.take_line(), "5");

  c.clear();
  c.append("~01@SN 1\r\n~01@SN");
  c.drop_lines();
  EXPECT_FALSE(c.has_line());
  c.append(" 2\r\n");
  EXPECT_EQ(c.take_line(), "~01@SN 2");
}

TEST(WizardLines, ARequestForgetsOnlyTheLineWaiting) {
  WizardLines w;
  w.append("~01@SN 1\r\n~01@NAME A\r\n");
  ASSERT_TRUE(w.has_line());  // the first waits, the second stays in the buffer
  w.append("~01@Y 1,");
  EXPECT_EQ(w.line_buffer(), "~01@NAME A|~01@Y 1,");
  w.before_request();
  EXPECT_FALSE(w.has_line());
  w.split();
  EXPECT_EQ(w.take_line(), "~01@NAME A");  // received before the request, still first
  w.append("150,1\r\n");
  EXPECT_EQ(w.take_line(), "~01@Y 1,150,1");
  w.clear();
  EXPECT_TRUE(w.line_buffer().isEmpty());

  w.append(QByteArray(WizardLines::kMaxBuffer + 10, 'x'));  // bounded: the oldest part goes
  EXPECT_EQ(w.line_buffer().size(), WizardLines::kMaxBuffer);
  w.append("\r");  // the bound keeps the CR too
  EXPECT_EQ(w.take_line().size(), WizardLines::kMaxBuffer - 1);
}

}  // namespace
