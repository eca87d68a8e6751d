// ZEB-Setup as a whole program under a real X server (the test's own Xvfb):
// in the test process through its real entry, driven by the mouse, and as
// the built program started as a child on the same display. Screenshots go
// to the build folder's "screenshots". One run renders the first run's
// example overlay from the window's button, with a simulated machine bound
// to it online in the playback panel.

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTimer>
#include <type_traits>

#include "common/strings.h"
#include "platform/names.h"
#include "platform/process.h"
#include "setup/devices/online_link.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/frm_info_small.h"
#include "setup/forms/widgets/message_boxes.h"
#include "setup/mainwindow/widgets/control_part.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/font_workaround_part.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/pipeline/render_command.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/overlay_loading.h"
#include "setup/workspace/services.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/child_program.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/support/current_owner.h"
#include "tests/support/xvfb.h"
#include "tools/xwindows/other_windows.h"

namespace {

using mainwindow_test::ChildProgramTest;
using workspace::owner;

class WholeProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  // A click with the mouse, as the operator gives it.
  static void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible());
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  }
  // The window started, in the overlays mode, with the first run's
  // example overlay opened from the tree.
  void open_example_overlay() {
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
    click(window->btnSELECT);
    ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("Example"));
    testsupport::pump_for(100);
  }
  void shot(const QString& name) {
    testsupport::pump_for(150);
    const QString path = testsupport::save_window_shot(window.get(), name);
    EXPECT_FALSE(path.isEmpty()) << qPrintable(name);
  }
};

TEST_F(WholeProgramTest, FirstRunEveryModeFolderInformationAndASecondStart) {
  // The operator's own template is already there: the first run asks.
  write(root() + "_Templates_/Mine/programme.ini", "; mine\r\n");
  write(root() + "_Templates_/Mine/parts/logo.png", "x");

  bool firstRunAnswered = false;
  testsupport::on_next_modal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    ASSERT_EQ(modal->objectName(), "frmPREPARING");
    auto* refresh = modal->findChild<QPushButton*>(QStringLiteral("cmdUPDATE"));
    ASSERT_TRUE(testsupport::pump_until([&] { return refresh->isVisible(); }, 10000));
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(modal, QStringLiteral("zeb-setup-first-run")).isEmpty());
    click(refresh);
    firstRunAnswered = true;
  });
  // The parts that build buttons of their own are the program's, so that
  // the modes look as the operator sees them.
  ASSERT_TRUE(start_with([this](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems,
                                mainwindow::MainParts& p) {
    // The tree part's widgets; the tree the start-up fills is the stand-in.
    auto* tree = new mainwindow::TreePart(w, *stateOwner, *p.devices);
    mainwindow::LoadPart* load = mainwindow_test::add_load_part(w, subsystems, p);
    new mainwindow::NewOverlayPart(w, *stateOwner, subsystems.templates, *p.tree, *p.wizard, *p.load, w.dialog_busy());
    new mainwindow::FontWorkaroundPart(w, *tree, *stateOwner);
    p.packages = new mainwindow::PackagesPart(w, *stateOwner, subsystems.packages, *p.tree, *load, w.dialog_busy());
    p.control = new mainwindow::ControlPart(w, *stateOwner, {*p.tree, *p.fields, *p.devices, *load});
  }));
  EXPECT_TRUE(firstRunAnswered);
  EXPECT_TRUE(QFileInfo::exists(labels() + "Example/programme.ini"));
  EXPECT_TRUE(QFileInfo::exists(root() + "_Templates_/Mine/programme.ini"));
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isActiveWindow() || window->isVisible(); }, 10000));

  EXPECT_EQ(mode(), "frameSETUP");  // no machine yet
  shot(QStringLiteral("zeb-setup-setup-mode"));
  click(window->labBATCH);
  EXPECT_EQ(mode(), "frameBATCH");
  window->Timer_time_Timer();
  EXPECT_NE(window->labCURRTIME3->text(), "-");
  shot(QStringLiteral("zeb-setup-scheduling-mode"));
  click(window->btnSELECT);
  EXPECT_EQ(mode(), "frameSELECT");
  shot(QStringLiteral("zeb-setup-overlays-mode"));

  click(window->btnSETUP);
  bool aboutShown = false;
  bool aboutClosed = false;
  testsupport::on_next_modal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    EXPECT_EQ(modal->objectName(), "frmABOUT");
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(modal, QStringLiteral("zeb-setup-folder-information")).isEmpty());
    auto* about = dynamic_cast<forms::frmABOUT*>(modal);
    ASSERT_NE(about, nullptr);
    QObject::connect(about, &QDialog::finished, [&aboutClosed, about] { aboutClosed = about->closed(); });
    QTest::keyClick(modal, Qt::Key_1, Qt::AltModifier);
    aboutShown = true;
  });
  click(window->imgBRAND1);
  EXPECT_TRUE(aboutShown);
  EXPECT_TRUE(aboutClosed);

  // The position survives a restart.
  window->move(120, 90);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->frameGeometry().topLeft() == QPoint(120, 90); }, 10000));
  EXPECT_TRUE(window->close());
  EXPECT_EQ(ended, 1);
  restart();
  ASSERT_TRUE(start());
  EXPECT_EQ(window->frameGeometry().topLeft(), QPoint(120, 90));
  EXPECT_EQ(mode(), "frameSETUP");
}

