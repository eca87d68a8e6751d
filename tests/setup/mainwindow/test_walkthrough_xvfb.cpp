// A newcomer's first overlay in one run of the whole program under a real X
// server (the test's own Xvfb), driven with the mouse and the keyboard: the
// first run fills a fresh workspace; the machine wizard finds a simulated
// machine on loopback and adds it; "+" makes an overlay from the example
// template; the overlay is bound to the machine, its title field filled and
// saved, rendered and loaded into the machine; the Scheduling mode gets a
// playlist and an event holding the overlay, which is fired and loads it
// again. A screenshot of each step goes to the build folder's "screenshots"
// as walkthrough-N-....png (the README's walkthrough shows some of them).

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "platform/names.h"
#include "platform/process.h"
#include "setup/devices/widgets/frm_machine_wizard.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/frm_bind_overlay.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/scheduling_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/pipeline/render_command.h"
#include "setup/schedule/widgets/scheduling_frames.h"
#include "setup/schedule/widgets/scheduling_panel.h"
#include "setup/templates/widgets/frm_add_overlay.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/operator_input.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::MSG;
namespace msg = workspace::msg;
using workspace::owner;

using mainwindow_test::click;
using mainwindow_test::on_modal;
using mainwindow_test::shot;

// Text typed into a line box, replacing what it held.
void type(QLineEdit* box, const QString& text) {
  ASSERT_NE(box, nullptr);
  box->setFocus();
  box->selectAll();
  QTest::keyClick(box, Qt::Key_Delete);
  QTest::keyClicks(box, text);
}

// The entry of a list box with this text, clicked; false when there is none.
bool click_entry(QListWidget* list, const QString& text) {
  const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchStartsWith);
  if (found.isEmpty()) return false;
  list->scrollToItem(found.front());
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(found.front()).center());
  return true;
}

class WalkthroughTest : public mainwindow_test::MainWindowTest {};

