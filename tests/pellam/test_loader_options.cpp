// Pellam's command line, derived settings, texts and load packets.

#include <gtest/gtest.h>

#include "common/kx_requests.h"
#include "pellam/loader.h"
#include "pellam/loader_options.h"

using namespace pellam;

// An empty line must leave a usable setup: the default address on port 5000 over TCP, full-size
// packets, channel 0 and every switch but PlayAfterLoad off.
TEST(LoaderOptions, NoCommandLineKeepsDefaults) {
  const LoaderOptions o = ParseCommandLine(QString());
  EXPECT_TRUE(o.Files.isEmpty());
  EXPECT_TRUE(o.Banks.empty());
  EXPECT_EQ(o.Channel, 0);
  EXPECT_EQ(o.PacketLength, 1024);
  EXPECT_TRUE(o.PlayAfterLoad);
  EXPECT_FALSE(o.AutoStart || o.ExitWhenDone || o.LogEnabled || o.HelpRequested || o.DebugView);
  EXPECT_EQ(o.LinkSettings, QString::fromLatin1(kxproto::kDefaultAddress) + ":5000 TCP");
}

// Packet lengths are held to 144 to 1024 and cut down to a multiple of 4, so 1022 gives 1020 and
// 145 gives 144. Channels are held to 0 to 15, and halves go to the even neighbour: 2.5 gives 2,
// 3.5 gives 4. Banks have two ranges, so 500 drops to 127 while 1030 stays and 1100 drops to 1056.
TEST(LoaderOptions, NumbersAreClampedAndRounded) {
  struct Case {
    const char* line;
    int channel, packet;
    std::vector<int32_t> banks;
  } cases[] = {
      {"/p:1000", 0, 1000, {}},
      {"/p:1022", 0, 1020, {}},
      {"/p:145", 0, 144, {}},
      {"/p:99", 0, 144, {}},
      {"/p:5000", 0, 1024, {}},
      {"/k:-3", 0, 1024, {}},
      {"/k:40", 15, 1024, {}},
      {"/k: 2.5 ", 2, 1024, {}},
      {"/k:3.5", 4, 1024, {}},
      {"/b:500 /b:1030 /b:1100 /b:-5", 0, 1024, {127, 1030, 1056, 0}},
      // A value that is not a number ends the reading; "/b:" has appended 0.
      {"/k:x /a /p:200", 0, 1024, {}},
      {"/b:1 /b:zz /b:3", 0, 1024, {1, 0}},
      {"/p:", 0, 1024, {}},
  };
  for (const Case& c : cases) {
    const LoaderOptions o = ParseCommandLine(QString::fromLatin1(c.line));
    EXPECT_EQ(o.Channel, c.channel) << c.line;
    EXPECT_EQ(o.PacketLength, c.packet) << c.line;
    EXPECT_EQ(o.Banks, c.banks) << c.line;
    // Matters for the "/k:x /a /p:200" case: the bad channel stops the reading, so the "/a" behind
    // it has no effect and the packet length keeps its default.
    EXPECT_FALSE(o.AutoStart) << c.line;
  }
}

// Keys and values are lowered in case, except that the protocol word comes out in capitals. The
// folder loses its quotes and gains a closing slash.
TEST(LoaderOptions, SwitchesValuesAndCase) {
  const LoaderOptions o = ParseCommandLine(
      "/A /E /s /L /d /help /zz /x:\"My Folder\" /f:Temp.Image /f:b.bin /b:0 /b:127 /m:Stage1 "
      "/r:Studio One /i:127.0.0.1:6000 udp /c:Prog:3 /c:stop /c:limit1:x /c:prog:2.5 /c:pause");
  EXPECT_TRUE(o.AutoStart);
  EXPECT_TRUE(o.ExitWhenDone);
  EXPECT_FALSE(o.PlayAfterLoad);
  EXPECT_TRUE(o.LogEnabled);
  EXPECT_TRUE(o.DebugView);
  EXPECT_FALSE(o.HelpRequested);  // "/help" has the key "he"
  EXPECT_EQ(o.Folder, "my folder/");
  EXPECT_EQ(o.Files, QStringList({"temp.image", "b.bin"}));
  EXPECT_EQ(o.Machine, "stage1");
  EXPECT_EQ(o.Room, "studio one");
  EXPECT_EQ(o.LinkSettings, "127.0.0.1:6000 UDP");
  ASSERT_EQ(o.Commands.size(), 5u);
  EXPECT_EQ(o.Commands[0].Name, "prog");
  EXPECT_EQ(o.Commands[0].Operand, 3);
  EXPECT_EQ(o.Commands[1].Name, "stop");
  // A command's operand is 0 both when it is not a number, as in "limit1:x", and when it is
  // absent, as in "pause"; 2.5 is rounded to 2.
  EXPECT_EQ(o.Commands[2].Operand, 0);
  EXPECT_EQ(o.Commands[3].Operand, 2);
  EXPECT_EQ(o.Commands[4].Operand, 0);
  for (const char* help : {"/h", "/?", "/H"}) EXPECT_TRUE(ParseCommandLine(help).HelpRequested) << help;
  EXPECT_EQ(ParseCommandLine("/x:").Folder, "/");
  // A backslash in the folder becomes a slash, and no second one is added behind it.
  EXPECT_EQ(ParseCommandLine("/x:.\\").Folder, "./");
}

