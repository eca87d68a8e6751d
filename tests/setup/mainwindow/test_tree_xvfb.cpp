// ZEB-Setup under a real X server (the test's own Xvfb): the first run's
// example overlay, bound to three simulated machines of which one refuses
// its loads, opened from the workspace tree with the mouse, rendered and
// loaded with the real children; the panels then show the render, the
// memory use and each machine's load. An overlay whose template is damaged
// shows its failed render. Screenshots of the Overlays mode go to the build
// folder's "screenshots".

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QWindow>

#include <functional>
#include <memory>

#include "common/strings.h"
#include "platform/process.h"
#include "setup/devices/online_link.h"
#include "setup/forms/widgets/message_boxes.h"
#include "setup/loads/load_command.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/pipeline/job_lane.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/operator_input.h"
#include "tests/support/current_owner.h"
#include "tests/support/gif_fixture.h"
#include "tests/support/small_disk.h"
#include "tools/kx-sim/simulator.h"

namespace {

using workspace::MSG;
namespace msg = workspace::msg;
using workspace::owner;

// The load command on the window, as the load button drives it.
class WindowLoadView : public loads::LoadView {
 public:
  explicit WindowLoadView(mainwindow::frmMAIN& w) : window_(w), p_(*mainwindow::load_part(w)), v_(p_.pipeline_view()) {}
  pipeline::RunFlags& run_flags() override { return v_.run_flags(); }
  void set_progress_visible(bool visible) override { v_.set_progress_visible(visible); }
  void draw_progress(int32_t percent) override { v_.draw_progress(percent); }
  void set_step_text(const QString& text) override { v_.set_step_text(text); }
  void hide_memory_use() override { v_.hide_memory_use(); }
  void enable_main_controls(bool enable) override { v_.enable_main_controls(enable); }
  void enable_render_button(bool enable) override { v_.enable_render_button(enable); }
  bool save_items() override { return v_.save_items(); }
  void show_overlay_panels() override { v_.show_overlay_panels(); }
  QString load_caption() override { return p_.cmdLOAD->text(); }
  void set_load_caption(const QString& caption) override { p_.cmdLOAD->setText(caption); }
  void stop_device_link() override { mainwindow::devices_part(window_)->online_link().stop_online_link(); }
  void start_device_link() override { mainwindow::devices_part(window_)->online_link().start_online_link(); }
  bool to_failed_only() override { return p_.chkTOFAILED->isChecked(); }
  bool overlays_mode_shown() override { return true; }
  void show_current_node() override { mainwindow::tree_part(window_)->show_current_node(); }
  bool settings_unsaved() override { return mainwindow::fields_part(window_)->settings_unsaved(); }

 private:
  mainwindow::frmMAIN& window_;
  mainwindow::LoadPart& p_;
  pipeline::PipelineView& v_;
};

class TreeProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  void TearDown() override {
    if (sim) sim->stop();
    MainWindowTest::TearDown();
  }
  void start_machines() {
    kxsim::MachineOptions a;
    a.address = "127.0.0.2";
    a.profile.outputs = 2;
    kxsim::MachineOptions b;
    b.address = "127.0.0.3";
    b.faults.ackError = true;  // refuses every load
    kxsim::Options options;
    options.machines = {a, b};
    sim = std::make_unique<kxsim::Simulator>(options);
    ASSERT_TRUE(sim->start());
    const QString port = QString::number(sim->port());
    QStringList list = {";machines", ""};
    for (const auto& [tag, ip] : std::vector<std::pair<QString, QString>>{{"CAM01", "127.0.0.2:" + port + " TCP 0"},
                                                                          {"CAM02", "127.0.0.2:" + port + " TCP 1"},
                                                                          {"BAR01", "127.0.0.3:" + port + " TCP 0"}}) {
      list << "Machine = " + tag << "Comment = Output " + tag << "Group = kx_1"
           << "IP Settings = " + ip;
    }
    ASSERT_TRUE(write(labels() + "machines.ini", workspace_test::crlf(list)));
    ASSERT_TRUE(write(labels() + "Example/bind.ini",
                      workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = CAM01",
                                            "Machine = CAM02", "Machine = BAR01"})));
  }
  // The whole program, in the Overlays mode.
  void open_overlays_mode() {
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
    window->btnSELECT_Click();
  }
  void click(const QString& path) {
    const QString key = mainwindow::tree_part(*window)->workspace_tree().find_path(path);
    QTreeWidgetItem* item = nullptr;
    for (QTreeWidgetItemIterator it(mainwindow::tree_part(*window)->TreeView1); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) item = *it;
    ASSERT_NE(item, nullptr) << qPrintable(path);
    mainwindow::tree_part(*window)->TreeView1->scrollToItem(item);
    QTest::mouseClick(mainwindow::tree_part(*window)->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      mainwindow::tree_part(*window)->TreeView1->visualItemRect(item).center());
  }
  void shot(const QString& name) {
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(window.get(), name).isEmpty()) << qPrintable(name);
  }
  QStringList listed() const {
    QStringList lines;
    for (int i = 0; i < mainwindow::load_part(*window)->lstRENDERED->count(); ++i)
      lines << mainwindow::load_part(*window)->lstRENDERED->item(i)->text();
    return lines;
  }

  // The item of a tree path.
  QTreeWidgetItem* item_of(const QString& path) const {
    const QString key = mainwindow::tree_part(*window)->workspace_tree().find_path(path);
    for (QTreeWidgetItemIterator it(mainwindow::tree_part(*window)->TreeView1); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key) return *it;
    return nullptr;
  }

  std::unique_ptr<kxsim::Simulator> sim;
};

