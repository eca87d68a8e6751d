// The Setup & About page in the whole program under a real X server (the
// test's own Xvfb): the automatic-import settings opened with "/b", edited,
// kept over a restart and shown again; the machine list of "Manage
// Machines..." naming each device as "machines.ini" does; a language file
// made from the installed English one as an operator makes it, its texts in
// the windows after the restart. Screenshots go to the build folder's
// "screenshots".

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/packages/widgets/frm_setup_import_auto.h"
#include "setup/program/language_template.h"
#include "setup/workspace/languages.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/program_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/test_support.h"

namespace {

using mainwindow_test::click;
using mainwindow_test::on_modal;
using mainwindow_test::shot;
using workspace::owner;

// Types into a box as the operator does: everything in it replaced.
void type_into(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  click(box);
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

// A copy of a language file as a text editor keeps it: its lines, the
// byte-order mark and the CR LF line ends as they were.
struct LanguageFileCopy {
  QStringList lines;

  bool read_from(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    lines = QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"));
    return lines.size() > 2;
  }
  bool write_to(const QString& path) const {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(lines.join("\r\n").toUtf8()) > 0;
  }
  // The "Caption=" line of the first `block` line after the `chapter` line
  // (the chapter's own caption when `block` is the chapter line itself)
  // takes `text`; false when there is none.
  bool replace_caption(const QString& chapter, const QString& block, const QString& text) {
    const int from = lines.indexOf(chapter);
    if (from < 0) return false;
    const int at = lines.indexOf(block, from);
    if (at < 0) return false;
    for (int i = at + 1; i < lines.size() && !lines[i].isEmpty(); ++i) {
      if (!lines[i].startsWith(QLatin1String("Caption="))) continue;
      lines[i] = QStringLiteral("Caption=") + text;
      return true;
    }
    return false;
  }
};

class SetupPageProgramTest : public mainwindow_test::ProgramTest {
 protected:
  // The program started anew on the files as they are, in Setup & About.
  bool open_setup(const QString& arguments) {
    restart(arguments);
    if (!open()) return false;
    if (mode() != "frameSETUP") click(window->btnSETUP);
    return mode() == "frameSETUP";
  }
  QPushButton* import_button() { return mainwindow::packages_part(*window)->cmdIMPORT_AUTO; }
};

TEST_F(SetupPageProgramTest, WithSlashBTheImportSettingsOpenKeepTheirValuesAndShowThemAgain) {
  ASSERT_TRUE(open_setup(QStringLiteral("/b")));
  ASSERT_TRUE(window->chkIMPORT_AUTO_ENABLE->isVisible());
  ASSERT_TRUE(import_button()->isVisible());
  shot(window.get(), "zeb-setup-import-automation");
  click(window->chkIMPORT_AUTO_ENABLE);

  bool seen = false;
  on_modal(
      "frmSETUP_IMPORT_AUTO",
      [&](QWidget* modal) {
        auto* d = dynamic_cast<packages::frmSETUP_IMPORT_AUTO*>(modal);
        ASSERT_NE(d, nullptr);
        click(d->selDAILY);
        type_into(d->txtDAILY, "7:3");
        QTest::keyClick(d->txtDAILY, Qt::Key_Return);
        click(d->selFTP);
        ASSERT_TRUE(d->frameFTP->isVisible());
        type_into(d->txtFTP_SERVER, "ftp.example.test");
        type_into(d->txtFTP_LOGIN, "studio");
        type_into(d->txtFTP_PASSWORD, "s3cret");
        type_into(d->txtFTP_PATHFILE, "/drop/news.zeb");
        shot(d, "import-auto-setup-edited");
        click(d->cmdOK);
      },
      seen);
  click(import_button());
  ASSERT_TRUE(seen);
  const workspace::StartupSettings& s = owner().state().startup;
  EXPECT_EQ(s.ImportAutoScheduleType, workspace::ImportSchedule::kOnceADay);
  EXPECT_EQ(s.ImportAutoDailyAt, "7:03:00");
  EXPECT_EQ(s.ImportAutoType, workspace::ImportSource::kFtp);
  EXPECT_EQ(s.ImportAutoFtpServer, "ftp.example.test");
  EXPECT_EQ(s.ImportAutoFtpPathFile, "/drop/news.zeb");
  EXPECT_TRUE(window->close());

  // The next start shows them again.
  ASSERT_TRUE(open_setup(QStringLiteral("/b")));
  EXPECT_TRUE(window->chkIMPORT_AUTO_ENABLE->isChecked());
  on_modal(
      "frmSETUP_IMPORT_AUTO",
      [&](QWidget* modal) {
        auto* d = dynamic_cast<packages::frmSETUP_IMPORT_AUTO*>(modal);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->selDAILY->isChecked());
        EXPECT_EQ(d->txtDAILY->text(), "7:03:00");
        EXPECT_TRUE(d->txtDAILY->isEnabled());
        EXPECT_FALSE(d->txtPERIOD->isEnabled());
        EXPECT_TRUE(d->selFTP->isChecked());
        EXPECT_TRUE(d->frameFTP->isVisible());
        EXPECT_EQ(d->txtFTP_SERVER->text(), "ftp.example.test");
        EXPECT_EQ(d->txtFTP_LOGIN->text(), "studio");
        EXPECT_EQ(d->txtFTP_PATHFILE->text(), "/drop/news.zeb");
        EXPECT_FALSE(d->txtFTP_PASSWORD->placeholderText().isEmpty());  // a password is kept
        shot(d, "import-auto-setup-again");
        click(d->cmdOK);
      },
      seen);
  click(import_button());
  ASSERT_TRUE(seen);
  EXPECT_EQ(owner().state().startup.ImportAutoFtpPassword, "s3cret");

  // Without "/b" neither control is there.
  ASSERT_TRUE(open_setup(QString()));
  EXPECT_FALSE(window->chkIMPORT_AUTO_ENABLE->isVisible());
  EXPECT_FALSE(import_button()->isVisible());
}

TEST_F(SetupPageProgramTest, ManageMachinesNamesEachDeviceAsItsMachineListDoes) {
  write(labels() + "machines.ini", workspace_test::crlf({";machines", "", "Machine = sim95", "Comment = Studio",
                                                         "Group = kx_1", "IP Settings = 127.0.0.95:5000 TCP 0"}));
  ASSERT_TRUE(open_setup(QString()));
  QStringList listed;
  bool seen = false;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        auto* wizard = dynamic_cast<devices::frmMACHINE_WIZARD*>(modal);
        ASSERT_NE(wizard, nullptr);
        auto* list = wizard->binding().get<QListWidget>(QStringLiteral("lstMACHINES"));
        ASSERT_NE(list, nullptr);
        for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
        if (list->count() > 0)
          QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                            list->visualItemRect(list->item(0)).center());
        shot(modal, "machine-wizard-own-names");
        click(wizard->binding().get<QPushButton>(QStringLiteral("cmdCLOSE")));
      },
      seen);
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(seen);
  EXPECT_EQ(listed, QStringList{"sim95"});
  EXPECT_EQ(owner().state().machines.KXmachs[1].Machine, "sim95");
}

