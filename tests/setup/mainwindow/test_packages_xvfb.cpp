// Packages in the whole program under a real X server: the Export/Import
// Wizard of Setup & About exports an overlay whose template the template
// wizard made (under "Automatic Templates/") and imports the package into
// a new workspace; an import onto a full disk says so, and names the items
// it left out of its list; an export whose work folder fills up says which
// file did not fit. Screenshots of the wizard's steps and of the
// main window go to the build folder's "screenshots".

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include "platform/process.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/packages/widgets/frm_export_import_wizard.h"
#include "setup/workspace/messages.h"
#include "tests/setup/mainwindow/program_fixture.h"
#include "tests/setup/packages/python_zip.h"
#include "tests/support/current_owner.h"
#include "tests/support/small_disk.h"
#include "tools/psdwriter/example_template.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

using mainwindow_test::click;
using mainwindow_test::on_modal;
using mainwindow_test::shot;
using packages::frmEXPORT_IMPORT_WIZARD;

QTreeWidgetItem* child(QTreeWidgetItem* parent, const QString& text) {
  for (int i = 0; parent != nullptr && i < parent->childCount(); ++i) {
    if (parent->child(i)->text(0) == text) return parent->child(i);
  }
  return nullptr;
}

class PackagesProgramTest : public mainwindow_test::ProgramTest {
 protected:
  QString templates() const { return root() + "_Templates_/"; }

  // A template as the template wizard leaves it, below "Automatic
  // Templates/", and the overlay it made of it.
  void wizard_template(const QString& name) {
    const QString folder = templates() + "Automatic Templates/" + name + "/";
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(psdwriter::write_psd_file(psdwriter::example_lower_third(),
                                          QFile::encodeName(folder + "promo title.psd").toStdString()));
    write(folder + "programme.ini", workspace_test::crlf({";programme", "Program=1"}));
    write(folder + "fields.ini", workspace_test::crlf({";fields", "Field=TITLE"}));
    const QString overlay = labels() + name + "/";
    write(overlay + "programme.ini", workspace_test::crlf({";programme", "Program=1"}));
    write(overlay + "fields.ini", workspace_test::crlf({";fields", "Field=TITLE"}));
    write(overlay + "tv_descr.ini",
          workspace_test::crlf(
              {";Product description", "[DATA]", "title = Hello", "TemplateTID = 201703050704090001.tid",
               "Template = automatic templates/" + name.toLower(), "TemplateTimeStamp = 2017-03-05 07:04:09"}));
  }

  // The program opened on a workspace that holds the wizard's template and
  // its overlay, with the batch runner beside the programs; false when the
  // window did not open.
  bool open_with_wizard_template(const QString& name) {
    platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
    wizard_template(name);
    bool firstRun = false;
    on_modal(
        "frmPREPARING", [](QWidget*) {}, firstRun);
    return open();
  }

  // Step 3 of the wizard with the overlay of that name chosen.
  static void choose_overlay(frmEXPORT_IMPORT_WIZARD& w, const QString& name) {
    click(w.selE_OVL_TEMPL);
    click(w.cmdNEXT_ACTION);
    QTreeWidgetItem* overlay = child(w.TreeView_OVL->topLevelItem(0), name);
    ASSERT_NE(overlay, nullptr);
    w.TreeView_OVL->setCurrentItem(overlay);
  }

  // Runs `steps` on the Export/Import Wizard opened from Setup & About;
  // false when it never came.
  bool with_wizard(const std::function<void(frmEXPORT_IMPORT_WIZARD&)>& steps) {
    click(window->btnSETUP);
    bool shown = false;
    on_modal(
        "frmEXPORT_IMPORT_WIZARD",
        [&](QWidget* modal) {
          auto* wizard = dynamic_cast<frmEXPORT_IMPORT_WIZARD*>(modal);
          ASSERT_NE(wizard, nullptr);
          steps(*wizard);
        },
        shown);
    click(mainwindow::packages_part(*window)->cmdEXPORT_IMPORT);
    return shown;
  }
};