TEST_F(TreeProgramTest, OpensRendersAndLoadsAnOverlayFromTheTreeAndShowsAFailedRender) {
  start_machines();
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  ASSERT_EQ(window->stackMODES->currentWidget(), window->frameSELECT);

  // A template that cannot be read and an overlay made from it arrive (as
  // an import brings them); the tree is rebuilt.
  const QString broken = root() + "_Templates_/Broken/";
  ASSERT_TRUE(write(broken + "programme.ini", "Program=Main\r\nProgramID=1\r\nFile=label.times\r\n"));
  ASSERT_TRUE(write(broken + "label.psd", "not a picture"));
  ASSERT_TRUE(write(labels() + "Sport/Broken/programme.ini", "Program=Main\r\nProgramID=1\r\nFile=label.times\r\n"));
  ASSERT_TRUE(write(labels() + "Sport/Broken/tv_descr.ini", workspace_test::crlf({"[DATA]", "Template = Broken"})));
  workspace::scan_templates(workspace::owner());
  mainwindow::tree_part(*window)->fill_tree(QString());

  click("Example");
  ASSERT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtITEM_NAME->text(), "Example");
  EXPECT_FALSE(mainwindow::tree_part(*window)->txtTEMPLATE->text().isEmpty());
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(mainwindow::tree_part(*window)->txtBOUND[i]->isHidden()) << i;
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[2]->text(), "BAR01");
  EXPECT_EQ(listed(), QStringList({MSG(msg::kNotRenderedYet)}));
  EXPECT_EQ(mainwindow::load_part(*window)->txtDONE->text(), MSG(msg::kNotLoaded));
  ASSERT_TRUE(
      testsupport::pump_until([&] { return mainwindow::devices_part(*window)->txtONLINE->isVisible(); }, 10000));

  // Render, raster and load as the load button does (the raster step after
  // the render is the load part's).
  pipeline::JobLanes lanes(subsystemStates->pipeline);
  WindowLoadView view(*window);
  loads::LoadCommand load(workspace::owner(), subsystemStates->devices, subsystemStates->schedule,
                          subsystemStates->pipeline, view, mainwindow::load_part(*window)->render_command(),
                          lanes.Parallel3, pipeline::event_loop_pause());
  asked.clear();
  ASSERT_EQ(load.cmdLOAD_Click(), loads::LoadOutcome::kLoaded);
  EXPECT_EQ(asked, QStringList({MSG(msg::kRebuildingOverlayImagesThen)}));

  const auto check_loaded = [&] {
    const QString stamp = common::TimeStamp(workspace::owner().state().runs.render.RenderTime);
    ASSERT_FALSE(listed().isEmpty());
    EXPECT_EQ(listed().first(), stamp + " " + MSG(msg::kImagesRendered));
    EXPECT_FALSE(mainwindow::load_part(*window)->labUSED->isHidden());
    EXPECT_TRUE(mainwindow::load_part(*window)->labUSED->text().startsWith("images use "))
        << qPrintable(mainwindow::load_part(*window)->labUSED->text());
    EXPECT_TRUE(mainwindow::load_part(*window)->cmdSHOW_RENDERED->isEnabled());
    EXPECT_EQ(mainwindow::load_part(*window)->txtDONE->text(), "Loaded 2, failed to load to 1 devices");
    EXPECT_FALSE(mainwindow::load_part(*window)->chkTOFAILED->isHidden());
    const QStringList lines = owner().state().results.ResultSummary.split("\r\n", Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);  // CAM01, CAM02, BAR01 over two lines
    EXPECT_TRUE(lines[0].startsWith("CAM01 - Loaded OK - ")) << qPrintable(lines[0]);
    EXPECT_TRUE(lines[1].startsWith("CAM02 - Loaded OK - ")) << qPrintable(lines[1]);
    EXPECT_EQ(lines[2], "BAR01 - FAILED");
  };
  check_loaded();

  // Opened again from the tree, the overlay shows the same from its files.
  click("");
  EXPECT_TRUE(mainwindow::tree_part(*window)->framePROPERTIES->isHidden());
  click("Example");
  check_loaded();
  ASSERT_TRUE(
      testsupport::pump_until([&] { return mainwindow::devices_part(*window)->txtONLINE->isVisible(); }, 10000));
  shot(QStringLiteral("zeb-setup-tree-overlay-loaded"));

  // The damaged template's overlay: its render fails, its export buttons go.
  click("Sport/Broken");
  ASSERT_EQ(owner().state().overlay.OverlayFolder, labels() + "Sport/Broken/");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtTEMPLATE->text(), "Broken");
  EXPECT_EQ(mainwindow::load_part(*window)->txtDONE->text(),
            MSG(msg::kNoZebDevicesBound));  // no binding, several machines
  asked.clear();
  QTest::mouseClick(mainwindow::load_part(*window)->cmdREBUILDLABEL, Qt::LeftButton);
  ASSERT_FALSE(listed().isEmpty());
  EXPECT_EQ(listed().first(),
            common::TimeStamp(workspace::owner().state().runs.render.RenderTime) + " " + MSG(msg::kRenderingFailed));
  EXPECT_GE(listed().size(), 2);
  EXPECT_FALSE(mainwindow::load_part(*window)->cmdSHOW_RENDERED->isEnabled());
  EXPECT_FALSE(mainwindow::packages_part(*window)->cmdEXPORT_USB->isEnabled());
  shot(QStringLiteral("zeb-setup-tree-render-failed"));
  sim->stop();
}

