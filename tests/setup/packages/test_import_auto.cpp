// The automatic-import settings without their dialog: the period and daily
// time rules, the typing limit, each field storing only its own value, the
// option buttons, the help file and the FTP password.

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>

#include <functional>

#include "setup/packages/import_auto.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/startup_settings.h"
#include "tests/setup/packages/fake_package_services.h"
#include "tests/setup/packages/package_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using packages::ImportAutoText;

class ImportAutoTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
  }
  const workspace::StartupSettings& s() const { return stateOwner->state().startup; }
  // Edits the start-up settings through the owner.
  void edit_startup(const std::function<void(workspace::StartupSettings&)>& edit) {
    stateOwner->change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { edit(w.startup); });
  }
};

TEST(ImportAutoTimes, PeriodAndDailyTimeAreNormalised) {
  const struct {
    const char* text;
    const char* period;
    const char* daily;
  } cases[] = {
      {"1:30", "1:30:00", "1:30:00"},
      {"90", "90:00:00", "23:00:00"},
      {"0:00:20", "0:01:00", "0:00:20"},
      {"1200:00:00", "999:00:00", "23:00:00"},
      {"25:70:99", "25:59:59", "23:59:59"},
      {"7", "7:00:00", "7:00:00"},
      {"01:00:00", "1:00:00", "1:00:00"},
      {"", "0:01:00", "0:00:00"},
      {"ab:cd", "0:01:00", "0:00:00"},
      {" 2 : 5 : 9", "2:05:09", "2:05:09"},
      {"0:00:59", "0:01:00", "0:00:59"},
      {"-3:-2:-1", "0:01:00", "0:00:00"},
      // An empty part is a part of its own.
      {":30", "0:30:00", "0:30:00"},
      {"1::30", "1:00:30", "1:00:30"},
      {"::5", "0:01:00", "0:00:05"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(packages::normalize_period(QString::fromLatin1(c.text)), c.period) << c.text;
    EXPECT_EQ(packages::normalize_daily_time(QString::fromLatin1(c.text)), c.daily) << c.text;
  }
}

TEST(ImportAutoTimes, TypingStopsAtTheFieldsLength) {
  EXPECT_TRUE(packages::accepts_character(8, false, true));
  EXPECT_FALSE(packages::accepts_character(9, false, true));  // a tenth character in a period
  EXPECT_TRUE(packages::accepts_character(9, true, true));    // unless part of the text is selected
  EXPECT_TRUE(packages::accepts_character(7, false, false));
  EXPECT_FALSE(packages::accepts_character(8, false, false));
  EXPECT_TRUE(packages::accepts_character(8, true, false));
}

TEST_F(ImportAutoTest, EachFieldStoresOnlyItsOwnValue) {
  edit_startup([&](workspace::StartupSettings& startup) {
    startup.ImportAutoFtpServer = "ftp.example";
    startup.ImportAutoFtpLogin = "me";
    startup.ImportAutoFtpPassword = "secret";
  });
  packages::set_import_auto_text(*stateOwner, ImportAutoText::kFtpPathFile, "  /in/news.zeb  ");
  EXPECT_EQ(s().ImportAutoFtpPathFile, "/in/news.zeb");
  EXPECT_EQ(s().ImportAutoFtpServer, "ftp.example");
  EXPECT_EQ(s().ImportAutoFtpLogin, "me");
  EXPECT_EQ(s().ImportAutoFtpPassword, "secret");
  packages::set_import_auto_text(*stateOwner, ImportAutoText::kFile, " /data/p.zeb");
  packages::set_import_auto_text(*stateOwner, ImportAutoText::kHttp, "host/p.zeb ");
  packages::set_import_auto_text(*stateOwner, ImportAutoText::kFtpServer, "10.0.0.1");
  packages::set_import_auto_text(*stateOwner, ImportAutoText::kFtpLogin, "op");
  EXPECT_EQ(s().ImportAutoFile, "/data/p.zeb");
  EXPECT_EQ(s().ImportAutoHttp, "host/p.zeb");
  EXPECT_EQ(s().ImportAutoFtpServer, "10.0.0.1");
  EXPECT_EQ(s().ImportAutoFtpLogin, "op");
  EXPECT_EQ(s().ImportAutoFtpPathFile, "/in/news.zeb");
  EXPECT_EQ(packages::import_auto_text(stateOwner->state(), ImportAutoText::kHttp), "host/p.zeb");

  // The period and daily checks store what they show.
  EXPECT_EQ(packages::validate_period(*stateOwner, "0:00:20"), "0:01:00");
  EXPECT_EQ(s().ImportAutoPeriod, "0:01:00");
  EXPECT_EQ(packages::validate_daily_time(*stateOwner, "25:70:99"), "23:59:59");
  EXPECT_EQ(s().ImportAutoDailyAt, "23:59:59");
}

TEST_F(ImportAutoTest, OptionsShowOneScheduleFieldAndOneSourceFrame) {
  EXPECT_FALSE(packages::daily_schedule_shown(stateOwner->state()));
  using workspace::ImportSchedule;
  using workspace::ImportSource;
  EXPECT_EQ(packages::shown_source_frame(stateOwner->state()), ImportSource::kFile);
  packages::set_import_auto_schedule_type(*stateOwner, ImportSchedule::kOnceADay);
  EXPECT_TRUE(packages::daily_schedule_shown(stateOwner->state()));
  EXPECT_EQ(s().ImportAutoScheduleType, ImportSchedule::kOnceADay);
  edit_startup([&](workspace::StartupSettings& startup) {
    startup.ImportAutoScheduleType = static_cast<ImportSchedule>(7);  // a stored number of no schedule
  });
  EXPECT_FALSE(packages::daily_schedule_shown(stateOwner->state()));
  for (const ImportSource type : {ImportSource::kFile, ImportSource::kHttp, ImportSource::kFtp}) {
    packages::set_import_auto_source_type(*stateOwner, type);
    EXPECT_EQ(s().ImportAutoType, type);
    EXPECT_EQ(packages::shown_source_frame(stateOwner->state()), type);
  }
  edit_startup([&](workspace::StartupSettings& startup) { startup.ImportAutoType = static_cast<ImportSource>(0); });
  EXPECT_EQ(packages::shown_source_frame(stateOwner->state()), ImportSource::kFile);
}

TEST_F(ImportAutoTest, HelpFileOfTheLanguageElseEnglish) {
  QStringList opened;
  packages_test::FakePackageServices services;
  services.on_shell_open = [&](const QString& file, const QString& folder) {
    opened << file;
    EXPECT_EQ(folder, programFolder());
  };
  edit_startup([&](workspace::StartupSettings& startup) { startup.Tongue = "DE"; });
  packages::open_import_auto_help(stateOwner->state(), services);
  EXPECT_TRUE(opened.isEmpty());  // neither file: nothing opens
  write(programFolder() + "ZEB-Setup-ImportAuto_EN.pdf", "%PDF");
  packages::open_import_auto_help(stateOwner->state(), services);
  EXPECT_EQ(opened, QStringList{programFolder() + "ZEB-Setup-ImportAuto_EN.pdf"});
  write(programFolder() + "ZEB-Setup-ImportAuto_DE.pdf", "%PDF");
  packages::open_import_auto_help(stateOwner->state(), services);
  EXPECT_EQ(opened.last(), programFolder() + "ZEB-Setup-ImportAuto_DE.pdf");
  edit_startup([&](workspace::StartupSettings& startup) {
    startup.Tongue = "../DE";  // a code that would leave the folder is passed over
  });
  packages::open_import_auto_help(stateOwner->state(), services);
  EXPECT_EQ(opened.last(), programFolder() + "ZEB-Setup-ImportAuto_EN.pdf");
}

TEST_F(ImportAutoTest, BrowseAndThePasswordNeverShownBack) {
  packages_test::FakePackageServices services;
  QString title;
  QString filter;
  QString start;
  QString answer = "  /picked/news.zeb ";
  services.on_pick_file = [&](const QString& t, const QString& f, const QString& st) {
    title = t;
    filter = f;
    start = st;
    return answer;
  };
  // A file that is gone, in a folder that is gone: the picker opens in the
  // documents folder (here none is set: the workspace); the file chosen last
  // time, in its place.
  edit_startup([&](workspace::StartupSettings& startup) { startup.ImportAutoFile = "/old/a.zeb"; });
  EXPECT_EQ(packages::choose_import_auto_file(*stateOwner, services), "/picked/news.zeb");
  EXPECT_EQ(title, workspace::MSG(stateOwner->state().messages, workspace::msg::kSelectFileImport));
  EXPECT_EQ(filter, "*.zeb|*.zeb");
  EXPECT_EQ(start, root()) << qPrintable(start);
  EXPECT_EQ(s().ImportAutoFile, "/picked/news.zeb");
  write(base + "packages/news.zeb", "7z");
  edit_startup([&](workspace::StartupSettings& startup) { startup.ImportAutoFile = base + "packages/news.zeb"; });
  packages::choose_import_auto_file(*stateOwner, services);
  EXPECT_EQ(start, base + "packages/news.zeb");
  answer.clear();
  EXPECT_EQ(packages::choose_import_auto_file(*stateOwner, services), "");
  EXPECT_EQ(s().ImportAutoFile, "/picked/news.zeb");

  EXPECT_FALSE(packages::import_auto_password_kept(stateOwner->state()));
  packages::set_import_auto_text(*stateOwner, ImportAutoText::kFtpPassword, "p4ss-w0rd-unique");
  EXPECT_TRUE(packages::import_auto_password_kept(stateOwner->state()));
  EXPECT_EQ(packages::import_auto_text(stateOwner->state(), ImportAutoText::kFtpPassword), "");
  // Kept as the start-up settings keep it: only in the private store beside
  // the start-up file, readable by the user alone.
  ASSERT_TRUE(workspace::save_startup_ini(*stateOwner));
  EXPECT_TRUE(
      read(workspace::startup_ini_path(stateOwner->state().settings)).contains(workspace::kFtpPasswordStoredElsewhere));
  const QString store = workspace::ftp_password_store_path(workspace::startup_ini_path(stateOwner->state().settings));
  EXPECT_EQ(QFile::permissions(store) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
  QDirIterator it(workspace::owner().state().settings.RootFolder, QDir::Files | QDir::Hidden,
                  QDirIterator::Subdirectories);
  int files = 0;
  while (it.hasNext()) {
    ++files;
    const QString path = it.next();
    if (path == store) continue;
    EXPECT_FALSE(read(path).contains("p4ss-w0rd-unique")) << path.toStdString();
  }
  EXPECT_GT(files, 1);
}

}  // namespace