TEST_F(WalkthroughTest, ANewcomerMakesAnOverlayFromTheExampleFillsRendersLoadsAndSchedulesIt) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-100");
  ASSERT_NE(sim, nullptr);
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");

  // 1. The first start on a fresh workspace copies the example data in and
  // opens Setup & About, as no machine is defined yet.
  bool firstRunShown = false;
  on_modal(
      "frmPREPARING", [](QWidget*) {}, firstRunShown);  // it closes itself once the data is in
  window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
  EXPECT_TRUE(firstRunShown);
  ASSERT_TRUE(QFileInfo::exists(root() + "_Templates_/Example/example.psd"));
  ASSERT_EQ(mode(), "frameSETUP");
  shot(window.get(), "walkthrough-1-setup-and-about");

  // 2. "Manage Machines...": the wizard scans the address and adds the
  // machine it found. (The simulated machine listens on a port of its own,
  // which the workspace's device port is set to.)
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.DevicePort = sim->port(); });
  bool wizardShown = false;
  QStringList found;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        auto* wizard = dynamic_cast<devices::frmMACHINE_WIZARD*>(modal);
        ASSERT_NE(wizard, nullptr);
        const auto get = [&](const char* key) { return wizard->binding().get<QWidget>(QString::fromLatin1(key)); };
        click(get("cmdADD_NEW_MACHINE"));
        type(qobject_cast<QLineEdit*>(get("txtLOOKUP1")), "127.0.0.2");
        shot(modal, "walkthrough-2-machine-wizard-address");
        click(get("cmdNEXT_ADD"));
        click(get("selLAN_FAST"));
        click(get("cmdNEXT20"));  // returns when the scan has ended
        auto* list = qobject_cast<QListWidget*>(get("lstFOUND"));
        for (int i = 0; list != nullptr && i < list->count(); ++i) found << list->item(i)->text();
        shot(modal, "walkthrough-3-machine-wizard-found");
        click(get("cmdADD_FOUND"));
        shot(modal, "walkthrough-4-machine-wizard-added");
        click(get("cmdCLOSE"));
      },
      wizardShown);
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(wizardShown);
  EXPECT_EQ(found, QStringList({"127.0.0.2:  KX-100"}));
  ASSERT_EQ(owner().state().machines.KXmachs.count(), 1);
  const QString machine = owner().state().machines.KXmachs[1].Machine;
  EXPECT_TRUE(read(labels() + "machines.ini").contains(QStringLiteral("127.0.0.2:%1").arg(sim->port()).toLatin1()));

  // 3. "Overlays", then "+": the example template picked, the overlay
  // named, "CREATE".
  click(window->btnSELECT);
  ASSERT_EQ(mode(), "frameSELECT");
  bool addShown = false;
  on_modal(
      "frmADD_OVERLAY",
      [&](QWidget* modal) {
        auto* dialog = dynamic_cast<templates::frmADD_OVERLAY*>(modal);
        ASSERT_NE(dialog, nullptr);
        const QList<QTreeWidgetItem*> items =
            dialog->TreeView1->findItems("Example", Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(dialog->TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                          dialog->TreeView1->visualItemRect(items.front()).center());
        EXPECT_TRUE(dialog->txtTEMPLDESCR->toPlainText().startsWith("Example lower third: "));
        // The proposed name waits selected in its box: typed over at once.
        ASSERT_TRUE(testsupport::pump_until([&] { return QApplication::focusWidget() == dialog->txtNAME; }, 5000));
        EXPECT_EQ(dialog->txtNAME->selectedText(), dialog->txtNAME->text());
        QTest::keyClicks(QApplication::focusWidget(), "Evening news");
        EXPECT_EQ(dialog->txtNAME->text(), "Evening news");
        type(dialog->txtDESCR, "Lower third of the evening news");
        EXPECT_TRUE(dialog->cmdOK->isEnabled());
        shot(modal, "walkthrough-5-add-overlay");
        click(dialog->cmdOK);
      },
      addShown);
  click(mainwindow::new_overlay_part(*window)->cmdADD_ITEM);
  ASSERT_TRUE(addShown);
  const QString folder = labels() + "Evening news/";
  for (const char* file : {"programme.ini", "fields.ini", "tv_descr.ini"})
    EXPECT_TRUE(QFileInfo::exists(folder + file)) << file;
  // The new overlay is the tree's current node and is open.
  EXPECT_EQ(mainwindow::tree_part(*window)->current_node_path(), "Evening news");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, folder);
  shot(window.get(), "walkthrough-6-new-overlay");

  // 4. "Bind": the machine among the bound ones (the only machine of the
  // workspace already is, for the open overlay), "OK" writes the binding.
  bool bindShown = false;
  on_modal(
      "frmBIND_OVERLAY",
      [&](QWidget* modal) {
        auto* dialog = dynamic_cast<mainwindow::frmBIND_OVERLAY*>(modal);
        ASSERT_NE(dialog, nullptr);
        if (click_entry(dialog->lstMACHINES, machine + " - ")) click(dialog->cmdBIND);
        EXPECT_EQ(dialog->lstMACHINES->count(), 0);
        ASSERT_EQ(dialog->lstBOUND->count(), 1);
        EXPECT_TRUE(dialog->lstBOUND->item(0)->text().startsWith(machine + " - "));
        shot(modal, "walkthrough-7-bind");
        click(dialog->cmdOK);
      },
      bindShown);
  click(mainwindow::fields_part(*window)->cmdBIND);
  ASSERT_TRUE(bindShown);
  ASSERT_EQ(owner().state().machines.BoundMachines.count(), 1);
  EXPECT_TRUE(read(folder + "bind.ini").contains(("Machine = " + machine).toUtf8()));

  // 5. The title typed into the TITLE field, "Save Overlay settings".
  ASSERT_TRUE(mainwindow::fields_part(*window)->cmbITEM[1]->isVisible());
  EXPECT_EQ(mainwindow::fields_part(*window)->labITEM[1]->text(), " 2. Title line");
  EXPECT_EQ(mainwindow::fields_part(*window)->cmbITEM[1]->currentText(), "Evening news");
  click(mainwindow::fields_part(*window)->cmbITEM[1]);
  mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit()->selectAll();
  QTest::keyClicks(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(), "Weather at six");
  QTest::keyClick(mainwindow::fields_part(*window)->cmbITEM[1]->lineEdit(), Qt::Key_Return);
  EXPECT_FALSE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  shot(window.get(), "walkthrough-8-title-typed");
  click(mainwindow::fields_part(*window)->cmdSAVEITEMS);
  EXPECT_TRUE(mainwindow::fields_part(*window)->imgUPDATE_SETTINGS->isHidden());
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains("title = Weather at six\r\n"));

  // 6. "Render now": KX-Pictor draws the title; the rendered list fills.
  click(mainwindow::load_part(*window)->cmdREBUILDLABEL);
  ASSERT_EQ(mainwindow::load_part(*window)->render_command().last_outcome(), pipeline::RenderOutcome::kRendered);
  EXPECT_TRUE(read(folder + "tv_descr.used").contains("title = Weather at six\r\n"));
  EXPECT_FALSE(platform::list_folder(folder, "*.png").isEmpty());
  ASSERT_GT(mainwindow::load_part(*window)->lstRENDERED->count(), 0);
  shot(window.get(), "walkthrough-9-rendered");

  // 7. "Load Overlay to Machine" once the machine is online: the machine's
  // banks hold the overlay's bank files.
  ASSERT_TRUE(testsupport::pump_until([&] { return mainwindow::load_part(*window)->cmdLOAD->isEnabled(); }, 15000));
  asked.clear();
  click(mainwindow::load_part(*window)->cmdLOAD);
  // Right after the render nothing is rebuilt: the question is the load's.
  EXPECT_EQ(asked, QStringList({MSG(msg::kLoadingImageIntoMachine)}));
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", folder + "temp/");
  EXPECT_EQ(schedule_state().tally.LoadsFinished, 1);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return mainwindow::devices_part(*window)->txtONLINE->text() == MSG(msg::kMachinesOnlineOk); }, 10000));
  shot(window.get(), "walkthrough-10-loaded");

  // 8. "Scheduling": a playlist, an event in it holding the overlay (the
  // tree's current node), saved and fired by hand.
  schedule::SchedulingPanel* panel = mainwindow::scheduling_panel(*window);
  ASSERT_NE(panel, nullptr);
  click(window->btnBATCH);
  ASSERT_EQ(mode(), "frameBATCH");
  window->Timer_time_Timer();
  const auto name = [&](QWidget* button, const QString& text) {
    bool named = false;
    testsupport::on_next_modal([&](QWidget* modal) {
      ASSERT_NE(modal, nullptr);
      ASSERT_EQ(modal->objectName(), "frmINPUTBOX");
      type(modal->findChild<QLineEdit*>(QStringLiteral("txtINPUT")), text);
      click(modal->findChild<QPushButton*>(QStringLiteral("cmdOK")));
      named = true;
    });
    click(button);
    EXPECT_TRUE(named) << text.toStdString();
  };
  name(panel->cmdADD_PL, "Weekdays");
  name(panel->frameEVENT->cmdADD_EV, "Six o'clock");
  EXPECT_EQ(panel->frameEVENT->lstEVENTS->currentText(), "Six o'clock");
  schedule::EventPropertiesFrame* prop = panel->frameEVENT->frameEVENT_PROP;
  click(prop->cmdADD_OVERLAY_EV);
  ASSERT_EQ(prop->lstOVERLAYS_EV->count(), 1);
  EXPECT_TRUE(prop->lstOVERLAYS_EV->item(0)->text().endsWith("Evening news"));
  EXPECT_FALSE(prop->lstOVERLAYS_EV->item(0)->text().contains(MSG(msg::kNotFound)));  // bound to a machine
  click(prop->cmdSAVE_EV);
  EXPECT_TRUE(prop->imgUPDATE_EV->isHidden());
  EXPECT_TRUE(read(owner().state().settings.PlaylistsFolder + "Weekdays/Six o'clock.KXeve").contains("Evening news"));
  shot(window.get(), "walkthrough-11-event-saved");

  // The uploads the machine was asked for so far.
  const auto uploads = [&] {
    int n = 0;
    for (const kxsim::Request& r : sim->requests("127.0.0.2")) n += r.text.compare(0, 5, "#LDIM") == 0;
    return n;
  };
  const int uploadsBefore = uploads();
  ASSERT_GT(uploadsBefore, 0);
  schedule::EventLogArea* log = panel->log;
  click(log->cmdEVENT_PLAY);
  EXPECT_EQ(log->cmdEVENT_PLAY->text(), MSG(msg::kStopFiringEvent));
  ASSERT_TRUE(testsupport::pump_until([&] { return !schedule_state().PlannerRunning; }, 120000));
  EXPECT_EQ(schedule_state().tally.LoadsFinished, 1);  // the event's own run
  EXPECT_EQ(schedule_state().tally.LoadErrors, 0);
  EXPECT_GT(uploads(), uploadsBefore);  // loaded again
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", folder + "temp/");
  ASSERT_GE(log->lstEVENT_LOG->count(), 2);
  EXPECT_TRUE(log->lstEVENT_LOG->item(log->lstEVENT_LOG->count() - 1)->text().endsWith(MSG(msg::kDoneNoErrors)));
  shot(window.get(), "walkthrough-12-event-fired");

  // Nothing left unsaved: the window closes without a question.
  asked.clear();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
  sim->stop();
}

}  // namespace