// A right-click on an overlay that is not selected selects it; "Delete" in
// the menu then deletes that overlay, not the one selected before.
TEST_F(TreeProgramTest, TheContextMenuActsOnTheNodeRightClicked) {
  ASSERT_TRUE(write(labels() + "News/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  window->btnSELECT_Click();
  click("News");
  ASSERT_EQ(mainwindow::tree_part(*window)->TreeView1->currentItem(), item_of("News"));

  QTreeWidgetItem* example = item_of("Example");
  ASSERT_NE(example, nullptr);
  bool menuShown = false;
  // Opening the node pointed at may render its times files first, so the
  // menu is looked for until it is open.
  QTimer poll;
  poll.setInterval(100);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    poll.stop();
    menuShown = true;
    // The node pointed at is selected while its menu is open.
    EXPECT_EQ(mainwindow::tree_part(*window)->TreeView1->currentItem(), item_of("Example"));
    EXPECT_EQ(owner().state().overlay.OverlayName, "Example");
    menu->setActiveAction(mainwindow::tree_part(*window)->mnuDEL);
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-tree-right-click-menu")).isEmpty());
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(mainwindow::tree_part(*window)->mnuDEL).center());
  });
  poll.start();
  asked.clear();
  const QRect rect = mainwindow::tree_part(*window)->TreeView1->visualItemRect(example);
  const QPoint at = rect.center();
  QTest::mousePress(mainwindow::tree_part(*window)->TreeView1->viewport(), Qt::RightButton, Qt::NoModifier, at);
  QCursor::setPos(mainwindow::tree_part(*window)->TreeView1->viewport()->mapToGlobal(at));
  QTest::mouseRelease(mainwindow::tree_part(*window)->TreeView1->viewport(), Qt::RightButton, Qt::NoModifier, at);
  ASSERT_TRUE(menuShown);
  EXPECT_EQ(asked, QStringList({"Example\r\n\r\n" + MSG(msg::kDeleteOverlayAllFiles)}));  // it names the overlay
  EXPECT_FALSE(QFileInfo::exists(labels() + "Example/programme.ini"));
  EXPECT_TRUE(QFileInfo::exists(labels() + "_recycled_/Example/programme.ini"));
  EXPECT_TRUE(QFileInfo::exists(labels() + "News/programme.ini"));
  EXPECT_EQ(item_of("Example"), nullptr);
  EXPECT_NE(item_of("News"), nullptr);
  shot(QStringLiteral("zeb-setup-tree-right-click-deleted"));
}