// The package made in one workspace goes into a new one, which has no
// "Automatic Templates/" folder until the import makes it: the overlay and
// its template land under their names and the tree shows the overlay.
TEST_F(PackagesProgramTest, AnOverlayOfTheWizardsTemplateGoesIntoANewWorkspace) {
  const QString out = base + "packages/";
  ASSERT_TRUE(QDir().mkpath(out));
  ASSERT_TRUE(open_with_wizard_template("Promo"));
  // The folder the last export went to, which the wizard offers.
  stateOwner->change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.LastExportFolder = out; });
  QString exported;
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    ASSERT_NO_FATAL_FAILURE(choose_overlay(w, "Promo"));
    ASSERT_EQ(w.txtEXPORT_DIR[1]->text(), out);
    ASSERT_TRUE(w.labINFO_OVL->text().contains("Automatic Templates/Promo")) << qPrintable(w.labINFO_OVL->text());
    shot(&w, "packages-program-1-export-overlay");
    click(w.cmdNEXT_SELECT[1]);
    ASSERT_TRUE(testsupport::pump_until([&] { return !w.timerEXPORT->isActive(); }, 60000));
    exported = w.labEXPORT_RESULT->text();
    shot(&w, "packages-program-2-exported");
    click(w.cmdCANCEL);
  }));
  ASSERT_EQ(exported, workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk));
  const QString package = out + "Promo.ot.zeb";
  ASSERT_TRUE(QFileInfo::exists(package));

  // A new workspace: the old one moved away, the first run fills it anew.
  ASSERT_TRUE(window->close());
  ASSERT_TRUE(QDir().rename(root(), base + "old workspace"));
  restart();
  bool firstRun = false;
  on_modal(
      "frmPREPARING", [](QWidget*) {}, firstRun);
  ASSERT_TRUE(open());
  EXPECT_TRUE(firstRun);
  ASSERT_FALSE(QFileInfo::exists(templates() + "Automatic Templates"));
  QStringList listed;
  QString imported;
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    click(w.selI);
    QTest::keyClicks(w.txtSELECT_IMPORT_FILE, package);
    click(w.cmdNEXT_ACTION);
    for (int i = 0; i < w.lstSELECT_IMPORT->count(); ++i) listed << w.lstSELECT_IMPORT->item(i)->text();
    shot(&w, "packages-program-3-import-items");
    click(w.cmdNEXT_SELECT_IMPORT);
    ASSERT_TRUE(testsupport::pump_until([&] { return !w.timer_IMPORT->isActive(); }, 60000));
    imported = w.labIMPORT_RESULT->text();
    shot(&w, "packages-program-4-imported");
    click(w.cmdCANCEL);
  }));
  EXPECT_EQ(listed, (QStringList{"(o) Promo", "(t) Automatic Templates/Promo"}));
  EXPECT_EQ(imported, workspace::MSG(stateOwner->state().messages, workspace::msg::kImportedOk));
  const QString templ = templates() + "Automatic Templates/Promo/";
  for (const char* file : {"promo title.psd", "programme.ini", "fields.ini"}) {
    EXPECT_EQ(read(templ + file), read(base + "old workspace/_Templates_/Automatic Templates/Promo/" + file)) << file;
  }
  EXPECT_TRUE(QString::fromUtf8(read(labels() + "Promo/tv_descr.ini"))
                  .endsWith("\r\nTemplate = Automatic Templates/Promo\r\n"));
  click(window->btnSELECT);
  EXPECT_TRUE(mainwindow::tree_part(*window)->select_tree_node("Promo"));
  shot(window.get(), "packages-program-5-new-workspace");
}

