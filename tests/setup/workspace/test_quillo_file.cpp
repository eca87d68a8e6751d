/*
 * Checks that the quillo settings pass unharmed between the workspace state and labels/quillo.ini.
 * A test puts bytes on disk or values into the state, runs restore_quillo_ini or save_quillo_ini,
 * and compares the result field by field or byte by byte. Both directions share the state behind
 * the owner: the restore gets the owner because it changes the state, the save gets only the
 * state. The labels folder has to be set and made before a save can succeed.
 */
#include <gtest/gtest.h>

#include "setup/workspace/quillo_file.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

class QuilloFileTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    owner().change(workspace::Aspect::kSettings,
                   [&](workspace::Workspace& w) { w.settings.LabelsFolder = base + QStringLiteral("labels/"); });
    // The save does not get by without the folder: with a folder that does not exist it returns
    // false.
    QDir().mkpath(owner().state().settings.LabelsFolder);
  }
  QString file() const { return base + QStringLiteral("labels/quillo.ini"); }
  // The moment in this line is fixed text, so the exact comparisons hold only while a save stamps
  // its file with this same time.
  static QStringList header() {
    return {
        QStringLiteral(";Tolsey ZEB Setup v3.0.237 quillo mode configuration  - created automatically at "
                       "2017-03-05 07:04:09")};
  }
};

TEST_F(QuilloFileTest, ReadsFieldsWithKeysInAnyCase) {
  ASSERT_TRUE(write(file(), workspace_test::crlf(
                                {
                                    QStringLiteral("; comment"),
                                    QStringLiteral("hdcp_in=#HDCP-MOD 0,1"),
                                    QStringLiteral("HDCP_IN_REPLY=~01@HDCP-MOD 0,1"),
                                    QStringLiteral("No_Signal_Out = #X=1"),
                                    QStringLiteral("CPEDID=first"),
                                    QStringLiteral("cpedid=later wins"),
                                    QStringLiteral("EDID_MODE_reply=r"),
                                    QStringLiteral("unknown=ignored"),
                                },
                                true)));
  // Planted so that the restore has something to clear: the file has no OUTPUT_STACKING line, and
  // a value from before must not live on.
  owner().change(workspace::Aspect::kQuillo,
                 [&](workspace::Workspace& w) { w.quillo.OutputStacking = QStringLiteral("stale"); });
  workspace::restore_quillo_ini(*stateOwner);
  const workspace::QuilloSettings& q = owner().state().quillo;
  EXPECT_EQ(q.HdcpIn, QStringLiteral("#HDCP-MOD 0,1"));
  EXPECT_EQ(q.HdcpInReply, QStringLiteral("~01@HDCP-MOD 0,1"));
  EXPECT_EQ(q.NoSignalOut, QStringLiteral("#X=1"));  // everything after the first "="
  EXPECT_EQ(q.CpEdid, QStringLiteral("later wins"));
  EXPECT_EQ(q.EdidModeReply, QStringLiteral("r"));
  EXPECT_TRUE(q.OutputStacking.isEmpty());
  EXPECT_EQ(q.DviModes.count(), 0);
}

