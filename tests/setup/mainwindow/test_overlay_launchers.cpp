// The main window's own launchers of the new-overlay, package and font
// windows: each opens its window from its button, with the tree's folder
// as the place of a new overlay; a cancelled window changes nothing.

#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/font_workaround_part.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/program/install_programme_editor.h"
#include "setup/templates/widgets/frm_add_overlay.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

// What the desktop was asked to open.
class Opened : public QObject {
  Q_OBJECT

 public:
  QStringList paths;
  Q_INVOKABLE void open(const QUrl& url) { paths << url.toLocalFile(); }
};

class LaunchersTest : public mainwindow_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    // The program's launchers (new overlays, packages, the devices, the
    // font work-around, the template wizard's services) over the tree the
    // test plays; the other parts are stand-ins.
    fakes.fillTree = [this](const QString& key) { calls << "fill " + key; };
    fakes.selectCurrentNode = [this] { calls << "reopen"; };
    fakes.selectTreeNode = [this](const QString& path) {
      calls << "select " + path;
      return true;
    };
    window = program::open_main_window(
        *stateOwner, *subsystemStates, *programRender,
        [this](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems) {
          mainwindow::MainParts parts = fakes.parts();
          workspace::StateOwner& owner = w.state_owner();
          auto* wizard = new templates::WindowWizardServices(
              &w, owner, subsystems.pipeline, program::template_programme_editor(owner, subsystems.programmeEditor));
          parts.wizard = wizard;
          parts.devices = new mainwindow::DevicesPart(w, w.state_owner(), subsystems.devices, w.dialog_busy());
          // The tree part's overlay panel holds the font work-around; the tree
          // the launchers work on is the stand-in.
          auto* tree = new mainwindow::TreePart(w, owner, *parts.devices);
          mainwindow::LoadPart* load = mainwindow_test::add_load_part(w, subsystems, parts);
          new mainwindow::NewOverlayPart(w, owner, subsystems.templates, fakes, *wizard, *parts.load, w.dialog_busy());
          parts.packages = new mainwindow::PackagesPart(w, owner, subsystems.packages, fakes, *load, w.dialog_busy());
          new mainwindow::FontWorkaroundPart(w, *tree, owner);
          return parts;
        });
    ASSERT_TRUE(window);
    calls.clear();
    QDesktopServices::setUrlHandler("file", &opened, "open");
  }
  void TearDown() override {
    QDesktopServices::unsetUrlHandler("file");
    MainWindowTest::TearDown();
  }
  // Clicks `button` and closes the modal window it opens; its objectName.
  QString open_and_close(QPushButton* button) {
    QString name;
    testsupport::on_next_modal([&](QWidget* modal) {
      if (modal == nullptr) return;
      name = modal->objectName();
      calls << "while open: " + QString::number(static_cast<int32_t>(owner().state().control.AppState));
      modal->close();
    });
    button->click();
    return name;
  }

  QStringList calls;
  Opened opened;
};