// The first run's example overlay, bound to a simulated machine, opened as
// the workspace tree opens an overlay; "Render now" pressed with the mouse
// renders and rasterises it with the real children while the progress bar
// runs; "Load Overlay to Machine" loads it into the machine.
TEST_F(WholeProgramTest, RendersAndLoadsTheExampleOverlayFromTheWindowWithItsMachineOnline) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  write(labels() + "machines.ini",
        workspace_test::crlf({";machines", "", "Machine = example-sim", "Comment = Simulated KX machine",
                              "Group = kx_1", QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(sim->port())}));
  write(labels() + "Example/bind.ini",
        workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = example-sim"}));
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");

  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  EXPECT_EQ(mode(), "frameSELECT");  // a machine is defined
  ASSERT_TRUE(QFileInfo::exists(labels() + "Example/programme.ini"));

  owner().change(workspace::Aspect::kOverlay,
                 [&](workspace::Workspace& w) { w.overlay.OverlayFolder = labels() + "Example/"; });
  workspace::load_overlay(workspace::owner(), *programRender);
  ASSERT_FALSE(owner().state().overlay.TemplateFolder.isEmpty());
  ASSERT_EQ(owner().state().machines.BoundMachines.count(), 1);
  window->show_overlay_frames(true);
  mainwindow::fields_part(*window)->field_panel_opened(true);
  window->show_overlay_properties();
  mainwindow::devices_part(*window)->online_link().start_online_link();
  ASSERT_TRUE(testsupport::pump_until(
      [&] {
        return mainwindow::devices_part(*window)->txtONLINE->text() ==
               workspace::MSG(workspace::msg::kMachinesOnlineOk);
      },
      10000));
  ASSERT_TRUE(
      testsupport::pump_until([&] { return !mainwindow::devices_part(*window)->imgSTATE_PLAY->isHidden(); }, 10000));
  EXPECT_TRUE(mainwindow::load_part(*window)->cmdLOAD->isEnabled());
  EXPECT_EQ(mainwindow::load_part(*window)->lstRENDERED->item(0)->text(),
            workspace::MSG(workspace::msg::kNotRenderedYet));
  shot(QStringLiteral("zeb-setup-overlay-online"));

  // A picture of the running render, taken from the progress bar's turns:
  // the first turn with the bar shown, replaced once by a later one that
  // shows some progress (a fast machine may finish before that).
  bool runningShot = false;
  bool progressShot = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (progressShot || mainwindow::load_part(*window)->labPROG1->isHidden()) return;
    const bool advanced = mainwindow::load_part(*window)->run_flags().progress_percent >= 10;
    if (runningShot && !advanced) return;
    runningShot = true;
    progressShot = advanced;
    EXPECT_FALSE(testsupport::save_window_shot(window.get(), QStringLiteral("zeb-setup-rendering")).isEmpty());
  });
  watch.start(20);
  click(mainwindow::load_part(*window)->cmdREBUILDLABEL);
  watch.stop();

  EXPECT_EQ(asked, QStringList({workspace::MSG(workspace::msg::kRebuildingOverlayImagesTemplate)}));
  EXPECT_EQ(mainwindow::load_part(*window)->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  EXPECT_TRUE(runningShot);
  EXPECT_FALSE(platform::list_folder(labels() + "Example/", "*.png").isEmpty());
  EXPECT_TRUE(QFileInfo::exists(labels() + "Example/tv_descr.used"));
  EXPECT_TRUE(mainwindow::load_part(*window)->labPROG1->isHidden());
  EXPECT_TRUE(mainwindow::load_part(*window)->cmdREBUILDLABEL->isEnabled());
  EXPECT_TRUE(window->btnSETUP->isEnabled());
  // The load summary after the render: the bound machine has no load yet.
  EXPECT_EQ(mainwindow::load_part(*window)->txtDONE->text(), workspace::MSG(workspace::msg::kNotLoaded));
  // The raster step followed the render: the list starts with the render's
  // time stamp and names no failed post-processing.
  ASSERT_GT(mainwindow::load_part(*window)->lstRENDERED->count(), 0);
  EXPECT_TRUE(mainwindow::load_part(*window)->lstRENDERED->item(0)->text().startsWith(
      common::TimeStamp(workspace::owner().state().runs.render.RenderTime)));
  EXPECT_TRUE(workspace::owner().state().runs.render.RenderErrors.is_empty());
  const QString temp = labels() + "Example/temp/";
  for (const char* f : {"temp.image", "temp.bank", "temp.markup"}) EXPECT_TRUE(QFileInfo::exists(temp + f)) << f;
  EXPECT_FALSE(QFileInfo::exists(temp + "temp.ppcat"));  // one programme: no catalogue
  shot(QStringLiteral("zeb-setup-overlay-rendered"));

  // The load: confirmed, nothing rendered again, the machine's banks hold
  // the bank files byte for byte; the link lets go and comes back.
  const QString caption = mainwindow::load_part(*window)->cmdLOAD->text();
  const QDateTime rastered = QFileInfo(temp + "temp.image").lastModified();
  asked.clear();
  // The render let go of the link; it comes back before the load.
  ASSERT_TRUE(testsupport::pump_until([&] { return mainwindow::load_part(*window)->cmdLOAD->isEnabled(); }, 10000));
  click(mainwindow::load_part(*window)->cmdLOAD);
  // Nothing to rebuild: the question speaks of the load alone.
  EXPECT_EQ(asked, QStringList({workspace::MSG(workspace::msg::kLoadingImageIntoMachine)}));
  EXPECT_EQ(QFileInfo(temp + "temp.image").lastModified(), rastered);
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", temp);
  const common::StringList& errors = owner().state().results.ResultErrors;
  EXPECT_EQ(QStringList(errors.begin(), errors.end()), QStringList({""}));
  EXPECT_EQ(schedule_state().tally.LoadsFinished, 1);
  EXPECT_EQ(mainwindow::load_part(*window)->cmdLOAD->text(), caption);
  EXPECT_TRUE(mainwindow::load_part(*window)->labPROG1->isHidden());
  EXPECT_TRUE(window->btnSETUP->isEnabled());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  ASSERT_TRUE(testsupport::pump_until(
      [&] {
        return mainwindow::devices_part(*window)->txtONLINE->text() ==
               workspace::MSG(workspace::msg::kMachinesOnlineOk);
      },
      10000));
  shot(QStringLiteral("zeb-setup-overlay-loaded"));
  sim->stop();
}