// Options and values are trimmed of blanks only: a tab stays, so "/a" with
// a tab is no "/a", and the tag keeps its tabs (which its file names do not
// take).
TEST(LoaderOptions, ValuesAreTrimmedOfBlanksOnly) {
  LoaderOptions o = ParseCommandLine("/a\t /m: \tTag\t  /r:\tStudio /i: 10.0.0.1:5000 udp\t");
  EXPECT_FALSE(o.AutoStart);
  EXPECT_EQ(o.Machine, "\ttag\t");
  EXPECT_EQ(o.Room, "\tstudio");
  EXPECT_EQ(o.LinkSettings, "10.0.0.1:5000 UDP\t");
  derive_file_settings(o);
  derive_link_settings(o);
  // Each tab of the tag turns into an underscore in the file name prefix, while Machine itself
  // keeps the tabs.
  EXPECT_EQ(o.StatePrefix, "pellam_tag_");
  EXPECT_TRUE(o.UseTcp);  // the word is "udp" and a tab
}

// Only a slash at the start or after a blank opens an option. "/tmp/work dir" therefore stays one
// value, blank included, and "a/b.bin" is not cut at its slash.
TEST(LoaderOptions, SlashInsideValueBelongsToTheValue) {
  const LoaderOptions o = ParseCommandLine("/x:/tmp/work dir /f:a/b.bin /a");
  EXPECT_EQ(o.Folder, "/tmp/work dir/");
  EXPECT_EQ(o.Files, QStringList({"a/b.bin"}));
  EXPECT_TRUE(o.AutoStart);
}

// Without "/x:" the folder comes from the path of the file. The state prefix is "pellam" plus the
// tag, and the abort request path is built from folder and prefix, so a change to either moves
// that file as well.
TEST(LoaderOptions, DerivedSettings) {
  LoaderOptions o = ParseCommandLine("/f:/data/x/temp.image /m:Stage1 /i:10.0.0.5:5001");
  derive_file_settings(o);
  derive_link_settings(o);
  EXPECT_EQ(o.Folder, "/data/x/");
  EXPECT_EQ(o.StatePrefix, "pellamstage1");
  EXPECT_EQ(o.AbortRequestPath, "/data/x/pellamstage1.abort.request");
  EXPECT_EQ(o.LinkAddress, "10.0.0.5:5001");
  EXPECT_EQ(o.LinkHost, "10.0.0.5");
  EXPECT_EQ(o.LinkPort, "5001");
  // No protocol word was given, and that means TCP.
  EXPECT_TRUE(o.UseTcp);

  o = ParseCommandLine("/i:127.0.0.1:5000 udp");
  derive_file_settings(o);
  derive_link_settings(o);
  EXPECT_FALSE(o.UseTcp);
  EXPECT_EQ(o.StatePrefix, "pellam");
  // With neither a folder nor a file path, the abort request path stays relative.
  EXPECT_EQ(o.AbortRequestPath, "pellam.abort.request");
}

// The tag comes from the command line and ends up in file names, so separators and wildcards must
// not survive in the prefix. A wildcard left in could match state files of other machines.
TEST(LoaderOptions, TagNeverLeavesTheFolderOrWidensAWildcard) {
  for (const char* tag : {"..\\up", "a*", "b?", "c:d", "e|f"}) {
    LoaderOptions o = ParseCommandLine(QStringLiteral("/x:/w /m:") + tag);
    derive_file_settings(o);
    EXPECT_FALSE(o.StatePrefix.contains('/') || o.StatePrefix.contains('\\') || o.StatePrefix.contains('*') ||
                 o.StatePrefix.contains('?'))
        << tag << " -> " << o.StatePrefix.toStdString();
    EXPECT_TRUE(o.AbortRequestPath.startsWith("/w/pellam")) << tag;
    // Two slashes are the ones of "/w/"; a third would mean that the tag had added a path level.
    EXPECT_EQ(o.AbortRequestPath.count('/'), 2) << tag;
  }
}

TEST(LoaderMessages, HelpTextAndTitle) {
  EXPECT_EQ(program_title_line(), "Pellam application v6.77");
  const QStringList help = msg(kMsgHelp).split("\r\n");
  // The checks below address help lines by index, so a line added or removed shifts them and this
  // count.
  ASSERT_EQ(help.size(), 21);
  EXPECT_EQ(help[0], "Command line options for Pellam application:");
  EXPECT_TRUE(help[1].isEmpty());
  EXPECT_TRUE(help[3].isEmpty());
  EXPECT_EQ(help[6], "  /b:bank - memory bank number to load file to ");
  EXPECT_TRUE(help[14].endsWith(":5000 TCP (or UDP) for IP link"));
  EXPECT_EQ(help[20], "  /l - enable logging to pellam.log at the target file folder");
  EXPECT_EQ(messages().size(), 41);
  EXPECT_EQ(msg(kMsgCancelHangsMachine),
            "Cancelling will hang machine and leave the bank image undefined. Are you sure?");
  EXPECT_TRUE(msg(3).isEmpty());
}