// Values typed into the overlay's fields are not lost when the operator
// clicks another node or moves there with the keyboard: the window asks
// first. Cancel stays on the overlay with its values, No drops them, Yes
// saves them.
TEST_F(TreeProgramTest, LeavingAnOverlayWithTypedValuesAsksToSaveDropOrStay) {
  ASSERT_TRUE(write(labels() + "Sport/Scores/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  ASSERT_NO_FATAL_FAILURE(open_overlays_mode());
  mainwindow::TreePart& tree = *mainwindow::tree_part(*window);
  mainwindow::FieldsPart& fields = *mainwindow::fields_part(*window);
  click("Example");
  ASSERT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  const QByteArray savedFields = read(labels() + "Example/fields.ini");
  const auto type_title = [&](const QString& text) {
    QComboBox* box = fields.cmbITEM[1];  // "2. Title line", a text field
    ASSERT_TRUE(box->isVisible());
    // The operator's click into the window makes it the active one (the
    // message box before may have left none active on a display without a
    // window manager).
    window->activateWindow();
    ASSERT_TRUE(testsupport::pump_until([&] { return window->isActiveWindow(); }, 10000));
    QTest::mouseClick(box->lineEdit(), Qt::LeftButton);
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
  };
  const QString question = MSG(msg::kChangedButNotSaved).split("\r\n").first() + "\r\n\r\nExample\r\n";

  // Cancel, in the real message box: the overlay stays open, selected,
  // with the text typed and its unsaved marker.
  type_title("Weather at six");
  const auto answerInTests = fakeServices.on_ask;
  bool boxShown = false;
  fakeServices.on_ask = [&](const QString& text, const QString& title, workspace::Buttons buttons,
                            workspace::BoxIcon icon) {
    asked << text;
    testsupport::on_next_modal([&](QWidget* box) {
      ASSERT_NE(box, nullptr);
      boxShown = true;
      EXPECT_EQ(box->windowTitle(), MSG(msg::kDataNotSaved));
      testsupport::pump_for(150);
      EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-tree-leave-unsaved-question")).isEmpty());
      QTest::keyClick(box, Qt::Key_Escape);
    });
    return forms::QtMessageBoxes().ask(text, title, buttons, icon);
  };
  asked.clear();
  click("Sport/Scores");
  fakeServices.on_ask = answerInTests;
  EXPECT_TRUE(boxShown);
  ASSERT_EQ(asked.size(), 1);
  EXPECT_TRUE(asked[0].startsWith(question)) << qPrintable(asked[0]);
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  EXPECT_EQ(tree.TreeView1->currentItem(), item_of("Example"));
  EXPECT_EQ(fields.cmbITEM[1]->currentText(), "Weather at six");
  EXPECT_FALSE(fields.imgUPDATE_SETTINGS->isHidden());
  shot(QStringLiteral("zeb-setup-tree-leave-unsaved-stayed"));

  // The same question for the arrow keys; Cancel again.
  answer = workspace::Answer::kCancel;
  asked.clear();
  tree.TreeView1->setFocus();
  QTest::keyClick(tree.TreeView1, Qt::Key_Up);
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  EXPECT_EQ(tree.TreeView1->currentItem(), item_of("Example"));

  // No: the other overlay opens; the first one's files are as they were.
  answer = workspace::Answer::kNo;
  asked.clear();
  click("Sport/Scores");
  EXPECT_EQ(asked.size(), 1);
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Sport/Scores/");
  EXPECT_EQ(read(labels() + "Example/fields.ini"), savedFields);

  // Back on the first overlay nothing is asked; Yes saves its typed value.
  asked.clear();
  click("Example");
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_NE(fields.cmbITEM[1]->currentText(), "Weather at six");
  type_title("Weather at seven");
  answer = workspace::Answer::kYes;
  click("Sport");
  EXPECT_EQ(asked.size(), 1);
  EXPECT_TRUE(read(labels() + "Example/fields.ini").contains("Text = Weather at seven\r\n"));
  EXPECT_TRUE(tree.framePROPERTIES->isHidden());  // the folder is open
  shot(QStringLiteral("zeb-setup-tree-leave-unsaved-saved"));
}

// A name refused for its characters comes back in the rename box (F2),
// where the operator corrects it.
TEST_F(TreeProgramTest, ARenameRefusedForItsCharactersIsCorrectedInTheBox) {
  ASSERT_TRUE(write(labels() + "News/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  ASSERT_NO_FATAL_FAILURE(open_overlays_mode());
  mainwindow::TreePart& tree = *mainwindow::tree_part(*window);
  click("News");
  ASSERT_EQ(owner().state().overlay.OverlayFolder, labels() + "News/");

  QStringList boxTexts;
  bool first = false;
  bool second = false;
  const auto type_name = [&](QWidget* box, const QString& name) {
    auto* input = testsupport::control<QLineEdit>(box, "txtINPUT");
    ASSERT_NE(input, nullptr);
    boxTexts << input->text();
    input->selectAll();
    QTest::keyClicks(input, name);
  };
  mainwindow_test::on_modal(
      "frmINPUTBOX",
      [&](QWidget* box) {
        type_name(box, "News: late");
        mainwindow_test::on_modal(
            "frmINPUTBOX",
            [&](QWidget* again) {
              mainwindow_test::shot(again, QStringLiteral("zeb-setup-tree-rename-refused-name-back"));
              type_name(again, "News late");
              mainwindow_test::click(testsupport::control<QPushButton>(again, "cmdOK"));
            },
            second);
        mainwindow_test::click(testsupport::control<QPushButton>(box, "cmdOK"));
      },
      first);
  asked.clear();
  tree.TreeView1->setFocus();
  QTest::keyClick(tree.TreeView1, Qt::Key_F2);
  ASSERT_TRUE(testsupport::pump_until([&] { return second; }, 20000));
  EXPECT_TRUE(first);
  EXPECT_EQ(boxTexts, QStringList({"News", "News: late"}));
  EXPECT_EQ(asked, QStringList({MSG(msg::kCantCreateFolderName)}));
  EXPECT_TRUE(QFileInfo::exists(labels() + "News late/programme.ini"));
  EXPECT_FALSE(QFileInfo::exists(labels() + "News"));
  EXPECT_EQ(tree.workspace_tree().node_overlay_path(tree.workspace_tree().CurrentNode), "News late");
  // The rebuilt tree opened the renamed overlay; the rename shows its panel.
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "News late/");
  EXPECT_FALSE(tree.framePROPERTIES->isHidden());
  EXPECT_EQ(tree.txtITEM_NAME->text(), "News late");
  shot(QStringLiteral("zeb-setup-tree-renamed-after-correction"));
}

// Ctrl+C, Ctrl+V and Ctrl+D typed into the window as input tools type them
// (and people often do): Ctrl goes down, the letter goes down, Ctrl comes
// up, then the letter.
TEST_F(TreeProgramTest, CtrlShortcutsCopyPasteAndDuplicateAlsoWhenCtrlIsLetGoFirst) {
  ASSERT_TRUE(write(labels() + "Sport/Scores/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  ASSERT_NO_FATAL_FAILURE(open_overlays_mode());
  window->activateWindow();
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isActiveWindow(); }, 10000));
  mainwindow::TreePart& tree = *mainwindow::tree_part(*window);
  const auto type_with_ctrl = [&](Qt::Key letter) {
    ASSERT_TRUE(testsupport::pump_until([&] { return tree.TreeView1->isEnabled(); }, 20000));
    ASSERT_EQ(QApplication::focusWidget(), tree.TreeView1);
    QWindow* on = window->windowHandle();
    QTest::keyPress(on, Qt::Key_Control, Qt::NoModifier);
    QTest::keyPress(on, letter, Qt::ControlModifier);
    QTest::keyRelease(on, Qt::Key_Control, Qt::ControlModifier);
    QTest::keyRelease(on, letter, Qt::NoModifier);
    testsupport::pump_for(100);
  };
  const auto current = [&] { return tree.workspace_tree().node_overlay_path(tree.workspace_tree().CurrentNode); };

  click("Example");
  type_with_ctrl(Qt::Key_C);
  EXPECT_TRUE(tree.txtLISTINFO->text().endsWith("\r\nExample")) << qPrintable(tree.txtLISTINFO->text());
  click("Sport");
  EXPECT_TRUE(tree.mnuPASTE->isEnabled());
  type_with_ctrl(Qt::Key_V);
  EXPECT_TRUE(QFileInfo::exists(labels() + "Sport/Example/programme.ini"));
  EXPECT_EQ(current(), "Sport/Example");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Sport/Example/");
  type_with_ctrl(Qt::Key_D);
  EXPECT_TRUE(QFileInfo::exists(labels() + "Sport/Example(1)/programme.ini"));
  EXPECT_EQ(current(), "Sport/Example(1)");
  EXPECT_TRUE(QFileInfo::exists(labels() + "Example/programme.ini"));
  shot(QStringLiteral("zeb-setup-tree-keys-copied-pasted-duplicated"));
}

// The example overlay rendered, then copied with the keys: the duplicate and
// the pasted copy were never rendered (their copies hold no bank files) and
// read so, with "Show rendered" offered as for any overlay not rendered yet;
// the original still shows its render.
TEST_F(TreeProgramTest, ACopyOfARenderedOverlayReadsAsNotRenderedYet) {
  ASSERT_TRUE(write(labels() + "Sport/Scores/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  ASSERT_NO_FATAL_FAILURE(open_overlays_mode());
  window->activateWindow();
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isActiveWindow(); }, 10000));
  mainwindow::TreePart& tree = *mainwindow::tree_part(*window);
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  click("Example");
  QTest::mouseClick(load->cmdREBUILDLABEL, Qt::LeftButton);
  ASSERT_EQ(load->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  const QStringList rendered = listed();
  ASSERT_EQ(rendered.value(0),
            common::TimeStamp(workspace::owner().state().runs.render.RenderTime) + " " + MSG(msg::kImagesRendered));

  const auto type_with_ctrl = [&](Qt::Key letter) {
    ASSERT_TRUE(testsupport::pump_until([&] { return tree.TreeView1->isEnabled(); }, 20000));
    tree.TreeView1->setFocus();
    QTest::keyClick(window->windowHandle(), letter, Qt::ControlModifier);
    testsupport::pump_for(100);
  };
  const auto reads_not_rendered = [&](const QString& path) {
    SCOPED_TRACE(path.toStdString());
    EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + path + "/");
    EXPECT_EQ(listed(), QStringList{MSG(msg::kNotRenderedYet)});
    EXPECT_TRUE(load->labUSED->isHidden());
    EXPECT_TRUE(load->cmdSHOW_RENDERED->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(labels() + path + "/pictor1.end.state"));
  };
  type_with_ctrl(Qt::Key_D);
  reads_not_rendered("Example(1)");
  shot(QStringLiteral("zeb-setup-duplicate-not-rendered"));
  click("Example");
  EXPECT_EQ(listed(), rendered);
  type_with_ctrl(Qt::Key_C);
  click("Sport");
  type_with_ctrl(Qt::Key_V);
  reads_not_rendered("Sport/Example");
}

// The example template with a GIF graphic beside its preview picture
// "sample.gif": Framesplit makes frames of both, in the overlay's folder when
// it is opened and when it is rendered. The frames rendered and the
// programme editor's graphics name the GIF's, never the preview's.
TEST_F(TreeProgramTest, TheTemplatesPreviewPictureIsNoGraphicOfTheOverlay) {
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  ASSERT_NO_FATAL_FAILURE(open_overlays_mode());
  const QString templ = owner().state().settings.TemplatesFolder + "Example/";
  ASSERT_TRUE(QFileInfo::exists(templ + "sample.gif"));
  testsupport::GifFrame canvas;
  testsupport::GifFrame square;
  square.width = square.height = 8;
  square.x = 20;
  square.colour = "red";
  ASSERT_TRUE(write(templ + "intro.gif", testsupport::gif_animation({canvas, square})));
  click("Example");
  ASSERT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  QTest::mouseClick(load->cmdREBUILDLABEL, Qt::LeftButton);
  ASSERT_EQ(load->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  ASSERT_TRUE(QFileInfo::exists(labels() + "Example/sample.times")) << "Framesplit made the preview's frames";
  const QStringList rendered = listed();
  EXPECT_TRUE(rendered.contains("intro.0001.png")) << qPrintable(rendered.join('|'));
  for (const QString& line : rendered)
    EXPECT_FALSE(line.startsWith("sample.", Qt::CaseInsensitive)) << qPrintable(line);
  shot(QStringLiteral("zeb-setup-rendered-without-preview-frames"));

  QStringList files;
  testsupport::on_next_modal([&](QWidget* editor) {
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->objectName(), "frmPROGRAMME");
    auto* list = testsupport::control<QListWidget>(editor, "lstFILES");
    ASSERT_NE(list, nullptr);
    for (int i = 0; i < list->count(); ++i) files << list->item(i)->text();
    testsupport::pump_for(150);
    EXPECT_FALSE(
        testsupport::save_window_shot(editor, QStringLiteral("zeb-setup-programme-without-preview")).isEmpty());
    QTest::keyClick(editor, Qt::Key_Escape);
  });
  QTest::mouseClick(mainwindow::fields_part(*window)->cmdMOVEMENT, Qt::LeftButton);
  EXPECT_TRUE(files.contains("intro")) << qPrintable(files.join('|'));
  EXPECT_FALSE(files.contains("sample", Qt::CaseInsensitive)) << qPrintable(files.join('|'));
}

// After a load from the window's button the tree shows the overlay that was
// loaded, however the operator had scrolled it meanwhile.
TEST_F(TreeProgramTest, AfterALoadTheTreeShowsTheLoadedOverlay) {
  start_machines();
  for (int i = 1; i <= 40; ++i) {
    ASSERT_TRUE(write(labels() + QString("Archive %1/programme.ini").arg(i, 2, 10, QLatin1Char('0')),
                      "Program=Main\r\nProgramID=1\r\n"));
  }
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  QTreeWidget* tree = mainwindow::tree_part(*window)->TreeView1;
  const auto shown = [&] {
    QTreeWidgetItem* example = item_of("Example");
    return example != nullptr && tree->viewport()->rect().contains(tree->visualItemRect(example));
  };
  click("Example");
  ASSERT_TRUE(shown());
  tree->scrollToTop();
  testsupport::pump_for(50);
  ASSERT_FALSE(shown());
  ASSERT_TRUE(testsupport::pump_until([&] { return mainwindow::load_part(*window)->cmdLOAD->isEnabled(); }, 10000));
  QTest::mouseClick(mainwindow::load_part(*window)->cmdLOAD, Qt::LeftButton);
  EXPECT_EQ(schedule_state().tally.LoadsFinished, 3);
  EXPECT_EQ(tree->currentItem(), item_of("Example"));
  EXPECT_TRUE(shown());
  shot(QStringLiteral("zeb-setup-tree-after-load"));
}

// The run buttons as the operator meets them, with the mouse. "Render now"
// on its own: "Load Overlay to Machine" becomes its stop button ("Stop
// rendering") and asks about the render; a stop confirmed while PNG-to-KX
// makes a far too heavy image ends the run as stopped: no question about
// the image's size, "Rendering failed:" with "Render cancelled" and no share
// of memory. Meanwhile "Render now", "Show rendered" and "Export for USB
// drive" take no click.
TEST_F(TreeProgramTest, ARenderStoppedFromTheLoadButtonEndsAsStopped) {
  start_machines();
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  open_overlays_mode();
  click("Example");
  ASSERT_EQ(owner().state().overlay.OverlayFolder, labels() + "Example/");
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  QPushButton* usb = mainwindow::packages_part(*window)->cmdEXPORT_USB;
  const QString caption = load->cmdLOAD->text();
  qputenv("PNGTOKX_DELAY_MS", "1500");
  qputenv("PNGTOKX_IMAGE_SIZE", "40000000");  // 120 % of the machine's memory

  bool stopClicked = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (stopClicked || !QFileInfo::exists(labels() + "Example/temp/raster.cmd")) return;
    stopClicked = true;
    EXPECT_EQ(load->cmdLOAD->text(), MSG(msg::kStopRendering));
    EXPECT_TRUE(load->cmdLOAD->isEnabled());
    EXPECT_FALSE(load->cmdREBUILDLABEL->isEnabled());
    EXPECT_FALSE(load->cmdSHOW_RENDERED->isEnabled());
    EXPECT_FALSE(usb->isEnabled());
    shot(QStringLiteral("zeb-setup-render-stop-button"));
    QTest::mouseClick(load->cmdLOAD, Qt::LeftButton);
  });
  poll.start();
  asked.clear();
  QTest::mouseClick(load->cmdREBUILDLABEL, Qt::LeftButton);
  poll.stop();
  qunsetenv("PNGTOKX_DELAY_MS");
  qunsetenv("PNGTOKX_IMAGE_SIZE");
  ASSERT_TRUE(stopClicked);
  EXPECT_EQ(asked, QStringList({MSG(msg::kRebuildingOverlayImagesTemplate), MSG(msg::kStopRendering) + "?"}));
  const QString stamp = common::TimeStamp(workspace::owner().state().runs.render.RenderTime);
  EXPECT_EQ(listed(), QStringList({stamp + " " + MSG(msg::kRenderingFailed), "Render cancelled"}));
  EXPECT_TRUE(load->labUSED->isHidden()) << qPrintable(load->labUSED->text());
  EXPECT_FALSE(QFileInfo::exists(labels() + "Example/temp/temp.image")) << "nothing of the stopped run to load";
  EXPECT_EQ(load->cmdLOAD->text(), caption);
  EXPECT_TRUE(load->cmdREBUILDLABEL->isEnabled());
  EXPECT_FALSE(load->cmdSHOW_RENDERED->isEnabled());
  EXPECT_FALSE(usb->isEnabled());
  shot(QStringLiteral("zeb-setup-render-stopped"));
  sim->stop();
}