TEST_F(WholeProgramTest, EditsAFieldSavesAndRendersWithTheSavedValues) {
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  click(window->btnSELECT);
  ASSERT_EQ(mode(), "frameSELECT");
  // The example overlay: its list field and, after it, its text field.
  const QString folder = labels() + "Example/";
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
  workspace::load_overlay(workspace::owner(), *programRender);
  window->show_overlay_frames(true);
  mainwindow::fields_part(*window)->field_panel_opened(true);
  window->show_overlay_properties();
  testsupport::pump_for(100);
  EXPECT_EQ(mainwindow::fields_part(*window)->labITEM[0]->text(), " 1. Badge");
  EXPECT_EQ(mainwindow::fields_part(*window)->labITEM[1]->text(), " 2. Title line");
  ASSERT_TRUE(mainwindow::fields_part(*window)->lstITEM[0]->isVisible());
  ASSERT_TRUE(mainwindow::fields_part(*window)->cmbITEM[1]->isVisible());
  EXPECT_TRUE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());

  // The badge switched off from the keyboard, a new title typed.
  mainwindow::fields_part(*window)->lstITEM[0]->setFocus();
  testsupport::pump_for(50);
  QTest::keyClick(mainwindow::fields_part(*window)->lstITEM[0], Qt::Key_Down);
  EXPECT_EQ(mainwindow::fields_part(*window)->lstITEM[0]->currentText(), "none");
  click(mainwindow::fields_part(*window)->cmbITEM[1]);
  mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit()->selectAll();
  QTest::keyClicks(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(), "Late news");
  QTest::keyClick(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(),
                  Qt::Key_Return);  // the last field: committed on leaving
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  shot(QStringLiteral("zeb-setup-field-edited"));

  click(mainwindow::fields_part(*window)->cmdSAVEITEMS);
  EXPECT_TRUE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  const QByteArray savedFields = read(folder + "fields.ini");
  EXPECT_TRUE(savedFields.contains("List = BADGE\r\nComment = Badge\r\nSelected = 2\r\n"));
  EXPECT_TRUE(savedFields.contains("Selected = 1\r\nText = Late news\r\nText = Evening news\r\nText = Morning\r\n"));
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains("badge = none\r\n"));
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains("title = Late news\r\n"));
  // The window's save built the product row in the program's pipeline state.
  const auto& products = subsystemStates->pipeline.state().products.ProductFieldTable;
  ASSERT_GE(products.size(), 2u);
  EXPECT_TRUE(QStringList(products[1].Cells.begin(), products[1].Cells.end()).contains("Late news"));

  click(mainwindow::load_part(*window)->cmdREBUILDLABEL);
  EXPECT_EQ(mainwindow::load_part(*window)->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  const QByteArray used = read(folder + "tv_descr.used");
  EXPECT_TRUE(used.contains("badge = none\r\n"));
  EXPECT_TRUE(used.contains("title = Late news\r\n"));
  EXPECT_FALSE(platform::list_folder(folder, "*.png").isEmpty());
  shot(QStringLiteral("zeb-setup-field-saved-rendered"));
}