TEST_F(QuilloFileTest, ModesWithAMissingReplyAreWrittenBackWithAllReplies) {
  // No BOM this time, which the reader accepts too. The first reply has no mode before it and is
  // dropped: had it been kept, it would sit at index 1 in place of ok1.
  ASSERT_TRUE(write(file(), workspace_test::crlf({
                                QStringLiteral("DVI_MODE_reply=orphan"),
                                QStringLiteral("DVI_MODE=#DVI 1,0"),
                                QStringLiteral("DVI_MODE_reply=ok1"),
                                QStringLiteral("dvi_mode=#DVI 2,1"),
                                QStringLiteral("DVI_MODE=#DVI 3,0"),
                                QStringLiteral("dvi_mode_REPLY=ok3"),
                            })));
  workspace::restore_quillo_ini(*stateOwner);
  const workspace::QuilloSettings& q = owner().state().quillo;
  ASSERT_EQ(q.DviModes.count(), 3);
  // The replies run parallel to the modes, so the second mode, which has no reply line, gets an
  // empty element; without it ok3 would slip from index 3 to 2 and belong to the wrong mode. Both
  // lists count from 1.
  ASSERT_EQ(q.DviModeReplies.count(), 3);
  EXPECT_EQ(q.DviModes[2], QStringLiteral("#DVI 2,1"));
  EXPECT_EQ(q.DviModeReplies[1], QStringLiteral("ok1"));
  EXPECT_TRUE(q.DviModeReplies[2].isEmpty());
  EXPECT_EQ(q.DviModeReplies[3], QStringLiteral("ok3"));

  ASSERT_TRUE(workspace::save_quillo_ini(stateOwner->state()));
  QStringList expected = header();
  // The single keys are written in this order even when they are empty, ahead of the mode pairs.
  for (const char* key : {"HDCP_IN", "HDCP_IN_reply", "NO_SIGNAL_OUT", "NO_SIGNAL_OUT_reply", "OUTPUT_STACKING",
                          "OUTPUT_STACKING_reply", "CPEDID", "CPEDID_reply", "EDID_MODE", "EDID_MODE_reply"}) {
    expected << QLatin1String(key) + QLatin1Char('=');
  }
  expected << QStringLiteral("DVI_MODE=#DVI 1,0") << QStringLiteral("DVI_MODE_reply=ok1")
           << QStringLiteral("DVI_MODE=#DVI 2,1") << QStringLiteral("DVI_MODE_reply=")
           << QStringLiteral("DVI_MODE=#DVI 3,0") << QStringLiteral("DVI_MODE_reply=ok3");
  EXPECT_EQ(read(file()), workspace_test::crlf(expected, true));
}

TEST_F(QuilloFileTest, GoldenBytesAndRoundTrip) {
  owner().change(workspace::Aspect::kQuillo, [](workspace::Workspace& w) {
    workspace::QuilloSettings& q = w.quillo;
    q.HdcpIn = QStringLiteral("#HDCP-MOD 1,0");
    q.HdcpInReply = QStringLiteral("~01@HDCP-MOD 1,0");
    q.NoSignalOut = QStringLiteral("a=b=c");
    q.EdidMode = QStringLiteral("#EDID-MODE 1");
    q.DviModes.append(QStringLiteral("#DVI 1,2"));  // no reply element: no reply line
  });
  ASSERT_TRUE(workspace::save_quillo_ini(stateOwner->state()));
  // Spelt out as bytes and not built with crlf(), so a mistake in that helper cannot hide one in
  // the save.
  const QByteArray golden =
      "\xEF\xBB\xBF;Tolsey ZEB Setup v3.0.237 quillo mode configuration  - created automatically at "
      "2017-03-05 07:04:09\r\n"
      "HDCP_IN=#HDCP-MOD 1,0\r\nHDCP_IN_reply=~01@HDCP-MOD 1,0\r\n"
      "NO_SIGNAL_OUT=a=b=c\r\nNO_SIGNAL_OUT_reply=\r\n"
      "OUTPUT_STACKING=\r\nOUTPUT_STACKING_reply=\r\n"
      "CPEDID=\r\nCPEDID_reply=\r\n"
      "EDID_MODE=#EDID-MODE 1\r\nEDID_MODE_reply=\r\n"
      "DVI_MODE=#DVI 1,2\r\n";
  EXPECT_EQ(read(file()), golden);

  owner().change(workspace::Aspect::kQuillo, [](workspace::Workspace& w) { w.quillo = workspace::QuilloSettings(); });
  workspace::restore_quillo_ini(*stateOwner);
  const workspace::QuilloSettings& q = owner().state().quillo;
  EXPECT_EQ(q.NoSignalOut, QStringLiteral("a=b=c"));
  EXPECT_EQ(q.EdidMode, QStringLiteral("#EDID-MODE 1"));
  ASSERT_EQ(q.DviModes.count(), 1);
  // Reading fills the gap: the mode saved without a reply element now has an empty one.
  EXPECT_TRUE(q.DviModeReplies[1].isEmpty());
}

