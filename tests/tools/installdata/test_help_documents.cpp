// The help documents the settings windows open: the program folder holds
// them as whole PDFs made from their current texts, the texts name what the
// program itself says and does, make-help-pdf refuses what it cannot use
// without touching its target, and the two help buttons hand the installed
// files to the shell-open service.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "setup/control/control_commands.h"
#include "setup/control/control_protocol.h"
#include "setup/control/widgets/frm_setup_ext_control.h"
#include "setup/packages/widgets/frm_setup_import_auto.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/state.h"
#include "tests/setup/control/control_fixture.h"
#include "tests/setup/packages/fake_package_services.h"
#include "tests/support/current_owner.h"
#include "tests/support/test_support.h"
#include "tools/installdata/help_pdf.h"

namespace {

const char kControl[] = "ZEB-Setup-ExternalControl_EN";
const char kImport[] = "ZEB-Setup-ImportAuto_EN";

QString source(const char* name) { return QStringLiteral(KX_HELP_SOURCES "/") + name + ".md"; }
QString installed(const char* name) { return testsupport::bin_dir() + "/" + name + ".pdf"; }

// The text of a help document as its reader sees it.
QString reader_text(const char* name) {
  QString error;
  const QString text = helpdoc::read_help_source(source(name), error);
  EXPECT_FALSE(text.isEmpty()) << error.toStdString();
  return helpdoc::HelpDocument(text).plain_text();
}

int pdf_pages(const QByteArray& pdf) {
  return pdf.count("/Type /Page\n") + pdf.count("/Type /Page ") + pdf.count("/Type /Page/");
}

QByteArray utf16_title(const QString& title) {
  QByteArray bytes("\xFE\xFF", 2);
  for (const QChar c : title) {
    bytes.append(static_cast<char>(c.unicode() >> 8));
    bytes.append(static_cast<char>(c.unicode() & 0xFF));
  }
  return bytes;
}

QString screenshots() {
  const QString folder = QDir(testsupport::bin_dir() + "/..").absolutePath() + "/screenshots/";
  QDir().mkpath(folder);
  return folder;
}

// The installed files are whole PDFs of the present texts: one page each as
// the layout gives, the title in the document information, and the pages as
// drawn kept for a look.
TEST(HelpDocuments, InstalledPdfsAreWholeDocumentsOfTheirTexts) {
  const struct {
    const char* name;
    const char* title;
    int leastPages;
  } cases[] = {
      {kControl, "ZEB-Setup External Control", 3},
      {kImport, "ZEB-Setup Automatic Import", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray pdf = testsupport::read_file(installed(c.name));
    ASSERT_TRUE(pdf.startsWith("%PDF-")) << pdf.left(16).toStdString();
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    QString error;
    const helpdoc::HelpDocument doc(helpdoc::read_help_source(source(c.name), error));
    EXPECT_EQ(doc.title(), c.title);
    EXPECT_GE(doc.page_count(), c.leastPages);
    EXPECT_EQ(pdf_pages(pdf), doc.page_count());
    EXPECT_TRUE(pdf.contains(utf16_title(c.title)));
    EXPECT_EQ(doc.pdf().size(), pdf.size());  // made from the present text
    for (int page = 0; page < doc.page_count(); ++page) {
      const QImage image = doc.page_image(page);
      EXPECT_EQ(image.size(), QSize(794, 1123));
      EXPECT_TRUE(image.save(screenshots() + QStringLiteral("help_%1_page%2.png").arg(c.name).arg(page + 1)));
    }
  }
}

class HelpTextTest : public control_test::ControlTest {};

// Every request the HELP reply lists, and the replies the program gives
// without an overlay, stand in the external-control document as sent.
TEST_F(HelpTextTest, ExternalControlDocumentNamesEveryRequestAndReply) {
  const QString doc = reader_text(kControl);
  QStringList lines = control::help_text().split("\r\n");
  ASSERT_GT(lines.size(), 30);
  for (const QString& line : lines.mid(2)) {
    const QString word = line.section("  -----", 0, 0);
    EXPECT_TRUE(QRegularExpression("(^|\\s)" + QRegularExpression::escape(word) + "(\\s|$)").match(doc).hasMatch())
        << word.toStdString();
  }
  const char* requests[] = {"",           "MODEL?",       "PROT-VER?", "FACTORY", "RESET", "NO-SUCH-WORD",
                            "ZEB-RENDER", "ZEB-OVERLAY?", "CANT"};
  for (const char* request : requests) {
    const control::CommandOutcome outcome =
        control::handle_control_request(control::parse_control_request(request), workspace::owner(), host);
    QString reply = outcome.Reply;
    reply.remove(QRegularExpression("^[A-Z?-]+ (?=ERR)"));  // the word of an error stands as WORD
    EXPECT_TRUE(doc.contains(reply)) << request << " -> " << reply.toStdString();
  }
  const workspace::StartupSettings defaults;
  for (const QString& fact :
       {QString::number(defaults.ControlPort), defaults.ControlAllowed,
        workspace::MSG(workspace::msg::kControllerNotConnected), QStringLiteral("/c:1"), QStringLiteral("~01@"),
        QStringLiteral("\\22"), QStringLiteral("Refused a controller at")}) {
    EXPECT_TRUE(doc.contains(fact)) << fact.toStdString();
  }
}

// Every caption of the automatic-import window, the password's place and
// the fact that nothing polls yet stand in the automatic-import document.
TEST_F(HelpTextTest, ImportAutoDocumentNamesEverySetting) {
  const QString doc = reader_text(kImport);
  packages::frmSETUP_IMPORT_AUTO window(nullptr, *stateOwner);
  QStringList captions;
  for (const QRadioButton* b : window.findChildren<QRadioButton*>()) captions << b->text();
  for (const QLabel* l : window.findChildren<QLabel*>()) captions << l->text();
  for (const QGroupBox* g : window.findChildren<QGroupBox*>()) captions << g->title();
  captions.removeAll(QString());
  ASSERT_GE(captions.size(), 14);
  for (const QString& caption : captions) {
    EXPECT_TRUE(doc.contains(caption.trimmed())) << caption.toStdString();
  }
  const workspace::StartupSettings defaults;
  for (const QString& fact :
       {defaults.ImportAutoPeriod, defaults.ImportAutoDailyAt, QString(workspace::kFtpPasswordStoredElsewhere),
        QStringLiteral("KX-Labels_startup.ftp-password"), QStringLiteral("0600"), QStringLiteral("ZEB-Setup /b"),
        QStringLiteral("nothing polls the source")}) {
    EXPECT_TRUE(doc.contains(fact)) << fact.toStdString();
  }
}

// make-help-pdf: what it cannot use ends with a message and leaves the
// target as it was; a good text replaces it with a whole PDF.
TEST(MakeHelpPdf, RefusesWhatItCannotUseAndKeepsTheOldFile) {
  QTemporaryDir dir;
  const QString target = dir.filePath("out.pdf");
  testsupport::write_file(dir.filePath("good.md"), "# Title\n\nSome *text*.\n");
  testsupport::write_file(dir.filePath("untitled.md"), "Text without a title line.\n");
  testsupport::write_file(dir.filePath("latin1.md"), "# Caf\xE9\n");
  const struct {
    QStringList args;
    int exitCode;
    const char* says;
  } cases[] = {
      {{"--bogus", "good.md", "out.pdf"}, 2, "unknown option --bogus"},
      {{"good.md"}, 2, "usage:"},
      {{"missing.md", "out.pdf"}, 1, "cannot read"},
      {{"untitled.md", "out.pdf"}, 1, "no title line"},
      {{"latin1.md", "out.pdf"}, 1, "not UTF-8"},
      {{"good.md", "no-such-folder/out.pdf"}, 1, "cannot write"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    testsupport::write_file(target, "old");
    const auto run = testsupport::run_program("make-help-pdf", c.args, dir.path(), 20000);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_TRUE(run.err.contains(c.says)) << run.err.toStdString();
    EXPECT_EQ(testsupport::read_file(target), "old");
  }
  EXPECT_FALSE(QDir(dir.filePath("no-such-folder")).exists());
  const auto run = testsupport::run_program("make-help-pdf", {"good.md", "out.pdf"}, dir.path(), 20000);
  EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
  const QByteArray pdf = testsupport::read_file(target);
  EXPECT_TRUE(pdf.startsWith("%PDF-"));
  EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
  EXPECT_EQ(pdf_pages(pdf), 1);
  EXPECT_EQ(QDir(dir.path()).entryList({"*.pdf"}, QDir::Files), QStringList{"out.pdf"});  // no temporary left
}

// Both help buttons open the installed English document of the program
// folder through the shell-open service (there is no German one), and open
// nothing from a folder without it.
TEST_F(HelpTextTest, HelpButtonsOpenTheInstalledDocuments) {
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.Tongue = "DE"; });
  QStringList opened;
  const auto record = [&opened](const QString& file, const QString& folder) { opened << file + " in " + folder; };
  const QString bin = QDir(testsupport::bin_dir()).absolutePath() + "/";
  for (const QString& folder : {bin, programFolder()}) {
    SCOPED_TRACE(folder.toStdString());
    opened.clear();
    workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
      w.env.programFolder = folder;
      w.env.dataFolder = w.env.programFolder;
    });
    control::frmSETUP_EXT_CONTROL control(workspace::owner(), nullptr, record);
    control.findChild<QPushButton*>("cmdCONTROL_PDF")->click();
    packages_test::FakePackageServices services;
    services.on_shell_open = record;
    packages::frmSETUP_IMPORT_AUTO import(nullptr, *stateOwner, services);
    import.cmdIMPORTAUTO_PDF->click();
    if (folder == bin) {
      EXPECT_EQ(opened, (QStringList{bin + kControl + ".pdf in " + bin, bin + kImport + ".pdf in " + bin}));
      for (const QString& entry : opened) {
        EXPECT_TRUE(testsupport::read_file(entry.section(" in ", 0, 0)).startsWith("%PDF-")) << entry.toStdString();
      }
    } else {
      EXPECT_TRUE(opened.isEmpty()) << opened.join(", ").toStdString();
    }
  }
}

}  // namespace