// The program put together as its entry does it (the program's services,
// here over the test's message boxes, then the main window with every part
// it hosts): the owner hands out the program's services, complete (a
// service left out does not compile), no operation of the hosted parts is
// left at its do-nothing default, and the template wizard's windows have
// the programme editor.
TEST_F(WholeProgramTest, EveryServiceAndHookIsInPlaceOnceTheProgramStarted) {
  static_assert(!std::is_abstract<program::ProgramServices>::value, "the program gives every service");
  static_assert(!std::is_abstract<program::ProgramRender>::value, "the program gives its render");
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  EXPECT_NE(dynamic_cast<program::ProgramServices*>(&workspace::owner().services()), nullptr);
  EXPECT_EQ(&window->render_service(), programRender.get());
  EXPECT_EQ(window->missing_parts().toStdString(), "");
  EXPECT_NE(window->findChild<templates::WindowWizardServices*>(QString(), Qt::FindDirectChildrenOnly), nullptr);
}

// An overlay that was never rendered, opened from the workspace tree, gets
// the times files of its template's graphics: its programme finds its
// frames and the programme editor lists the template's images.
TEST_F(WholeProgramTest, ANeverRenderedOverlayOpenedFromTheTreeGetsItsTimesFiles) {
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  click(window->btnSELECT);
  const QString folder = labels() + "Example/";
  ASSERT_TRUE(platform::list_folder(folder, "*.times").isEmpty());

  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("Example"));
  ASSERT_EQ(owner().state().overlay.OverlayFolder, folder);
  EXPECT_EQ(platform::list_folder(folder, "*.times"), QStringList({"example.times"}));
  const workspace::Programme& programme = owner().state().programmes.Programmes[1];
  ASSERT_EQ(programme.Entries.count(), 1);
  EXPECT_GT(programme.Entries[1].frames.Width, 0);

  QStringList files;
  QStringList entries;
  testsupport::on_next_modal([&](QWidget* editor) {
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->objectName(), "frmPROGRAMME");
    auto* list = testsupport::control<QListWidget>(editor, "lstFILES");
    auto* programmeList = testsupport::control<QListWidget>(editor, "lstPROGR");
    ASSERT_TRUE(list != nullptr && programmeList != nullptr);
    for (int i = 0; i < list->count(); ++i) files << list->item(i)->text();
    for (int i = 0; i < programmeList->count(); ++i) entries << programmeList->item(i)->text();
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(editor, QStringLiteral("zeb-setup-never-rendered-programme")).isEmpty());
    QTest::keyClick(editor, Qt::Key_Escape);
  });
  click(mainwindow::fields_part(*window)->cmdMOVEMENT);
  EXPECT_EQ(files.size(), 1) << qPrintable(files.join('|'));
  ASSERT_FALSE(entries.isEmpty());
  for (const QString& e : entries) EXPECT_FALSE(e.contains(workspace::MSG(workspace::msg::kNotFound))) << qPrintable(e);
}