// The operator copies the installed English file to "KX-Labels_XX.lng",
// names the language on its second line and replaces a few texts of the
// main window, a message and the automatic-import window; chosen in the
// language box, they show from the next start on.
TEST_F(SetupPageProgramTest, ALanguageFileMadeFromTheEnglishOneShowsItsTextsAfterTheRestart) {
  // The program folder: the build's installation with the operator's file.
  env.programFolder = programFolder();
  env.dataFolder = env.programFolder;
  ASSERT_TRUE(QDir().mkpath(programFolder()));
  for (const QFileInfo& f : QDir(testsupport::bin_dir()).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
    QFile::link(f.absoluteFilePath(), programFolder() + f.fileName());

  LanguageFileCopy file;
  ASSERT_TRUE(file.read_from(programFolder() + "KX-Labels_EN.lng"));
  for (const QString& name : program::language_template_windows())
    EXPECT_TRUE(file.lines.contains(QStringLiteral("Chapter=") + name)) << name.toStdString();
  EXPECT_GT(file.lines.filter(QRegularExpression("^Message=MSG\\(\\d+\\)$")).size(), 300);
  ASSERT_EQ(file.lines[1], "Language=English");
  file.lines[1] = QStringLiteral("Language=XX Testish");
  ASSERT_TRUE(file.replace_caption("Chapter=frmMAIN", "Name=cmdMANAG_MACH", "Machines of XX..."));
  ASSERT_TRUE(file.replace_caption("Chapter=frmMAIN", "Name=labSETUP", "XX Setup"));
  ASSERT_TRUE(file.replace_caption(";Miscellaneous", "Message=MSG(252)", "XX: no automatic import"));
  ASSERT_TRUE(file.replace_caption("Chapter=frmSETUP_IMPORT_AUTO", "Chapter=frmSETUP_IMPORT_AUTO", "XX import"));
  ASSERT_TRUE(file.replace_caption("Chapter=frmSETUP_IMPORT_AUTO", "Name=labFTP_SERVER", "XX server:"));
  ASSERT_TRUE(file.write_to(programFolder() + "KX-Labels_XX.lng"));

  ASSERT_TRUE(open_setup(QStringLiteral("/b")));
  QComboBox* languages = window->comboLANG;
  const int entry = languages->findText("XX XX Testish");
  ASSERT_GE(entry, 0);
  click(languages);
  ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
  // The list takes a click once the click that opened it is past.
  testsupport::pump_for(QApplication::doubleClickInterval() + 100);
  QAbstractItemView* list = languages->view();
  const QPoint onEntry = list->visualRect(list->model()->index(entry, 0)).center();
  QTest::mouseMove(list->viewport(), onEntry);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onEntry);
  ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
  EXPECT_EQ(languages->currentText(), "XX XX Testish");
  EXPECT_EQ(owner().state().startup.Tongue, "XX");
  EXPECT_TRUE(window->labLANG_RESTART->isVisible());
  EXPECT_EQ(window->cmdMANAG_MACH->text(), "Manage Machines...");  // not before the restart
  shot(window.get(), "zeb-setup-language-chosen");
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(QString::fromUtf8(read(startup_file())).contains("\r\nTongue=XX\r\n"));

  // With the external control on, the automatic import's label shows its
  // message.
  ASSERT_NE(give_the_control_a_free_port(), 0);
  ASSERT_TRUE(open_setup(QStringLiteral("/b /c:1")));
  EXPECT_EQ(window->comboLANG->currentText(), "XX XX Testish");
  EXPECT_EQ(window->cmdMANAG_MACH->text(), "Machines of XX...");
  EXPECT_EQ(window->labSETUP->text(), "XX Setup");
  EXPECT_EQ(window->txtIMPORT_AUTO_STATE->text(), "XX: no automatic import");
  shot(window.get(), "zeb-setup-language-xx");
  bool seen = false;
  on_modal(
      "frmSETUP_IMPORT_AUTO",
      [&](QWidget* modal) {
        EXPECT_EQ(modal->windowTitle(), "XX import");
        click(testsupport::control<QRadioButton>(modal, "selFTP"));
        EXPECT_EQ(testsupport::control<QLabel>(modal, "labFTP_SERVER")->text(), "XX server:");
        shot(modal, "import-auto-setup-language-xx");
        click(testsupport::control<QPushButton>(modal, "cmdOK"));
      },
      seen);
  click(import_button());
  EXPECT_TRUE(seen);
}

}  // namespace