// Sizes just below 10 KB still read as plain bytes. From 1000 of a unit the next one takes over:
// 1024000 bytes are 1000 KB and read 0.977 MB, while 1023999 stays at 999 KB instead of rounding
// up. Likewise 123456 / 1024 is 120.56 and reads 120 KB.
TEST(LoaderTexts, FormatSize) {
  const std::pair<double, const char*> cases[] = {
      {5000, "5000"},        {10239, "10239"},        {20000, "19.5 KB"},   {123456, "120 KB"},
      {1023999, "999 KB"},   {1024000, "0.977 MB"},   {1048576, "1.00 MB"}, {52428800, "50.0 MB"},
      {104857600, "100 MB"}, {1073741824, "1.00 GB"},
  };
  for (const auto& c : cases) EXPECT_EQ(Loader::FormatSize(c.first), c.second) << c.first;
}

TEST(LoaderTexts, RequestsAndHexDump) {
  EXPECT_EQ(Loader::HexDump("AB"), "41 42 ");
  // The zero character is appended separately because a C string literal would end at it. Each
  // byte gives two capital digits and a blank, the last one too.
  EXPECT_EQ(Loader::HexDump(QString("#\r\n") + QChar(0)), "23 0D 0A 00 ");
  EXPECT_EQ(Loader::upload_command(5, 3, 2100), "#LDIM 2100,5,3");
  // Channel 0 is left out of the request, so this one ends after the bank number.
  EXPECT_EQ(Loader::upload_command(127, 0, 100), "#LDIM 100,127");
  EXPECT_EQ(Loader::upload_command(1027, 3, 2048), "#LDAUX 2048,3");
  // Operand 7 is passed to every command, which shows that stop, start, resume and pause ignore it
  // and the limit and program commands send it. A name without a request gives an empty text.
  const std::pair<const char*, const char*> commands[] = {
      {"stop", "#Y 0,150,0"},   {"start", "#Y 0,150,1"}, {"play", ""},
      {"resume", "#Y 0,150,2"}, {"pause", "#Y 0,150,3"}, {"limit1", "#Y 0,152,7"},
      {"limit2", "#Y 0,153,7"}, {"prog", "#Y 0,154,7"},  {"planprog", "#Y 0,155,7"},
      {"rewind", ""},
  };
  // "play", which the help text names, is no command: playback starts with "start".
  for (const auto& c : commands) EXPECT_EQ(Loader::command_request({c.first, 7}), c.second) << c.first;
  // An acknowledgement fails the bank only with "ERROR" as written.
  EXPECT_TRUE(kxproto::is_upload_error("~01@LDIM 2100,0 ERROR"));
  EXPECT_FALSE(kxproto::is_upload_error("~01@LDIM 2100,0 error"));
}

// The wait is 20 seconds plus 2 for each full 256 KiB: 262143 bytes are one short of the first
// step, 262144 reach it. The largest file gives 274, which is 127 steps.
TEST(LoaderPackets, AckTimeoutGrowsWithSize) {
  EXPECT_EQ(Loader::ack_timeout_seconds(262143), 20);
  EXPECT_EQ(Loader::ack_timeout_seconds(262144), 22);
  EXPECT_EQ(Loader::ack_timeout_seconds(kMaxFileSize), 274);
}

// A packet is a two-byte number, a two-byte length, the data and two zero bytes, so it is 6 bytes
// longer than its data. The length has its high byte first and counts the data plus 2: 1024 gives
// 1026, or 0402 in hex, and 52 gives 54, or 0036.
TEST(LoaderPackets, Layout) {
  const QByteArray data(1024, 'x');
  const QByteArray full = Loader::BuildPacket(data.constData(), 1024, 2);
  ASSERT_EQ(full.size(), 1030);
  EXPECT_EQ(full.left(4), QByteArray::fromHex("00020402"));
  EXPECT_EQ(full.right(2), QByteArray(2, '\0'));
  const QByteArray small = Loader::BuildPacket(data.constData(), 52, 3);
  EXPECT_EQ(small.size(), 58);
  EXPECT_EQ(small.left(4), QByteArray::fromHex("00030036"));
  EXPECT_EQ(Loader::BuildPacket(data.constData(), 100, 1).left(4), QByteArray::fromHex("00010066"));
  // The number field has 16 bits, so 65535 is the highest and the count goes on at 0. The wrap is
  // done in the argument here; BuildPacket just receives 0.
  EXPECT_EQ(Loader::BuildPacket(data.constData(), 144, 65536 % 65536).left(2), QByteArray::fromHex("0000"));
  EXPECT_EQ(Loader::BuildPacket(data.constData(), 144, 65535).left(2), QByteArray::fromHex("ffff"));
}