// A recording written under another spelling (a workspace copied from
// Windows) is read, and the next save replaces it rather than adding a
// second file.
TEST_F(QuilloFileTest, TheFileIsFoundWithoutRegardToCase) {
  const QString spelt = base + QStringLiteral("labels/Quillo.INI");
  ASSERT_TRUE(write(spelt, workspace_test::crlf({QStringLiteral("HDCP_IN=#HDCP-MOD 0,1")}, true)));
  workspace::restore_quillo_ini(*stateOwner);
  EXPECT_EQ(owner().state().quillo.HdcpIn, QStringLiteral("#HDCP-MOD 0,1"));
  owner().change(workspace::Aspect::kQuillo,
                 [&](workspace::Workspace& w) { w.quillo.HdcpIn = QStringLiteral("#HDCP-MOD 0,0"); });
  ASSERT_TRUE(workspace::save_quillo_ini(stateOwner->state()));
  // Exactly one name, in the spelling found: a save under quillo.ini would show up here as a
  // second file or a changed name.
  EXPECT_EQ(QDir(base + QStringLiteral("labels")).entryList(QDir::Files), QStringList{QStringLiteral("Quillo.INI")});
  EXPECT_TRUE(read(spelt).contains("HDCP_IN=#HDCP-MOD 0,0\r\n"));
}

TEST_F(QuilloFileTest, MissingFileOrFolderLeavesEverythingEmpty) {
  owner().change(workspace::Aspect::kQuillo, [&](workspace::Workspace& w) {
    w.quillo.HdcpIn = QStringLiteral("old");
    w.quillo.DviModes.append(QStringLiteral("old"));
  });
  // The folder is there but holds no file. That is no reason to keep the old values: the restore
  // clears them.
  workspace::restore_quillo_ini(*stateOwner);
  EXPECT_TRUE(owner().state().quillo.HdcpIn.isEmpty());
  EXPECT_EQ(owner().state().quillo.DviModes.count(), 0);

  // No folder set and a folder that does not exist both make the save fail, and it says so by
  // returning false.
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.LabelsFolder.clear(); });
  EXPECT_FALSE(workspace::save_quillo_ini(stateOwner->state()));
  owner().change(workspace::Aspect::kSettings,
                 [&](workspace::Workspace& w) { w.settings.LabelsFolder = base + QStringLiteral("missing/"); });
  EXPECT_FALSE(workspace::save_quillo_ini(stateOwner->state()));
}

}  // namespace

namespace {

// A value with line breaks (a reply the machine sent in two lines) stays on
// its key's line: the file keeps one line per key and reads back the same.
TEST_F(QuilloFileTest, LineBreaksInValuesStayOnTheirLine) {
  owner().change(workspace::Aspect::kQuillo, [](workspace::Workspace& w) {
    workspace::QuilloSettings& q = w.quillo;
    q = workspace::QuilloSettings();
    // Written as it is, the second half would stand on a line of its own and be read as HDCP_IN
    // with the value #forged.
    q.CpEdidReply = QStringLiteral("~01@CPEDID 1\r\nHDCP_IN=#forged");
    q.DviModes.append(QStringLiteral("#DVI 1,0\n#DVI 2,0"));
    q.DviModeReplies.append(QStringLiteral("ok\rnext"));
  });
  ASSERT_TRUE(workspace::save_quillo_ini(stateOwner->state()));
  // Splitting at LF does not notice a lone CR, such as the one in the reply; the comparison of
  // that reply after the read does.
  const QList<QByteArray> lines = read(file()).split('\n');
  EXPECT_EQ(lines.size(), 1 + 10 + 2 + 1);  // header, the single fields, one mode and its reply, the end
  owner().change(workspace::Aspect::kQuillo, [](workspace::Workspace& w) { w.quillo = workspace::QuilloSettings(); });
  workspace::restore_quillo_ini(*stateOwner);
  const workspace::QuilloSettings& q = owner().state().quillo;
  EXPECT_TRUE(q.HdcpIn.isEmpty());
  // CR and LF turn into one blank each, hence two here and one in the mode and its reply.
  EXPECT_EQ(q.CpEdidReply, QStringLiteral("~01@CPEDID 1  HDCP_IN=#forged"));
  ASSERT_EQ(q.DviModes.count(), 1);
  EXPECT_EQ(q.DviModes[1], QStringLiteral("#DVI 1,0 #DVI 2,0"));
  EXPECT_EQ(q.DviModeReplies[1], QStringLiteral("ok next"));
}

}  // namespace