// A render whose post-processing leaves an image of its header alone
// ("Cannot render - data error") shows "Rendering failed:", never "Images
// rendered:", and no share of memory.
TEST_F(TreeProgramTest, ARenderWhosePostProcessingFailedNeverLooksFinished) {
  start_machines();
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  open_overlays_mode();
  click("Example");
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  qputenv("PNGTOKX_IMAGE_SIZE", "1032");
  asked.clear();
  QTest::mouseClick(load->cmdREBUILDLABEL, Qt::LeftButton);
  qunsetenv("PNGTOKX_IMAGE_SIZE");
  // The box says why, once the render has ended.
  EXPECT_EQ(asked, QStringList({MSG(msg::kRebuildingOverlayImagesTemplate),
                                MSG(msg::kCannotRenderDataError) + "\r\n\r\ntemp.image holds no frame (1032 bytes)"}));
  const QString stamp = common::TimeStamp(workspace::owner().state().runs.render.RenderTime);
  // The raster step's reason, then the post-processing error.
  EXPECT_EQ(listed(), QStringList({stamp + " " + MSG(msg::kRenderingFailed),
                                   QStringLiteral("temp.image holds no frame (1032 bytes)"),
                                   MSG(msg::kErrorPostprocessingFailed)}));
  EXPECT_TRUE(load->labUSED->isHidden()) << qPrintable(load->labUSED->text());
  EXPECT_FALSE(load->cmdSHOW_RENDERED->isEnabled());
  EXPECT_FALSE(mainwindow::packages_part(*window)->cmdEXPORT_USB->isEnabled());
  shot(QStringLiteral("zeb-setup-render-data-error"));
  sim->stop();
}