// A text field without texts, its box left empty where the panel showed
// nothing chosen: the empty text is taken as the field's text 1, chosen,
// and the marker shows the change.
TEST_F(WholeProgramTest, AFieldWithoutTextsLeftEmptyTakesTheEmptyText) {
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  // The first run's example overlay, given a third field without texts.
  const QString fields = labels() + "Example/fields.ini";
  QByteArray bytes = read(fields);
  ASSERT_FALSE(bytes.isEmpty());
  if (!bytes.endsWith("\r\n")) bytes += "\r\n";
  ASSERT_TRUE(write(fields, bytes + "\r\nField = SUBTITLE\r\nComment = Subtitle\r\nSelected = 0\r\n"));
  click(window->btnSELECT);
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("Example"));
  testsupport::pump_for(100);
  mainwindow::FieldsPart& panel = *mainwindow::fields_part(*window);
  ASSERT_TRUE(panel.cmbITEM[2]->isVisible());
  EXPECT_EQ(panel.labITEM[2]->text(), " 3. Subtitle");
  EXPECT_EQ(panel.cmbITEM[2]->currentText(), "");
  EXPECT_TRUE(panel.imgUPDATE_SETTINGS->isHidden());
  window->activateWindow();
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isActiveWindow(); }, 10000));
  click(panel.cmbITEM[2]);
  ASSERT_TRUE(testsupport::pump_until([&] { return panel.cmbITEM[2]->lineEdit()->hasFocus(); }, 5000));
  click(panel.cmbITEM[1]);  // the box is left for another row's
  ASSERT_TRUE(testsupport::pump_until([&] { return panel.cmbITEM[1]->lineEdit()->hasFocus(); }, 5000));
  EXPECT_FALSE(panel.imgUPDATE_SETTINGS->isHidden());
  const workspace::OverlayField& subtitle = owner().state().fields.OverlayFields[3];
  ASSERT_EQ(subtitle.Texts.upper_bound(), 1);
  EXPECT_EQ(subtitle.Texts[1], "");
  EXPECT_EQ(subtitle.Selected, 1);
  EXPECT_EQ(owner().state().fields.OverlayFields[2].Selected, 1);  // the title keeps its text
  shot(QStringLiteral("zeb-setup-empty-field-left"));
}