// A package of a template alone offers no "Ignore bindings, if any" (only
// an overlay brings a binding), a package of an overlay does; once the
// import has ended, its heading no longer says "Importing...".
TEST_F(PackagesProgramTest, TheImportOffersTheBindingsOptionForOverlaysAndItsHeadingEndsWithIt) {
  const QString out = base + "packages/";
  ASSERT_TRUE(QDir().mkpath(out));
  ASSERT_TRUE(open_with_wizard_template("Promo"));
  stateOwner->change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.LastExportFolder = out; });
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    ASSERT_NO_FATAL_FAILURE(choose_overlay(w, "Promo"));
    click(w.cmdNEXT_SELECT[1]);
    ASSERT_TRUE(testsupport::pump_until([&] { return !w.timerEXPORT->isActive(); }, 60000));
    click(w.cmdNEXT_EXPORT);
    click(w.selE_TEMPL);
    click(w.cmdNEXT_ACTION);
    QTreeWidgetItem* templ = child(child(w.TreeView_TEMPL->topLevelItem(0), "Automatic Templates"), "Promo");
    ASSERT_NE(templ, nullptr);
    w.TreeView_TEMPL->setCurrentItem(templ);
    click(w.cmdNEXT_SELECT[0]);
    ASSERT_TRUE(testsupport::pump_until([&] { return !w.timerEXPORT->isActive(); }, 60000));
    click(w.cmdCANCEL);
  }));
  const QString overlayPackage = out + "Promo.ot.zeb";
  QString templatePackage;
  for (const QString& name : QDir(out).entryList({"*.zeb"}, QDir::Files)) {
    if (out + name != overlayPackage) templatePackage = out + name;
  }
  ASSERT_TRUE(QFileInfo::exists(overlayPackage));
  ASSERT_FALSE(templatePackage.isEmpty());

  const auto import = [&](const QString& package, bool overlay, const QString& name) {
    ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
      click(w.selI);
      w.txtSELECT_IMPORT_FILE->clear();
      QTest::keyClicks(w.txtSELECT_IMPORT_FILE, package);
      click(w.cmdNEXT_ACTION);
      ASSERT_GT(w.lstSELECT_IMPORT->count(), 0);
      EXPECT_EQ(w.chkIGNORE_BINDINGS_IMP->isVisible(), overlay) << qPrintable(package);
      shot(&w, name + "-items");
      auto* heading = w.findChild<QLabel*>("labIMPORT_TITLE");
      ASSERT_NE(heading, nullptr);
      const QString running = heading->text();
      click(w.cmdNEXT_SELECT_IMPORT);
      EXPECT_EQ(heading->text(), running);
      ASSERT_TRUE(testsupport::pump_until([&] { return !w.timer_IMPORT->isActive(); }, 60000));
      EXPECT_EQ(w.labIMPORT_RESULT->text(), workspace::MSG(stateOwner->state().messages, workspace::msg::kImportedOk));
      EXPECT_EQ(heading->text(), workspace::MSG(stateOwner->state().messages, workspace::msg::kImportFinished));
      shot(&w, name + "-imported");
      click(w.cmdCANCEL);
    }));
  };
  ASSERT_NO_FATAL_FAILURE(import(templatePackage, false, "packages-program-template-import"));
  ASSERT_NO_FATAL_FAILURE(import(overlayPackage, true, "packages-program-overlay-import"));
}

// The operator types the output folder into the export step's box: the box
// keeps what was typed, character for character, and the package goes to
// that folder (the other steps' boxes show it too).
TEST_F(PackagesProgramTest, AFolderTypedIntoTheExportStepIsTheOutputFolder) {
  const QString out = base + "typed out";
  ASSERT_TRUE(QDir().mkpath(out));
  ASSERT_TRUE(open_with_wizard_template("Promo"));
  QString typed, otherStep, exported;
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    ASSERT_NO_FATAL_FAILURE(choose_overlay(w, "Promo"));
    QLineEdit* box = w.txtEXPORT_DIR[1];
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, out);
    typed = box->text();
    otherStep = w.txtEXPORT_DIR[2]->text();
    shot(&w, "packages-program-9-folder-typed");
    click(w.cmdNEXT_SELECT[1]);
    ASSERT_TRUE(testsupport::pump_until([&] { return !w.timerEXPORT->isActive(); }, 60000));
    exported = w.labEXPORT_RESULT->text();
    click(w.cmdCANCEL);
  }));
  EXPECT_EQ(typed.toStdString(), out.toStdString());
  EXPECT_EQ(otherStep.toStdString(), out.toStdString());
  EXPECT_EQ(stateOwner->state().startup.LastExportFolder.toStdString(), (out + "/").toStdString());
  EXPECT_EQ(exported.toStdString(),
            workspace::MSG(stateOwner->state().messages, workspace::msg::kExportedOk).toStdString());
  EXPECT_TRUE(QFileInfo::exists(out + "/Promo.ot.zeb"));
}