// "Render now" on a disk too full for the bank image: when the box "Cannot
// render - data error" comes, the list already shows the failure with its
// reason and the bar is gone; the box says the reason too, and its answer
// changes nothing. Needs root to mount the small disk; skipped otherwise.
TEST_F(TreeProgramTest, ARasterStepOnAFullDiskShowsItsReasonWithTheFailure) {
  testsupport::SmallDisk disk(root(), 24 << 20);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  open_overlays_mode();
  click("Example");
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  // Room for the frames, none for a bank image of 8 MB.
  ASSERT_TRUE(disk.leave_free("filler", 4 << 20));
  qputenv("PNGTOKX_IMAGE_SIZE", "8000000");
  struct Seen {
    QString text;
    QStringList list;
    bool barShown;
    bool renderOn;
  };
  std::vector<Seen> seen;
  fakeServices.on_ask = [&](const QString& text, const QString& title, workspace::Buttons buttons,
                            workspace::BoxIcon icon) {
    if (title != MSG(msg::kRenderingNotDone)) return workspace::Answer::kOk;  // the render's question
    testsupport::pump_for(50);
    seen.push_back({text, listed(), load->labPROG1->isVisible(), load->cmdREBUILDLABEL->isEnabled()});
    testsupport::on_next_modal([](QWidget* box) {
      ASSERT_NE(box, nullptr);
      testsupport::pump_for(150);
      EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-raster-full-disk-box")).isEmpty());
      QTest::keyClick(box, Qt::Key_Return);
    });
    return forms::QtMessageBoxes().ask(text, title, buttons, icon);
  };
  QTest::mouseClick(load->cmdREBUILDLABEL, Qt::LeftButton);
  qunsetenv("PNGTOKX_IMAGE_SIZE");
  ASSERT_EQ(seen.size(), 1u);
  const QString reason = workspace::owner().state().runs.renderFailure.Reason;
  EXPECT_TRUE(reason.startsWith("temp.image was not written (") && reason.endsWith(" KB free on its disk)"))
      << qPrintable(reason);
  EXPECT_EQ(seen[0].text, MSG(msg::kCannotRenderDataError) + "\r\n\r\n" + reason);
  const QString stamp = common::TimeStamp(workspace::owner().state().runs.render.RenderTime);
  const QStringList failed = {stamp + " " + MSG(msg::kRenderingFailed), reason, MSG(msg::kErrorPostprocessingFailed)};
  EXPECT_EQ(seen[0].list, failed) << qPrintable(seen[0].list.join('|'));
  EXPECT_FALSE(seen[0].barShown);
  EXPECT_TRUE(seen[0].renderOn);
  // After OK the window is as the box found it.
  EXPECT_EQ(listed(), failed) << qPrintable(listed().join('|'));
  EXPECT_TRUE(load->labPROG1->isHidden());
  EXPECT_FALSE(load->cmdSHOW_RENDERED->isEnabled());
  shot(QStringLiteral("zeb-setup-raster-full-disk"));
}