// The title's box: an entry picked from its drop-down is chosen as it
// stands; the same text typed over it is a new text, added at the top and
// chosen, with the held one kept below.
TEST_F(WholeProgramTest, APickedTextIsChosenAndTheSameTextTypedIsAddedOnTop) {
  ASSERT_NO_FATAL_FAILURE(open_example_overlay());
  mainwindow::FieldsPart& panel = *mainwindow::fields_part(*window);
  QComboBox* title = panel.cmbITEM[1];  // the last field
  ASSERT_TRUE(title->isVisible());
  ASSERT_EQ(title->count(), 2);
  EXPECT_EQ(title->currentText(), "Evening news");
  window->activateWindow();
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isActiveWindow(); }, 10000));
  click(title);
  ASSERT_TRUE(testsupport::pump_until([&] { return title->lineEdit()->hasFocus(); }, 5000));

  // "Morning" picked with the mouse from the drop-down, the box left for
  // the Save button.
  title->showPopup();
  ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
  QAbstractItemView* view = title->view();
  const QRect morning = view->visualRect(view->model()->index(1, 0));
  ASSERT_TRUE(morning.isValid());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, morning.center());
  ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() == nullptr; }, 5000));
  EXPECT_EQ(title->currentText(), "Morning");
  click(panel.cmdSAVEITEMS);
  EXPECT_TRUE(panel.imgUPDATE_SETTINGS->isHidden());
  const QString fields = labels() + "Example/fields.ini";
  EXPECT_TRUE(read(fields).contains("Selected = 2\r\nText = Evening news\r\nText = Morning\r\n"))
      << read(fields).toStdString();

  // The same text typed over it and confirmed with Enter.
  click(title);
  ASSERT_TRUE(testsupport::pump_until([&] { return title->lineEdit()->hasFocus(); }, 5000));
  title->lineEdit()->selectAll();
  QTest::keyClicks(title->lineEdit(), "Morning");
  QTest::keyClick(title->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(panel.imgUPDATE_SETTINGS->isHidden());
  const workspace::OverlayField& field = owner().state().fields.OverlayFields[2];
  ASSERT_EQ(field.Texts.upper_bound(), 3);
  EXPECT_EQ(field.Texts[1], "Morning");
  EXPECT_EQ(field.Texts[2], "Evening news");
  EXPECT_EQ(field.Texts[3], "Morning");
  EXPECT_EQ(field.Selected, 1);
  shot(QStringLiteral("zeb-setup-held-text-typed"));
  click(panel.cmdSAVEITEMS);
  EXPECT_TRUE(read(fields).contains("Selected = 1\r\nText = Morning\r\nText = Evening news\r\nText = Morning\r\n"))
      << read(fields).toStdString();
}

// A text typed into the last field and confirmed with Enter is taken: the
// marker shows, and closing the window asks before the text is lost.
TEST_F(WholeProgramTest, EnterTakesTheLastFieldsTextAndClosingAsksFirst) {
  ASSERT_NO_FATAL_FAILURE(open_example_overlay());
  ASSERT_TRUE(mainwindow::fields_part(*window)->cmbITEM[1]->isVisible());  // the last field
  EXPECT_TRUE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  click(mainwindow::fields_part(*window)->cmbITEM[1]);
  mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit()->selectAll();
  QTest::keyClicks(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(), "Weather at six");
  QTest::keyClick(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  EXPECT_EQ(owner().state().fields.OverlayFields[2].Texts[1], "Weather at six");
  shot(QStringLiteral("zeb-setup-last-field-entered"));

  // The list field's drop-down: its highlighted entry reads dark on light
  // or light on dark, never white on the row's pale yellow.
  click(mainwindow::fields_part(*window)->lstITEM[0]);
  ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() != nullptr; }, 5000));
  auto* view = mainwindow::fields_part(*window)->lstITEM[0]->view();
  QTest::keyClick(view, Qt::Key_Down);
  testsupport::pump_for(150);
  EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-field-drop-down")).isEmpty());
  const QImage popup = view->viewport()->grab().toImage();
  const QRect row = view->visualRect(view->currentIndex());
  ASSERT_TRUE(row.isValid());
  // The entry's background beside its text.
  const double scale = popup.width() / double(view->viewport()->width());
  const QColor highlight = popup.pixelColor(qRound((row.left() + 2) * scale), qRound(row.center().y() * scale));
  const QColor text = view->palette().color(QPalette::HighlightedText);
  EXPECT_GT(std::abs(qGray(highlight.rgb()) - qGray(text.rgb())), 100)
      << qPrintable(highlight.name()) << " behind " << qPrintable(text.name());
  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(testsupport::pump_until([] { return QApplication::activePopupWidget() == nullptr; }, 5000));

  // Closing asks; Cancel keeps the window and the text.
  answer = workspace::Answer::kCancel;
  asked.clear();
  EXPECT_FALSE(window->close());
  EXPECT_EQ(asked, QStringList({workspace::MSG(workspace::msg::kChangedButNotSaved)}));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(ended, 0);
  click(mainwindow::fields_part(*window)->cmdSAVEITEMS);
  EXPECT_TRUE(read(labels() + "Example/fields.ini").contains("Text = Weather at six\r\n"));
  asked.clear();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_EQ(ended, 1);
}