TEST_F(LaunchersTest, PlusOpensTheDialogOnTheFolderAroundTheSelectedOverlay) {
  struct Case {
    QString nodePath;
    bool overlay;
    QString target;
    QStringList calls;
  };
  const Case cases[] = {
      {"Shows/Evening", true, "Shows", {"select Shows", "reopen"}},
      {"Evening", true, "", {"select ", "reopen"}},
      {"Shows", false, "Shows", {"reopen"}},
      {"", false, "", {"reopen"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nodePath.toStdString());
    calls.clear();
    fakes.currentNodePath = [&] { return c.nodePath; };
    fakes.currentNodeIsOverlay = [&] { return c.overlay; };
    QString target = "-";
    testsupport::on_next_modal([&](QWidget* modal) {
      ASSERT_NE(modal, nullptr);
      EXPECT_EQ(modal->objectName(), "frmADD_OVERLAY");
      auto* dialog = dynamic_cast<templates::frmADD_OVERLAY*>(modal);
      ASSERT_NE(dialog, nullptr);
      target = dialog->dialog().target_folder();
      modal->close();
    });
    mainwindow::new_overlay_part(*window)->cmdADD_ITEM->click();
    EXPECT_EQ(target, c.target);
    // Cancelled: nothing made, the node that was current opens again.
    EXPECT_EQ(calls, c.calls);
    EXPECT_TRUE(QDir(labels()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).contains("Example"));
  }
}

TEST_F(LaunchersTest, PlusPlusAsksForTheNameWithTheShownFolderAndAnEmptyNameMakesNothing) {
  fakes.currentNodePath = [] { return QString("Shows"); };
  const QStringList before = QDir(root() + "_Templates_").entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  QString prompt;
  testsupport::on_next_modal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->objectName(), "frmINPUTBOX");
    for (QLabel* l : modal->findChildren<QLabel*>()) prompt += l->text();
    modal->close();
  });
  mainwindow::new_overlay_part(*window)->cmdADD_ITEM_TEMPL->click();
  EXPECT_TRUE(prompt.contains(workspace::MSG(workspace::msg::kEnterNameNewOverlayCreated))) << qPrintable(prompt);
  EXPECT_TRUE(prompt.contains("Shows"));
  EXPECT_EQ(calls, QStringList{"reopen"});
  EXPECT_EQ(QDir(root() + "_Templates_").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

TEST_F(LaunchersTest, SetupLaunchersOpenThePackageWindowsAndOnlyAnImportRefillsTheTree) {
  window->btnSETUP_Click();
  EXPECT_EQ(open_and_close(mainwindow::packages_part(*window)->cmdIMPORT_AUTO), "frmSETUP_IMPORT_AUTO");
  EXPECT_EQ(open_and_close(mainwindow::packages_part(*window)->cmdEXPORT_IMPORT), "frmEXPORT_IMPORT_WIZARD");
  // The external controller sees the operator at work while each is open.
  EXPECT_EQ(calls, QStringList({"while open: 1", "while open: 1"}));
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
}

// Each click opens its window once, with the operator at work for the
// external controller; the wizard's list is written when it closed; the USB
// export without a bound machine says so and closes by itself.
TEST_F(LaunchersTest, EachDeviceAndPackageButtonOpensItsWindowOnce) {
  struct Case {
    QPushButton* button;
    QString window;
  };
  window->btnSETUP_Click();
  const Case cases[] = {
      {window->cmdMANAG_MACH, "frmMACHINE_WIZARD"},
      {mainwindow::packages_part(*window)->cmdEXPORT_IMPORT, "frmEXPORT_IMPORT_WIZARD"},
      {mainwindow::packages_part(*window)->cmdIMPORT_AUTO, "frmSETUP_IMPORT_AUTO"},
      {mainwindow::packages_part(*window)->cmdEXPORT_USB, "frmEXPORT_USB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.window.toStdString());
    calls.clear();
    int again = 0;
    QString name;
    testsupport::on_next_modal([&](QWidget* modal) {
      if (modal == nullptr) return;
      name = modal->objectName();
      calls << "while open: " + QString::number(static_cast<int32_t>(owner().state().control.AppState));
      // A second connection of the button would open it once more.
      testsupport::on_next_modal(
          [&](QWidget* more) {
            if (more == nullptr) return;
            ++again;
            more->close();
          },
          1000);
      modal->close();
    });
    c.button->setEnabled(true);
    c.button->click();
    testsupport::pump_for(1200);
    EXPECT_EQ(name, c.window);
    EXPECT_EQ(again, 0);
    EXPECT_EQ(calls, QStringList{"while open: 1"});
    EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  }
  EXPECT_TRUE(QFileInfo::exists(labels() + "machines.ini"));
  EXPECT_TRUE(asked.contains(workspace::MSG(workspace::msg::kCannotExportFilesNo)));
}

// The device settings window for the parts that replay settings: modal,
// with the operator at work, and its result is the window's own answer.
TEST_F(LaunchersTest, TheDeviceSettingsWindowOpensForThePartsAndGivesItsResult) {
  QString name;
  workspace::AppStateCode state = workspace::AppStateCode::kReady;
  testsupport::on_next_modal([&](QWidget* modal) {
    if (modal == nullptr) return;
    name = modal->objectName();
    state = owner().state().control.AppState;
    modal->close();  // before the replay's first step: not confirmed
  });
  subsystemStates->devices.change([](devices::DevicesState& d) { d.QuilloBatch = true; });
  EXPECT_FALSE(mainwindow::devices_part(*window)->open_setup_machine());
  subsystemStates->devices.change([](devices::DevicesState& d) { d.QuilloBatch = false; });
  EXPECT_EQ(name, "frmSETUP_MACHINE");
  EXPECT_EQ(state, workspace::AppStateCode::kUserActive);
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
}

TEST_F(LaunchersTest, TheFontWorkAroundOpensTheTemplateFolderAndNothingWithoutOne) {
  QPushButton* b = mainwindow::font_workaround_part(*window)->cmdFONT_WORKAROUND;
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->objectName(), "cmdFONT_WORKAROUND");
  EXPECT_EQ(b->parentWidget(), mainwindow::tree_part(*window)->framePROPERTIES);
  EXPECT_TRUE(mainwindow::tree_part(*window)->framePROPERTIES->rect().contains(b->geometry()));
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateFolder.clear(); });
  b->click();
  EXPECT_TRUE(opened.paths.isEmpty());
  const QString folder = root() + "_Templates_/Shop Front/";
  ASSERT_TRUE(QDir().mkpath(folder));
  write(folder + "shop.ttf", "font");
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateFolder = folder; });
  b->click();
  ASSERT_EQ(opened.paths.size(), 1);
  EXPECT_EQ(QDir(opened.paths[0]).canonicalPath(), QDir(folder).canonicalPath());
}

}  // namespace

#include "test_overlay_launchers.moc"