// Right after "Render now" the list names the frames under "Images
// rendered:"; "Load Overlay to Machine" then asks about the load alone,
// since nothing is rebuilt (the bank files stay as the render left them);
// during the load the three run buttons take no click, and they work again
// once it has ended.
TEST_F(TreeProgramTest, ALoadRightAfterARenderAsksAboutTheLoadAloneAndLocksTheRunButtons) {
  start_machines();
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  open_overlays_mode();
  click("Example");
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  QPushButton* usb = mainwindow::packages_part(*window)->cmdEXPORT_USB;
  asked.clear();
  QTest::mouseClick(load->cmdREBUILDLABEL, Qt::LeftButton);
  ASSERT_EQ(load->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  const QStringList rendered = listed();
  ASSERT_GE(rendered.size(), 2);
  EXPECT_EQ(rendered[0],
            common::TimeStamp(workspace::owner().state().runs.render.RenderTime) + " " + MSG(msg::kImagesRendered));
  for (int i = 1; i < rendered.size(); ++i) {
    EXPECT_TRUE(QFileInfo::exists(labels() + "Example/" + rendered[i])) << qPrintable(rendered[i]);
    EXPECT_TRUE(rendered[i].endsWith(".png")) << qPrintable(rendered[i]);
  }
  EXPECT_FALSE(load->labUSED->isHidden());
  EXPECT_TRUE(load->cmdSHOW_RENDERED->isEnabled());
  EXPECT_TRUE(usb->isEnabled());
  shot(QStringLiteral("zeb-setup-rendered-list"));

  const QString folder = labels() + "Example/";
  const QDateTime image = QFileInfo(folder + "temp/temp.image").lastModified();
  const QDateTime markup = QFileInfo(folder + "temp/temp.markup").lastModified();
  ASSERT_TRUE(image.isValid());
  ASSERT_TRUE(testsupport::pump_until([&] { return load->cmdLOAD->isEnabled(); }, 15000));
  bool seen = false;
  QTimer poll;
  poll.setInterval(20);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (seen || load->cmdLOAD->text() != MSG(msg::kStopLoading)) return;
    seen = true;
    EXPECT_FALSE(load->cmdREBUILDLABEL->isEnabled());
    EXPECT_FALSE(load->cmdSHOW_RENDERED->isEnabled());
    EXPECT_FALSE(usb->isEnabled());
    EXPECT_TRUE(load->cmdLOAD->isEnabled());
    shot(QStringLiteral("zeb-setup-loading"));
  });
  poll.start();
  asked.clear();
  QTest::mouseClick(load->cmdLOAD, Qt::LeftButton);
  poll.stop();
  EXPECT_TRUE(seen);
  EXPECT_EQ(asked, QStringList({MSG(msg::kLoadingImageIntoMachine)}));
  EXPECT_EQ(QFileInfo(folder + "temp/temp.image").lastModified(), image) << "nothing rebuilt";
  EXPECT_EQ(QFileInfo(folder + "temp/temp.markup").lastModified(), markup);
  EXPECT_EQ(load->txtDONE->text(), "Loaded 2, failed to load to 1 devices");
  EXPECT_TRUE(load->cmdREBUILDLABEL->isEnabled());
  EXPECT_TRUE(load->cmdSHOW_RENDERED->isEnabled());
  EXPECT_TRUE(usb->isEnabled());
  EXPECT_EQ(listed(), rendered);

  // A typed value not yet saved will be rendered: the question says so.
  mainwindow::FieldsPart* fields = mainwindow::fields_part(*window);
  QTest::mouseClick(fields->cmbITEM[1], Qt::LeftButton);
  fields->cmbITEM[1]->lineEdit()->selectAll();
  QTest::keyClicks(fields->cmbITEM[1]->lineEdit(), "Typed, not saved");
  QTest::keyClick(fields->cmbITEM[1]->lineEdit(), Qt::Key_Return);
  ASSERT_FALSE(fields->imgUPDATE_SETTINGS->isHidden());
  answer = workspace::Answer::kCancel;
  asked.clear();
  QTest::mouseClick(load->cmdLOAD, Qt::LeftButton);
  EXPECT_EQ(asked, QStringList({MSG(msg::kRebuildingOverlayImagesThen)}));
  answer = workspace::Answer::kOk;
  shot(QStringLiteral("zeb-setup-loaded-after-render"));
  sim->stop();
}