// On a fresh home the built program shows its first-run window before the
// main window, drawn with its text, and the window closes by itself once
// the example is copied in.
TEST_F(ChildProgramTest, OnAFreshHomeTheFirstRunWindowShowsBeforeTheMainWindow) {
  xwindows::OtherWindows display;
  QProcess program;
  run(program, {});
  const QString title = QStringLiteral("Preparing...");
  QScreen* screen = QGuiApplication::primaryScreen();
  ASSERT_TRUE(testsupport::pump_until([&] { return display.find(title) != 0; }, 30000));
  // An X window not yet drawn is black; the window's face is not. Only the
  // window itself is grabbed: it shows for about a fifth of a second.
  const xcb_window_t preparing = display.find(title);
  const auto drawn = [screen, preparing] {
    const QImage image = screen->grabWindow(preparing).toImage();
    for (int y = 0; y < image.height(); y += 4)
      for (int x = 0; x < image.width(); x += 4)
        if (image.pixelColor(x, y) != QColor(Qt::black)) return true;
    return false;
  };
  // Drawn before the copy: the window is seen while the example is not in yet.
  ASSERT_TRUE(testsupport::pump_until(drawn, 30000));
  EXPECT_NE(display.find(title), 0u);
  EXPECT_FALSE(QFileInfo::exists(workspace_root() + "001/LABELS/Example/programme.ini"));
  EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-fresh-home-first-run")).isEmpty());
  EXPECT_TRUE(testsupport::pump_until(
      [&] {
        return display.find(title) == 0 && QFileInfo::exists(workspace_root() + "001/LABELS/Example/programme.ini");
      },
      30000));
  EXPECT_TRUE(testsupport::pump_until(
      [&] { return screen->grabWindow(0, 0, 0, 200, 60).toImage().pixelColor(100, 30) != QColor(Qt::black); }, 30000));
  EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-fresh-home-main-window")).isEmpty());
  program.terminate();
  program.waitForFinished(10000);
}

// The built program on the test's display: its window appears, the first
// run fills the workspace; a machine-list run shows the machine wizard and
// ends once it is closed.
TEST_F(ChildProgramTest, ZebSetupRunsOnTheDisplayAndEndsByItsMachineListRun) {
  QProcess program;
  run(program, {});
  QScreen* screen = QGuiApplication::primaryScreen();
  const bool drawn = testsupport::pump_until(
      [&] {
        // Xvfb's root is black; the window's mode band is not.
        const QImage image = screen->grabWindow(0, 0, 0, 200, 60).toImage();
        return image.pixelColor(100, 30) != QColor(Qt::black) &&
               QFileInfo::exists(workspace_root() + "001/LABELS/Example/programme.ini");
      },
      30000);
  EXPECT_TRUE(drawn);
  EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-child-program")).isEmpty());
  EXPECT_EQ(program.state(), QProcess::Running);
  program.terminate();
  program.waitForFinished(10000);

  // A workspace left by a program that was stopped holds no start-up
  // settings, so its next start would ask about the first run: a fresh one.
  QDir(home.path()).removeRecursively();
  QDir().mkpath(home.path());
  // The run opens the machine wizard on the machine list; the operator
  // closes it.
  QProcess conversion;
  run(conversion, {QStringLiteral("/m:stub")});
  xwindows::OtherWindows display;
  xcb_window_t wizard = 0;
  EXPECT_TRUE(
      testsupport::pump_until([&] { return (wizard = display.find(QStringLiteral("Machine Wizard"))) != 0; }, 30000));
  if (wizard != 0) {
    testsupport::pump_for(300);
    EXPECT_FALSE(testsupport::save_screen_shot(QStringLiteral("zeb-setup-machine-list-run")).isEmpty());
    EXPECT_EQ(conversion.state(), QProcess::Running);  // the wizard is modal
    EXPECT_TRUE(display.close_until_gone(wizard, 30000, [](int ms) { testsupport::pump_for(ms); }));
  }
  ASSERT_TRUE(testsupport::pump_until([&] { return conversion.state() == QProcess::NotRunning; }, 30000));
  EXPECT_EQ(conversion.exitCode(), 0);
  EXPECT_TRUE(QFileInfo::exists(workspace_root() + "001/LABELS/machines.ini"));
  EXPECT_TRUE(QFileInfo::exists(workspace_root() + "KX-Labels_startup.ini"));
}

}  // namespace
