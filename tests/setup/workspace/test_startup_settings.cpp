/*
 * Pins down how the start-up settings travel between the workspace state and
 * KX-Labels_startup.ini, a file whose values are found by line number and not by key. A test sets
 * up a file or a state, runs the restore or the save on stateOwner, and compares fields, lines or
 * bytes, often with default_lines(). The FTP password goes another way: a save puts it into a
 * store beside the ini and leaves a marker on its line. A start copies a file that is not the
 * program's own before reading it. Both paths depend on RootFolder, which must be loaded first.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

#include "common/entangle.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/startup_settings.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/fake_services.h"

namespace {

using workspace::StartupSettings;
using workspace_test::crlf;

const QString kHeader = QStringLiteral(
    ";Tolsey ZEB Setup v3.0.237 startup configuration file  - created automatically at "
    "2017-03-05 07:04:09");

// The lines a save of the default settings writes.
QStringList default_lines() {
  return {kHeader,
          QStringLiteral("Tongue=EN"),
          QStringLiteral("MainX=0"),
          QStringLiteral("MainY=0"),
          QStringLiteral("NotUsed=0"),
          QStringLiteral("Screen=1920 1080 30"),
          QStringLiteral("LastFolderTemplates="),
          QStringLiteral("LastFileTypeToAdd=1"),
          QStringLiteral("PlayAfterLoad=-1"),
          QStringLiteral("SchedulingEnabled=0"),
          QStringLiteral("LastPlaylist="),
          QStringLiteral("ControlEnabled=0"),
          QStringLiteral("ControlPort=5000"),
          QStringLiteral("ControlSN=1"),
          QStringLiteral("LastUSBDrive="),
          QStringLiteral("LastExportFolder ="),
          QStringLiteral("LastImportFile="),
          QStringLiteral("ImportAutoEnabled=0"),
          QStringLiteral("ImportAutoScheduleType=1"),
          QStringLiteral("ImportAutoPeriod=01:00:00"),
          QStringLiteral("ImportAutoDailyAt=12:00:00"),
          QStringLiteral("ImportAutoType=1"),
          QStringLiteral("ImportAutoFile="),
          QStringLiteral("ImportAutoHttp="),
          QStringLiteral("ImportAutoFtpServer="),
          QStringLiteral("ImportAutoFtpLogin="),
          QStringLiteral("ImportAutoFtpPassword="),
          QStringLiteral("ImportAutoFtpPathFile="),
          QStringLiteral("ControlAllowed=127.0.0.0/8 ::1")};
}

class StartupSettingsTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    // The tests build their paths from root(), the program builds its own from RootFolder; if they
    // differed, the tests would look at a file nobody writes. A failed ASSERT in SetUp keeps the
    // test body from running.
    ASSERT_EQ(stateOwner->state().settings.RootFolder, root());
    QDir().mkpath(root());
  }
  QString file() const { return root() + QStringLiteral("KX-Labels_startup.ini"); }
  // Writes the file (BOM, CR LF) and reads it.
  const StartupSettings& read_file(const QStringList& lines) {
    EXPECT_TRUE(write(file(), crlf(lines, true)));
    workspace::restore_startup_ini(*stateOwner);
    // A reference into the owner's state and not a copy: use it before the next change, restore or
    // reset.
    return stateOwner->state().startup;
  }
  QStringList saved_lines() {
    // Drops the three BOM bytes. Taking off the last CR LF below keeps the split from adding an
    // empty element, so the indices match those of default_lines() and a file of defaults gives
    // 29.
    QString text = QString::fromUtf8(read(file()).mid(3));
    EXPECT_TRUE(text.endsWith(QLatin1String("\r\n")));
    text.chop(2);
    return text.split(QStringLiteral("\r\n"));
  }
  QString store() const { return workspace::ftp_password_store_path(file()); }
  // A workspace root holding only a start-up file of these bytes, started
  // as the program starts: the file kept aside when it is not the
  // program's own (its copy's path), then read.
  QString start_with(const QByteArray& bytes) {
    // Clears out what the case before left. An old copy would otherwise push the next one to the
    // name .damaged(1), and an old password store would still be there.
    QDir(root()).removeRecursively();
    QDir().mkpath(root());
    EXPECT_TRUE(write(file(), bytes));
    const QString kept = workspace::keep_foreign_startup_ini(*stateOwner);
    workspace::restore_startup_ini(*stateOwner);
    return kept;
  }
};

TEST_F(StartupSettingsTest, SaveOfDefaultsGivesGoldenBytes) {
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  EXPECT_EQ(read(file()), crlf(default_lines(), true));
}

TEST_F(StartupSettingsTest, SaveThenReadGivesEveryFieldBack) {
  StartupSettings s = stateOwner->state().startup;
  s.Tongue = QStringLiteral("DE");
  s.MainX = -1500;
  s.MainY = 30000;
  s.ScreenWidth = 3840;
  s.ScreenHeight = 2160;
  s.ScreenFps = 50;
  // The file has no line for the preview. These two values come back only because reading derives
  // them from the screen: 3840 / 2 and 2160 / 2.
  s.PreviewWidth = 1920;
  s.PreviewHeight = 1080;
  s.LastFolderTemplates = QStringLiteral("/data/Vorlagen/");
  s.LastFileTypeToAdd = 4;
  s.PlayAfterLoad = false;
  s.SchedulingEnabled = true;
  // An umlaut and a second '=': the value runs from the first '=' to the end of the line and is
  // UTF-8.
  s.LastPlaylist = QStringLiteral("Müller = News");
  s.ControlEnabled = true;
  s.ControlPort = 6001;
  s.ControlSN = QStringLiteral("SN-42");
  s.ControlAllowed = QStringLiteral("127.0.0.1 10.1.0.0/16");
  s.LastUSBDrive = QStringLiteral("/media/usb/");
  s.LastExportFolder = QStringLiteral("/home/u/Export/");
  s.LastImportFile = QStringLiteral("/home/u/pack.zip");
  s.ImportAutoEnabled = true;
  s.ImportAutoScheduleType = workspace::ImportSchedule::kOnceADay;
  s.ImportAutoPeriod = QStringLiteral("00:30:00");
  s.ImportAutoDailyAt = QStringLiteral("06:15:00");
  s.ImportAutoType = workspace::ImportSource::kFtp;
  s.ImportAutoFile = QStringLiteral("/srv/in.csv");
  s.ImportAutoHttp = QStringLiteral("http://127.0.0.1/x?a=1");
  s.ImportAutoFtpServer = QStringLiteral("127.0.0.1");
  s.ImportAutoFtpLogin = QStringLiteral("ftpuser");
  s.ImportAutoFtpPassword = QStringLiteral("pa=ss wörd");
  s.ImportAutoFtpPathFile = QStringLiteral("/in/products.csv");
  stateOwner->change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup = s; });
  const StartupSettings saved = s;
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  EXPECT_EQ(saved_lines().value(9), QStringLiteral("SchedulingEnabled=-1"));

  reset();
  load_settings();
  workspace::restore_startup_ini(*stateOwner);
  const StartupSettings& r = stateOwner->state().startup;
  EXPECT_FALSE(r.StartupFileMissing);
  EXPECT_EQ(r.Tongue, saved.Tongue);
  EXPECT_EQ(r.MainX, saved.MainX);
  EXPECT_EQ(r.MainY, saved.MainY);
  EXPECT_EQ(r.ScreenWidth, saved.ScreenWidth);
  EXPECT_EQ(r.ScreenHeight, saved.ScreenHeight);
  EXPECT_EQ(r.ScreenFps, saved.ScreenFps);
  EXPECT_EQ(r.PreviewWidth, saved.PreviewWidth);
  EXPECT_EQ(r.PreviewHeight, saved.PreviewHeight);
  EXPECT_EQ(r.LastFolderTemplates, saved.LastFolderTemplates);
  EXPECT_EQ(r.LastFileTypeToAdd, saved.LastFileTypeToAdd);
  EXPECT_EQ(r.PlayAfterLoad, saved.PlayAfterLoad);
  // Unlike its neighbours this one does not come back: the file says -1, yet reading leaves
  // scheduling off.
  EXPECT_FALSE(r.SchedulingEnabled);
  EXPECT_EQ(r.LastPlaylist, saved.LastPlaylist);
  EXPECT_EQ(r.ControlEnabled, saved.ControlEnabled);
  EXPECT_EQ(r.ControlPort, saved.ControlPort);
  EXPECT_EQ(r.ControlSN, saved.ControlSN);
  EXPECT_EQ(r.ControlAllowed, saved.ControlAllowed);
  EXPECT_EQ(r.LastUSBDrive, saved.LastUSBDrive);
  EXPECT_EQ(r.LastExportFolder, saved.LastExportFolder);
  EXPECT_EQ(r.LastImportFile, saved.LastImportFile);
  EXPECT_EQ(r.ImportAutoEnabled, saved.ImportAutoEnabled);
  EXPECT_EQ(r.ImportAutoScheduleType, saved.ImportAutoScheduleType);
  EXPECT_EQ(r.ImportAutoPeriod, saved.ImportAutoPeriod);
  EXPECT_EQ(r.ImportAutoDailyAt, saved.ImportAutoDailyAt);
  EXPECT_EQ(r.ImportAutoType, saved.ImportAutoType);
  EXPECT_EQ(r.ImportAutoFile, saved.ImportAutoFile);
  EXPECT_EQ(r.ImportAutoHttp, saved.ImportAutoHttp);
  EXPECT_EQ(r.ImportAutoFtpServer, saved.ImportAutoFtpServer);
  EXPECT_EQ(r.ImportAutoFtpLogin, saved.ImportAutoFtpLogin);
  EXPECT_EQ(r.ImportAutoFtpPassword, saved.ImportAutoFtpPassword);
  EXPECT_EQ(r.ImportAutoFtpPathFile, saved.ImportAutoFtpPathFile);
}

// One file and what it must read as. Some checks capture locals of the test by reference, so the
// cases must not outlive the test body.
struct ReadCase {
  const char* name;
  QStringList lines;  // after the header line
  std::function<void(const StartupSettings&)> check;
};

TEST_F(StartupSettingsTest, ReadsByLinePosition) {
  const QString sn25 = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXY");
  // Characters of two UTF-16 units each: 25 of them, and 19 plain letters
  // before one of them.
  QString astral25;
  // Gives 50 units for 25 characters, so the 20 that are kept take left(40).
  for (int i = 0; i < 25; ++i) astral25 += QString::fromUcs4(U"\U0001F600");
  // Counting units, a cut after 20 would fall between the two halves of the 20th character; whole,
  // the 20 characters take 19 + 2 = 21 units.
  const QString split = QString(19, QLatin1Char('s')) + QString::fromUcs4(U"\U0001D11E") + QStringLiteral("tail");
  const QStringList upToScreen{QStringLiteral("Tongue=EN"), QStringLiteral("MainX=0"), QStringLiteral("MainY=0"),
                               QStringLiteral("NotUsed=0")};
  const auto screen = [&](const QString& value) { return upToScreen + QStringList{QStringLiteral("Screen=") + value}; };
  // Lines 2 to 12 of a file whose line 8 and 13 are given.
  const auto typeAndPort = [&](const QString& type, const QString& port) {
    return screen(QStringLiteral("1920 1080 30")) +
           QStringList{QStringLiteral("LastFolderTemplates="), QStringLiteral("LastFileTypeToAdd=") + type,
                       QStringLiteral("PlayAfterLoad=-1"),     QStringLiteral("SchedulingEnabled=-1"),
                       QStringLiteral("LastPlaylist=p"),       QStringLiteral("ControlEnabled=0"),
                       QStringLiteral("ControlPort=") + port};
  };
  const QStringList defaults = default_lines().mid(1);
  const auto withLine = [&](int line, const QString& text) {
    QStringList out = defaults;
    out[line - 2] = text;
    return out;
  };

  const std::vector<ReadCase> cases = {
      {"comment line keeps its field's default and shifts nothing",
       {QStringLiteral("Tongue=DE"), QStringLiteral("; a comment"), QStringLiteral("MainY=7")},
       [](const StartupSettings& s) {
         EXPECT_EQ(s.Tongue, QStringLiteral("DE"));
         EXPECT_EQ(s.MainX, 0);
         EXPECT_EQ(s.MainY, 7);
       }},
      {"empty key and blank line are unusable",
       {QStringLiteral(" =FR"), QString(), QStringLiteral("MainY=3.5")},
       [](const StartupSettings& s) {
         EXPECT_EQ(s.Tongue, QStringLiteral("EN"));
         EXPECT_EQ(s.MainX, 0);
         // A fraction is rounded, not cut off: 3.5 gives 4.
         EXPECT_EQ(s.MainY, 4);
       }},
      {"fewer lines keep the defaults",
       {QStringLiteral("Tongue=FR"), QStringLiteral("MainX=5")},
       [](const StartupSettings& s) {
         EXPECT_EQ(s.Tongue, QStringLiteral("FR"));
         EXPECT_EQ(s.MainX, 5);
         EXPECT_EQ(s.ScreenWidth, 1920);
         EXPECT_TRUE(s.PlayAfterLoad);
         EXPECT_EQ(s.ControlPort, 5000);
         EXPECT_EQ(s.ControlSN, QStringLiteral("1"));
         EXPECT_EQ(s.ImportAutoPeriod, QStringLiteral("01:00:00"));
         EXPECT_EQ(s.ImportAutoDailyAt, QStringLiteral("12:00:00"));
         EXPECT_EQ(s.ControlAllowed, QStringLiteral("127.0.0.0/8 ::1"));  // this computer only
       }},
      {"ControlPort as the second line goes into Tongue",
       {QStringLiteral("ControlPort=5001"), QStringLiteral("Tongue=DE")},
       [](const StartupSettings& s) {
         EXPECT_EQ(s.Tongue, QStringLiteral("5001"));
         EXPECT_EQ(s.MainX, 0);
         EXPECT_EQ(s.ControlPort, 5000);
       }},
      {"any key stands for its line", withLine(9, QStringLiteral("Whatever=0")),
       [](const StartupSettings& s) { EXPECT_FALSE(s.PlayAfterLoad); }},
      {"Screen 3840 2160 50 halves the preview", screen(QStringLiteral("3840 2160 50")),
       [](const StartupSettings& s) {
         EXPECT_EQ(s.ScreenWidth, 3840);
         EXPECT_EQ(s.ScreenHeight, 2160);
         EXPECT_EQ(s.ScreenFps, 50);
         // At 1920 by 1080 the preview is as large as the screen; a wider screen gets half of it.
         EXPECT_EQ(s.PreviewWidth, 1920);
         EXPECT_EQ(s.PreviewHeight, 1080);
       }},
      {"Screen 1921 1080 30 gives 960 by 540", screen(QStringLiteral("1921 1080 30")),
       [](const StartupSettings& s) {
         EXPECT_EQ(s.ScreenWidth, 1921);
         // One pixel above 1920 is enough to halve: 960.5 goes to the even 960.
         EXPECT_EQ(s.PreviewWidth, 960);
         EXPECT_EQ(s.PreviewHeight, 540);
       }},
      {"halves round to the even one", screen(QStringLiteral("1923 1081 24")),
       [](const StartupSettings& s) {
         // 961.5 goes up to 962 and 540.5 down to 540; rounding halves up would give 541 for the
         // height.
         EXPECT_EQ(s.PreviewWidth, 962);
         EXPECT_EQ(s.PreviewHeight, 540);
         EXPECT_EQ(s.ScreenFps, 24);
       }},
      {"Screen 1280 720 60 keeps the preview", screen(QStringLiteral("1280 720 60")),
       [](const StartupSettings& s) {
         EXPECT_EQ(s.PreviewWidth, 1280);
         EXPECT_EQ(s.PreviewHeight, 720);
       }},
      {"Screen 1920 1080 75 is ignored", screen(QStringLiteral("1920 1080 75")),
       [](const StartupSettings& s) {
         EXPECT_EQ(s.ScreenWidth, 1920);
         EXPECT_EQ(s.ScreenHeight, 1080);
         EXPECT_EQ(s.ScreenFps, 30);
         EXPECT_EQ(s.PreviewWidth, 1920);
       }},
      {"Screen height above 2160 is ignored", screen(QStringLiteral("4096 2400 30")),
       [](const StartupSettings& s) { EXPECT_EQ(s.ScreenWidth, 1920); }},
      {"Screen with missing parts is ignored", screen(QStringLiteral("1280 720")),
       [](const StartupSettings& s) {
         // Without the third part not even the width 1280 is taken: the line counts as a whole or
         // not at all.
         EXPECT_EQ(s.ScreenWidth, 1920);
         EXPECT_EQ(s.ScreenFps, 30);
       }},
      {"ControlSN keeps 20 characters", withLine(14, QStringLiteral("ControlSN=") + sn25),
       [&](const StartupSettings& s) { EXPECT_EQ(s.ControlSN, sn25.left(20)); }},
      {"ControlSN counts a character beyond the basic plane as one",
       withLine(14, QStringLiteral("ControlSN=") + astral25),
       [&](const StartupSettings& s) { EXPECT_EQ(s.ControlSN, astral25.left(40)); }},
      {"ControlSN keeps its 20th character whole", withLine(14, QStringLiteral("ControlSN=") + split),
       [&](const StartupSettings& s) { EXPECT_EQ(s.ControlSN, split.left(21)); }},
      {"non-numbers clamp", typeAndPort(QStringLiteral("abc"), QStringLiteral("x")),
       [](const StartupSettings& s) {
         EXPECT_EQ(s.LastFileTypeToAdd, 1);
         // Text that is no number ends at the bottom of the range and not at the default, which
         // for the port is 5000.
         EXPECT_EQ(s.ControlPort, 1);
         EXPECT_FALSE(s.SchedulingEnabled);
         EXPECT_EQ(s.LastPlaylist, QStringLiteral("p"));
       }},
      {"numbers above the range clamp", typeAndPort(QStringLiteral("9"), QStringLiteral("70000")),
       [](const StartupSettings& s) {
         // The range is 1 to 5, that of the port 1 to 65535; 9 and 70000 end at the top.
         EXPECT_EQ(s.LastFileTypeToAdd, 5);
         EXPECT_EQ(s.ControlPort, 65535);
       }},
      {"folders gain a final separator; empty stays empty",
       withLine(7, QStringLiteral("LastFolderTemplates=D:\\Vorlagen")),
       [](const StartupSettings& s) {
         // Backslashes become slashes and a final one is added. An empty folder must stay empty,
         // as a lone "/" would name the root of the file system.
         EXPECT_EQ(s.LastFolderTemplates, QStringLiteral("D:/Vorlagen/"));
         EXPECT_EQ(s.LastUSBDrive, QString());
         EXPECT_EQ(s.LastExportFolder, QString());
       }},
      {"the blank before '=' on line 16 is read", withLine(16, QStringLiteral("LastExportFolder = /x/y")),
       [](const StartupSettings& s) { EXPECT_EQ(s.LastExportFolder, QStringLiteral("/x/y/")); }},
      {"an invalid scrambled password reads empty", withLine(27, QStringLiteral("ImportAutoFtpPassword=plain")),
       [](const StartupSettings& s) { EXPECT_EQ(s.ImportAutoFtpPassword, QString()); }},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one state, so each read must also put back the default of a field without a
    // usable line. The first case leaves DE in Tongue, and the second expects EN from a line it
    // cannot use.
    const StartupSettings& s = read_file(QStringList{kHeader} + c.lines);
    EXPECT_FALSE(s.StartupFileMissing);
    c.check(s);
  }
}

TEST_F(StartupSettingsTest, MissingOrEmptyFileMeansFirstRun) {
  struct Case {
    const char* name;
    const char* bytes;  // nullptr: no file
    bool missing;
  };
  // A file of zero bytes counts as a first run like no file at all; a lone header does not, with
  // or without its line end.
  const Case cases[] = {
      {"no file", nullptr, true},
      {"empty file", "", true},
      {"header only", ";header\r\n", false},
      {"header without line end", ";header", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(file());
    if (c.bytes != nullptr) {
      ASSERT_TRUE(write(file(), QByteArray(c.bytes)));
    }
    // XX can only turn into EN if the restore puts the default back; leaving the state alone would
    // not do.
    stateOwner->change(workspace::Aspect::kStartup,
                       [&](workspace::Workspace& w) { w.startup.Tongue = QStringLiteral("XX"); });
    workspace::restore_startup_ini(*stateOwner);
    EXPECT_EQ(stateOwner->state().startup.StartupFileMissing, c.missing);
    EXPECT_EQ(stateOwner->state().startup.Tongue, QStringLiteral("EN"));
    EXPECT_EQ(stateOwner->state().startup.ControlPort, 5000);
  }
}

TEST_F(StartupSettingsTest, RestoreResetsEventRunningAndKeepsBrand) {
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.Brand = 1; });
  // The ini has no line for this flag, yet the restore clears it. Brand belongs to the settings
  // loaded earlier and has to come through untouched.
  stateOwner->change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) { w.EventRunning = true; });
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_FALSE(stateOwner->state().EventRunning);
  EXPECT_EQ(stateOwner->state().settings.Brand, 1);
}

TEST_F(StartupSettingsTest, CommandLineOverrideWinsAndIsSaved) {
  struct Case {
    const char* stored;  // line 12's value; nullptr: no file
    // -1 leaves the file's value alone, 0 forces off and 1 forces on. The stored -1 means on,
    // though: {"-1", 0} reads as off, {"-1", -1} as on.
    int override;
    bool expected;
  };
  const Case cases[] = {
      {nullptr, 0, false}, {nullptr, 1, true}, {"-1", 0, false}, {"0", 1, true}, {"-1", -1, true}, {"0", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stored ? c.stored : "missing") + " / " + std::to_string(c.override));
    QFile::remove(file());
    if (c.stored != nullptr) {
      QStringList lines = default_lines();
      lines[11] = QStringLiteral("ControlEnabled=") + QLatin1String(c.stored);
      ASSERT_TRUE(write(file(), crlf(lines, true)));
    }
    stateOwner->change(workspace::Aspect::kOptions,
                       [&](workspace::Workspace& w) { w.options.ControlEnabledOverride = c.override; });
    workspace::restore_startup_ini(*stateOwner);
    EXPECT_EQ(stateOwner->state().startup.ControlEnabled, c.expected);

    EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
    // The forced value goes into the file, so it holds at the next start without the option too.
    EXPECT_EQ(saved_lines().value(11), QStringLiteral("ControlEnabled=") + workspace::switch_text(c.expected));
  }
}

TEST_F(StartupSettingsTest, ControlChangedDuringTheRunIsSaved) {
  stateOwner->change(workspace::Aspect::kOptions,
                     [&](workspace::Workspace& w) { w.options.ControlEnabledOverride = 0; });
  workspace::restore_startup_ini(*stateOwner);
  // The option acts on reading only. A change made later wins over it, so the save writes -1
  // although the override is still 0.
  stateOwner->change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlEnabled = true; });
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  EXPECT_EQ(saved_lines().value(11), QStringLiteral("ControlEnabled=-1"));
}

TEST_F(StartupSettingsTest, PasswordLivesBesideTheStartupFileReadableByTheUserOnly) {
  const QString password = QStringLiteral("Geheim-123");
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword = password; });
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));

  const QByteArray bytes = read(file());
  EXPECT_FALSE(bytes.contains(password.toUtf8()));
  QStringList expected = default_lines();
  expected[26] = QStringLiteral("ImportAutoFtpPassword=") + QLatin1String(workspace::kFtpPasswordStoredElsewhere);
  EXPECT_EQ(bytes, crlf(expected, true));

  ASSERT_EQ(store(), root() + QStringLiteral("KX-Labels_startup.ftp-password"));
  EXPECT_EQ(read(store()), password.toUtf8());
  // Qt reports the rights of one's own file both as owner and as current user, so both pairs are
  // masked out. Whatever remains, a right of the group, of others or to execute, fails the test.
  EXPECT_EQ(QFile::permissions(store()) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFile::Permissions());

  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword.clear(); });
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_EQ(stateOwner->state().startup.ImportAutoFtpPassword, password);

  // Clearing the password removes the stored one.
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword.clear(); });
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  EXPECT_FALSE(QFileInfo::exists(store()));
  // The marker goes too, or the next read would look for a store that is no longer there.
  EXPECT_EQ(read(file()), crlf(default_lines(), true));
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_EQ(stateOwner->state().startup.ImportAutoFtpPassword, QString());
}

// A store torn by a crash holds zeros behind the password (or in place of
// its end): the password ends at the first NUL, as the file's text does.
TEST_F(StartupSettingsTest, ATornPasswordStoreEndsAtItsFirstNul) {
  const QString password = QStringLiteral("Geheim-123");
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword = password; });
  ASSERT_TRUE(workspace::save_startup_ini(*stateOwner));
  // The password has 10 bytes, so the first store is those and 4086 zeros. The second lost its
  // last four bytes and gives the shorter Geheim, the third has nothing before its first zero and
  // gives an empty password.
  const struct {
    QByteArray store;
    QString password;
  } cases[] = {
      {password.toUtf8() + QByteArray(4096 - password.size(), '\0'), password},
      {QByteArray("Geheim") + QByteArray(4, '\0'), QStringLiteral("Geheim")},
      {QByteArray(16, '\0'), QString()},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(write(store(), c.store));
    workspace::restore_startup_ini(*stateOwner);
    EXPECT_EQ(stateOwner->state().startup.ImportAutoFtpPassword, c.password) << c.store.size();
  }
}

TEST_F(StartupSettingsTest, PasswordStoreIsPerStartupFile) {
  const QString other = base + QStringLiteral("Other/KX-Labels_startup.ini");
  EXPECT_NE(workspace::ftp_password_store_path(other), store());
  // Without an ini there is no store either; a name made from nothing would be a path relative to
  // the current folder.
  EXPECT_EQ(workspace::ftp_password_store_path(QString()), QString());
}

TEST_F(StartupSettingsTest, OlderScrambledPasswordIsReadAndMovedOut) {
  const QString password = QStringLiteral("alt-pw");
  const QString scrambled = EntangleText(password);
  ASSERT_FALSE(scrambled.isEmpty());
  QStringList lines = default_lines();
  lines[26] = QStringLiteral("ImportAutoFtpPassword=") + scrambled;
  const StartupSettings& s = read_file(lines);
  EXPECT_EQ(s.ImportAutoFtpPassword, password);

  // This save puts the password into the store as plain UTF-8 and takes the scrambled text out of
  // the ini.
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  EXPECT_FALSE(read(file()).contains(scrambled.toUtf8()));
  EXPECT_EQ(read(store()), password.toUtf8());
}

// A save that cannot write the file says so (the window tells the operator)
// and leaves the file saved before as it was.
TEST_F(StartupSettingsTest, AFailedSaveSaysSoAndKeepsTheFileSavedBefore) {
  ASSERT_TRUE(workspace::save_startup_ini(*stateOwner));
  const QByteArray before = read(file());
  // A folder where the new file would be made: the write cannot happen.
  const QFileInfo target(file());
  // The folder is named .KX-Labels_startup.ini.part. New bytes go to that name beside the target
  // first, so when this step fails the ini itself has not been touched.
  ASSERT_TRUE(QDir().mkpath(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part")));
  stateOwner->change(workspace::Aspect::kStartup,
                     [](workspace::Workspace& w) { w.startup.Tongue = QStringLiteral("DE"); });
  EXPECT_FALSE(workspace::save_startup_ini(*stateOwner));
  EXPECT_EQ(read(file()), before);
}

TEST_F(StartupSettingsTest, LineBreakInAValueShiftsNothing) {
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.LastPlaylist = QStringLiteral("a\r\nControlPort=1"); });
  stateOwner->change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.ControlPort = 6000; });
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  // A break written as it is would make 30 lines. Since values go by position, ControlPort=1 would
  // then stand on the line of ControlEnabled and every value after it one field too late.
  EXPECT_EQ(saved_lines().size(), 29);
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_EQ(stateOwner->state().startup.LastPlaylist, QStringLiteral("a  ControlPort=1"));
  EXPECT_EQ(stateOwner->state().startup.ControlPort, 6000);
}

TEST_F(StartupSettingsTest, NoRootFolderReadsDefaultsAndWritesNothing) {
  ASSERT_TRUE(write(file(), crlf({kHeader, QStringLiteral("Tongue=DE")}, true)));
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.RootFolder.clear(); });
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_TRUE(stateOwner->state().startup.StartupFileMissing);
  EXPECT_EQ(stateOwner->state().startup.Tongue, QStringLiteral("EN"));
  // Having no root folder is no failure: the save has nowhere to write and still returns true.
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  EXPECT_EQ(workspace::startup_ini_path(stateOwner->state().settings), QString());
  EXPECT_EQ(read(file()), crlf({kHeader, QStringLiteral("Tongue=DE")}, true));
}

TEST_F(StartupSettingsTest, FileNameIsFoundWithoutRegardToCase) {
  ASSERT_TRUE(
      write(root() + QStringLiteral("kx-labels_STARTUP.ini"), crlf({kHeader, QStringLiteral("Tongue=NL")}, true)));
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_FALSE(stateOwner->state().startup.StartupFileMissing);
  EXPECT_EQ(stateOwner->state().startup.Tongue, QStringLiteral("NL"));
}

}  // namespace

// The workspace moved to another folder (or machine) takes its password with it.
TEST_F(StartupSettingsTest, PasswordMovesWithTheWorkspace) {
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword = QStringLiteral("moving-pw"); });
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  const QString moved = base + QStringLiteral("Elsewhere/");
  // Ini and store move together in one rename, as the store lies in the root folder.
  ASSERT_TRUE(QDir().rename(root(), moved));
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.RootFolder = moved; });
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword.clear(); });
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_EQ(stateOwner->state().startup.ImportAutoFtpPassword, QStringLiteral("moving-pw"));
}

// A password that cannot be written keeps the one saved before, and says so.
TEST_F(StartupSettingsTest, AFailedPasswordWriteKeepsTheOldOneAndSaysSo) {
  workspace::load_default_MSG(*stateOwner);  // the texts told
  QStringList shown;
  // The handler refers to a local list, so it must not be called once this test has ended.
  testsupport::fake_services().on_inform = [&](const QString& text, const QString&) { shown << text; };
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword = QStringLiteral("old-pw"); });
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  ASSERT_TRUE(shown.isEmpty());
  // A folder where the new file would be made: the write cannot happen.
  const QFileInfo target(store());
  ASSERT_TRUE(QDir().mkpath(target.path() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".part")));
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.ImportAutoFtpPassword = QStringLiteral("new-pw"); });
  // True, because the return value speaks for the ini. The failed password write is told by the
  // message instead.
  EXPECT_TRUE(workspace::save_startup_ini(*stateOwner));
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown[0].contains(QStringLiteral("could not be saved"))) << shown[0].toStdString();
  EXPECT_TRUE(shown[0].contains(QStringLiteral("the password saved before is kept")));
  // The marker has to stay, as it leads the next read to the old password still in the store.
  EXPECT_EQ(saved_lines().value(26),
            QStringLiteral("ImportAutoFtpPassword=") + QLatin1String(workspace::kFtpPasswordStoredElsewhere));
  workspace::restore_startup_ini(*stateOwner);
  EXPECT_EQ(stateOwner->state().startup.ImportAutoFtpPassword, QStringLiteral("old-pw"));
}

namespace {

// A start-up file that does not read as the program's own is kept aside,
// byte for byte, before the next save replaces it, and the operator is told
// once; the program's own files (also one of 28 lines, from before the
// allowed-controllers line) are left alone and nothing is said.
TEST_F(StartupSettingsTest, AFileThatIsNotTheProgramsOwnIsKeptAsideBeforeItIsSavedOver) {
  QStringList told;
  testsupport::fake_services().on_inform = [&told](const QString& text, const QString&) { told << text; };
  QStringList allowed = default_lines();
  allowed[13] = QStringLiteral("ControlPort=6123");
  allowed[28] = QStringLiteral("ControlAllowed=127.0.0.1");
  const QByteArray whole = crlf(allowed, true);
  QByteArray random(3000, '\0');
  // The same bytes on each run, with values from 0 to 250: i = 0 gives 13, i = 1 gives 7932 % 251
  // = 151. The largest product is below 24 million and fits an int.
  for (int i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919 + 13) % 251);
  // own is the answer expected before the first save. \xFF cannot occur in UTF-8, and \xC3 opens a
  // character of two bytes whose second is missing. The list of 28 lines lacks only the last,
  // ControlAllowed.
  const struct {
    const char* name;
    QByteArray bytes;
    bool own;
  } cases[] = {
      {"random bytes", random, false},
      {"a 2 MB line", crlf({kHeader, QString(2 * 1024 * 1024, QLatin1Char('x'))}, true), false},
      {"half a file", whole.left(whole.size() / 2), false},
      {"not UTF-8", QByteArray(whole).replace("Tongue=EN", "Tongue=\xFF\xFE"), false},
      {"a character cut short at the end", whole + "\xC3", false},
      {"another program's", crlf({QStringLiteral("[settings]"), QStringLiteral("port=1")}), false},
      {"the program's own", whole, true},
      {"an older one of 28 lines", crlf(default_lines().mid(0, 28), true), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    const QString kept = start_with(c.bytes);
    EXPECT_EQ(workspace::startup_file_is_own(file()), c.own);
    ASSERT_TRUE(workspace::save_startup_ini(*stateOwner));
    // Whatever was there, a save leaves a file that passes as the program's own, so the next start
    // makes no copy.
    EXPECT_TRUE(workspace::startup_file_is_own(file()));
    if (c.own) {
      EXPECT_TRUE(kept.isEmpty());
      EXPECT_TRUE(told.isEmpty());
      EXPECT_FALSE(QFileInfo::exists(file() + QStringLiteral(".damaged")));
      continue;
    }
    EXPECT_EQ(kept, file() + QStringLiteral(".damaged"));
    EXPECT_EQ(read(kept), c.bytes);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(kept)) << told[0].toStdString();
  }
  // Each damaged file gets a name of its own; an earlier copy stays.
  ASSERT_TRUE(write(file(), "first"));
  // The plain name is free here: the last case emptied the root folder and, being an own file,
  // left no copy.
  EXPECT_EQ(workspace::keep_foreign_startup_ini(*stateOwner), file() + QStringLiteral(".damaged"));
  ASSERT_TRUE(write(file(), "second"));
  EXPECT_EQ(workspace::keep_foreign_startup_ini(*stateOwner), file() + QStringLiteral(".damaged(1)"));
  EXPECT_EQ(read(file() + QStringLiteral(".damaged")), "first");
  EXPECT_EQ(read(file() + QStringLiteral(".damaged(1)")), "second");
  // No file, an empty one: nothing to keep.
  QFile::remove(file());
  EXPECT_EQ(workspace::keep_foreign_startup_ini(*stateOwner), QString());
  ASSERT_TRUE(write(file(), ""));
  EXPECT_EQ(workspace::keep_foreign_startup_ini(*stateOwner), QString());
}

// A file that does not read as a start-up settings file (random bytes,
// control bytes among the program's own lines, another program's file)
// gives its values to nothing: the state holds the defaults, the next save
// writes them and no control byte, and the operator is told that none of
// its values is used.
TEST_F(StartupSettingsTest, AFileThatDoesNotReadAsSettingsGivesItsValuesToNothing) {
  QStringList told;
  testsupport::fake_services().on_inform = [&told](const QString& text, const QString&) { told << text; };
  QByteArray random(4096, '\0');
  // A fixed seed gives the same bytes on each run. Unsigned arithmetic wraps by definition, and
  // the byte is taken from bit 16 upward, as the lowest bits of such a generator repeat after
  // short cycles.
  quint32 seed = 20170305;
  for (char& c : random) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 16);
  }
  // Lines of garbage with a '=' in each, as a disk's damaged block may hold.
  QByteArray lines;
  // Each round uses 50 bytes, 40 as key and 8 as value. Any '=' in the key becomes x, so the added
  // one is the first and splits the two. The last round ends at byte 1998 of the 4096.
  for (int i = 0; i < 40; ++i)
    lines += random.mid(i * 50, 40).replace('=', 'x') + "=" + random.mid(i * 50 + 40, 8) + "\r\n";
  QStringList controls = default_lines();
  controls[1] = QStringLiteral("Tongue=CN\x01\x02");
  controls[13] = QStringLiteral("ControlPort=1\x1b[2J");
  controls[14] = QStringLiteral("ControlSN=\x07\x08\x7f");
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"4 KB of random bytes", random},
      {"lines of random bytes", lines},
      {"the program's lines with control bytes", crlf(controls, true)},
      {"another program's file", crlf({QStringLiteral("[settings]"), QStringLiteral("Tongue=CN"),
                                       QStringLiteral("ControlPort=1"), QStringLiteral("ControlSN=x")})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    told.clear();
    const QString kept = start_with(c.bytes);
    // The copy has left the original in place, so this still judges the bytes of the case.
    EXPECT_FALSE(workspace::startup_file_is_readable(file()));
    const StartupSettings& s = stateOwner->state().startup;
    // A file that cannot be used is still a file: this is no first run, although the fields below
    // have their defaults.
    EXPECT_FALSE(s.StartupFileMissing);
    EXPECT_EQ(s.Tongue, QStringLiteral("EN"));
    EXPECT_EQ(s.ControlPort, 5000);
    EXPECT_EQ(s.ControlSN, QStringLiteral("1"));
    ASSERT_TRUE(workspace::save_startup_ini(*stateOwner));
    EXPECT_EQ(read(file()), crlf(default_lines(), true));
    EXPECT_EQ(read(kept), c.bytes);
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("every setting starts at its default"))) << told[0].toStdString();
  }
}

// A control character in a value is saved as a blank, so the file reads as
// the program's own at the next start.
TEST_F(StartupSettingsTest, AControlCharacterOfAValueIsSavedAsABlank) {
  stateOwner->change(workspace::Aspect::kStartup,
                     [](workspace::Workspace& w) { w.startup.LastPlaylist = QStringLiteral("News\x1b\x01 at\tnine"); });
  ASSERT_TRUE(workspace::save_startup_ini(*stateOwner));
  // Otherwise the program would take its own file for a foreign one, copy it aside and drop its
  // values.
  EXPECT_TRUE(workspace::startup_file_is_own(file()));
  // ESC and 0x01 become a blank each, which with the blank already there makes three. The tab
  // stays a tab.
  EXPECT_EQ(saved_lines().value(10), QStringLiteral("LastPlaylist=News   at\tnine"));
}

// A file past the size limit is not read at all: every field keeps its
// default, and it is no first run.
TEST_F(StartupSettingsTest, AFileTooLargeToBeTheProgramsIsNotRead) {
  QStringList lines = default_lines();
  // Stands near the start of the file, so finding EN shows that not even the part within the limit
  // is used.
  lines[1] = QStringLiteral("Tongue=DE");
  // This value alone is as long as the limit, so the whole file is longer.
  lines[27] = QStringLiteral("ImportAutoFtpPathFile=") + QString(workspace::kMaxStartupBytes, QLatin1Char('p'));
  const StartupSettings& s = read_file(lines);
  EXPECT_FALSE(s.StartupFileMissing);
  EXPECT_EQ(s.Tongue, QStringLiteral("EN"));
  EXPECT_TRUE(s.ImportAutoFtpPathFile.isEmpty());
}

}  // namespace