// While "Render now" runs the tree takes no click: clicks on another overlay
// at several moments of the render neither open it nor send the render's
// frames and bank files into its folder. The tree works again once the
// render has ended.
TEST_F(TreeProgramTest, TheTreeTakesNoClickWhileARenderRuns) {
  start_machines();
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  open_overlays_mode();
  const QString example = labels() + "Example/";
  const QString second = labels() + "Second/";
  ASSERT_TRUE(QDir().mkpath(second));
  for (const QString& name : QDir(example).entryList(QDir::Files))
    ASSERT_TRUE(QFile::copy(example + name, second + name));
  mainwindow::tree_part(*window)->fill_tree(QString());
  click("Example");
  ASSERT_EQ(owner().state().overlay.OverlayFolder, example);
  const QStringList secondFiles = QDir(second).entryList(QDir::Files);
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  mainwindow::TreePart* tree = mainwindow::tree_part(*window);
  qputenv("PNGTOKX_DELAY_MS", "1500");  // the render lasts some clicks

  int clicks = 0;
  int enabled = 0;
  QTimer poll;
  poll.setInterval(300);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (load->cmdLOAD->text() != MSG(msg::kStopRendering)) return;
    ++clicks;
    if (tree->TreeView1->isEnabled()) ++enabled;
    if (clicks == 2) shot(QStringLiteral("zeb-setup-tree-during-render"));
    click("Second");
  });
  poll.start();
  QTest::mouseClick(load->cmdREBUILDLABEL, Qt::LeftButton);
  poll.stop();
  qunsetenv("PNGTOKX_DELAY_MS");
  EXPECT_GE(clicks, 3);
  EXPECT_EQ(enabled, 0) << "the tree was enabled at " << enabled << " of " << clicks << " clicks";
  EXPECT_EQ(owner().state().overlay.OverlayFolder, example);
  EXPECT_EQ(tree->txtITEM_NAME->text(), "Example");
  EXPECT_EQ(load->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  EXPECT_TRUE(QFileInfo::exists(example + "temp/temp.image"));
  EXPECT_EQ(QDir(second).entryList(QDir::Files), secondFiles);
  EXPECT_FALSE(QFileInfo::exists(second + "temp"));

  ASSERT_TRUE(tree->TreeView1->isEnabled());
  click("Second");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, second);
}

// "Load Overlay to Machine" on an overlay not rendered yet: the render runs
// inside the load. From the click to the end of the load the run buttons are
// disabled, not only drawn off: the widgets and the state accessibility reads
// of them say so, through the render's end and the device link's stop before
// the loads; at the end they are enabled again.
TEST_F(TreeProgramTest, ALoadThatRendersKeepsTheRunButtonsDisabledToItsEnd) {
  start_machines();
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  open_overlays_mode();
  click("Example");
  mainwindow::LoadPart* load = mainwindow::load_part(*window);
  const std::vector<QWidget*> buttons = {load->cmdREBUILDLABEL, load->cmdSHOW_RENDERED,
                                         mainwindow::packages_part(*window)->cmdEXPORT_USB};
  ASSERT_TRUE(testsupport::pump_until([&] { return load->cmdLOAD->isEnabled(); }, 15000));
  const pipeline::RunFlags& flags = load->run_flags();
  const auto reportedDisabled = [](QWidget* w) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a != nullptr && a->state().disabled;
  };
  int looks = 0;
  const auto look = [&](const char* when) {
    if (!flags.load_run_active && !flags.render_or_load_active) return;
    ++looks;
    for (QWidget* b : buttons) {
      EXPECT_FALSE(b->isEnabled()) << qPrintable(b->objectName()) << " " << when;
      EXPECT_TRUE(reportedDisabled(b)) << qPrintable(b->objectName()) << " " << when;
    }
  };
  // When the device link lets go of the machines before the loads...
  int linkLooks = 0;
  const QMetaObject::Connection linkWatch =
      QObject::connect(&mainwindow::devices_part(*window)->online_link(), &devices::OnlineLink::displayChanged, [&] {
        if (load->cmdLOAD->text() == MSG(msg::kStopLoading)) return;
        if (!flags.render_or_load_active || flags.load_run_active) return;
        ++linkLooks;
        look("as the device link stops");
      });
  // ... and every few milliseconds.
  bool renderShot = false;
  QTimer poll;
  poll.setInterval(5);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    look("during the run");
    if (!renderShot && load->cmdLOAD->text() == MSG(msg::kStopRendering)) {
      renderShot = true;
      shot(QStringLiteral("zeb-setup-load-rendering"));
    }
  });
  poll.start();
  asked.clear();
  QTest::mouseClick(load->cmdLOAD, Qt::LeftButton);
  poll.stop();
  QObject::disconnect(linkWatch);
  EXPECT_EQ(asked, QStringList({MSG(msg::kRebuildingOverlayImagesThen)}));
  EXPECT_EQ(load->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  EXPECT_EQ(load->txtDONE->text(), "Loaded 2, failed to load to 1 devices");
  EXPECT_EQ(linkLooks, 1);
  EXPECT_GT(looks, linkLooks);
  EXPECT_TRUE(renderShot);
  for (QWidget* b : buttons) {
    EXPECT_TRUE(b->isEnabled()) << qPrintable(b->objectName());
    EXPECT_FALSE(reportedDisabled(b)) << qPrintable(b->objectName());
  }
  shot(QStringLiteral("zeb-setup-loaded-after-a-render"));
  sim->stop();
}

}  // namespace