// The wizard's file and folder dialogs are real ones: on a fresh workspace
// they open in the documents folder (they used to open in the program's
// working folder), the next time where the operator chose last.
TEST_F(PackagesProgramTest, TheFileAndFolderDialogsOpenInTheDocumentsFolderThenWhereTheOperatorWasLast) {
  const QString packages = base + "Packages/";
  write(packages + "news.zeb", "7z");
  ASSERT_TRUE(open_with_wizard_template("Promo"));
  const QString documents = stateOwner->state().settings.DocumentsFolder;
  ASSERT_FALSE(documents.isEmpty());
  ASSERT_NE(QDir::currentPath(), documents);
  QStringList opened;
  // Notes the folder the next file dialog shows, then picks `file` (or
  // cancels).
  const auto next_dialog = [&](const QString& name, const QString& file) {
    testsupport::when_modal("QFileDialog", [&opened, name, file](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (dialog == nullptr) return;
      opened << dialog->directory().absolutePath();
      testsupport::pump_for(300);
      EXPECT_FALSE(testsupport::save_window_shot(dialog, name).isEmpty());
      if (file.isEmpty()) {
        dialog->reject();
        return;
      }
      // Typed as the operator would, with the file's whole path.
      auto* typed = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(typed, nullptr);
      typed->setText(file);
      QTest::keyClick(typed, Qt::Key_Return);
    });
  };
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    click(w.selI);
    next_dialog("packages-program-file-dialog-first", packages + "news.zeb");
    click(w.cmdSELECT_IMPORT_FILE);
    EXPECT_EQ(w.txtSELECT_IMPORT_FILE->text().toStdString(), (packages + "news.zeb").toStdString());
    next_dialog("packages-program-file-dialog-again", QString());
    click(w.cmdSELECT_IMPORT_FILE);
    click(w.cmdCANCEL);
  }));
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    ASSERT_NO_FATAL_FAILURE(choose_overlay(w, "Promo"));
    next_dialog("packages-program-folder-dialog", QString());
    click(w.cmdEXPORT_DIR[1]);
    click(w.cmdCANCEL);
  }));
  EXPECT_EQ(opened.join(" | ").toStdString(),
            QStringList({documents, packages.chopped(1), documents}).join(" | ").toStdString());
}

// The workspace on a small disk of its own: step 6 names the items left
// out of the list and why; with too little room for the unpacked items the
// import stops with "Disk full" and the figures, and once the package
// itself does not fit, step 6 says so, where it used to say that the file
// cannot be read. The workspace keeps what it had.
TEST_F(PackagesProgramTest, AnImportOntoAFullDiskSaysSoAndNamesTheItemsLeftOut) {
  testsupport::SmallDisk disk(root(), 24 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  const QString package = base + "Big.t.zeb";
  ASSERT_TRUE(packages_test::make_zip(package,
                                      "z.writestr('ZEB-Setup_Exported.ini', 'Tolsey\\r\\n\\r\\nTemplate=1,Big\\r\\n"
                                      "Template=2,..\\\\Elsewhere\\r\\nOverlay=3,0,machines.ini\\r\\n')\n"
                                      "z.writestr('templates/1/big.psd', bytes(3 << 20))\n"
                                      "z.writestr('templates/2/label.psd', 'x')\n"
                                      "z.writestr('overlays/3/fields.ini', 'x')"));
  bool firstRun = false;
  on_modal(
      "frmPREPARING", [](QWidget*) {}, firstRun);
  ASSERT_TRUE(open());
  ASSERT_TRUE(disk.leave_free("filler", 1 << 20));
  QStringList listed;
  QString leftOut, stopped, refused;
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    click(w.selI);
    QTest::keyClicks(w.txtSELECT_IMPORT_FILE, package);
    click(w.cmdNEXT_ACTION);
    for (int i = 0; i < w.lstSELECT_IMPORT->count(); ++i) listed << w.lstSELECT_IMPORT->item(i)->text();
    ASSERT_TRUE(w.labIMPORT_REFUSED->isVisible());
    leftOut = w.labIMPORT_REFUSED->text();
    shot(&w, "packages-program-6-items-left-out");
    click(w.cmdNEXT_SELECT_IMPORT);
    ASSERT_TRUE(testsupport::pump_until([&] { return !w.timer_IMPORT->isActive(); }, 60000));
    stopped = w.labIMPORT_RESULT->text();
    shot(&w, "packages-program-7-disk-full");
    // No room left at all, also once the work folder is emptied: the
    // package cannot even be copied to be read.
    for (const QString& name : QDir(root() + "001/TEMP").entryList(QDir::Files | QDir::Hidden)) {
      QFile::remove(root() + "001/TEMP/" + name);
    }
    ASSERT_TRUE(disk.leave_free("filler2", 0));
    click(w.cmdBACK_IMPORT);
    ASSERT_TRUE(w.labIMPORT_REFUSED->isVisible());
    refused = w.labIMPORT_REFUSED->text();
    shot(&w, "packages-program-8-package-does-not-fit");
    click(w.cmdCANCEL);
  }));
  EXPECT_EQ(listed, QStringList{"(t) Big"});
  EXPECT_EQ(leftOut,
            "Left out of the list:\n"
            "(t) ..\\Elsewhere: a part of the name begins with \".\"\n"
            "(o) machines.ini: the labels folder keeps a file of that name for itself");
  EXPECT_TRUE(
      stopped.startsWith("Import error\r\nDisk/file read/write error\r\nThe unpacked items cannot be written into "))
      << qPrintable(stopped);
  EXPECT_TRUE(stopped.contains(": Disk full (3,072 KB needed, ")) << qPrintable(stopped);
  EXPECT_TRUE(refused.startsWith("The package cannot be written into ")) << qPrintable(refused);
  EXPECT_TRUE(refused.contains(": Disk full")) << qPrintable(refused);
  EXPECT_FALSE(QFileInfo::exists(templates() + "Big"));
  EXPECT_TRUE(QFileInfo::exists(templates() + "Example/example.psd"));
}

// The work folder on a small disk of its own that a file of the template
// does not fit into: the export's first row fails and the result names the
// file and "Disk full"; the package exported before stays in the output
// folder as it was.
TEST_F(PackagesProgramTest, AnExportWhoseWorkFolderFillsUpSaysWhichFileAndKeepsTheOlderPackage) {
  const QString out = base + "packages/";
  ASSERT_TRUE(QDir().mkpath(out));
  write(out + "Promo.ot.zeb", "the package exported before");
  ASSERT_TRUE(open_with_wizard_template("Promo"));
  write(templates() + "Automatic Templates/Promo/backdrop.psd", QByteArray(2 << 20, 'B'));
  testsupport::SmallDisk disk(root() + "001/TEMP", 1 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  stateOwner->change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.LastExportFolder = out; });
  QString result;
  bool firstRowBad = false, doneEnabled = false;
  ASSERT_TRUE(with_wizard([&](frmEXPORT_IMPORT_WIZARD& w) {
    ASSERT_NO_FATAL_FAILURE(choose_overlay(w, "Promo"));
    click(w.cmdNEXT_SELECT[1]);
    ASSERT_TRUE(testsupport::pump_until([&] { return !w.timerEXPORT->isActive(); }, 60000));
    result = w.labEXPORT_RESULT->text();
    const QImage shown = w.imgEXPORT_PREPARE0->pixmap(Qt::ReturnByValue).toImage();
    firstRowBad = !shown.isNull() && shown == w.imgBAD->pixmap(Qt::ReturnByValue).toImage();
    doneEnabled = w.cmdNEXT_EXPORT->isEnabled();
    shot(&w, "packages-program-10-export-disk-full");
    click(w.cmdCANCEL);
  }));
  EXPECT_TRUE(result.startsWith("Export error\r\nDisk/file read/write error\r\n" + templates() +
                                "Automatic Templates/Promo/backdrop.psd cannot be copied into " + root() + "001/TEMP/"))
      << qPrintable(result);
  EXPECT_TRUE(result.endsWith(": Disk full")) << qPrintable(result);
  EXPECT_TRUE(firstRowBad);
  EXPECT_TRUE(doneEnabled);
  EXPECT_EQ(read(out + "Promo.ot.zeb"), QByteArray("the package exported before"));
  EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden), QStringList{"Promo.ot.zeb"});
}

}  // namespace
