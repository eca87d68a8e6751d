// The Quillo frame on the main window (offscreen): shown and arranged in
// the Quillo mode only, its light after a confirmed and an abandoned
// press, locked with the main controls during a run, and the window's
// auto-repeat on Timer_autorepeat, which the Scheduling mode's arrows share.

#include <QAbstractButton>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "setup/forms/widgets/auto_repeat.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/quillo_part.h"
#include "setup/mainwindow/widgets/scheduling_part.h"
#include "setup/schedule/widgets/scheduling_frames.h"
#include "setup/schedule/widgets/scheduling_panel.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/support/caption_fit.h"
#include "tests/support/current_owner.h"

namespace {

using devices::QuilloLight;
using workspace::owner;

class QuilloWindowTest : public mainwindow_test::MainWindowTest {
 protected:
  // The window with its Quillo part, started with the command line given.
  void start_with(const QString& arguments) {
    write_machine_list();
    restart(arguments);
    window =
        program::open_main_window(*stateOwner, *subsystemStates, *programRender,
                                  [this](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems) {
                                    mainwindow::MainParts parts = fakes.parts();
                                    // The field panel's widgets, beside which the Quillo layout sets the
                                    // load frame's.
                                    new mainwindow::FieldsPart(w, w.state_owner(), subsystems.programmeEditor,
                                                               subsystems.pipeline, w.render_service());
                                    new mainwindow::QuilloPart(w, subsystems.devices, fakes,
                                                               *mainwindow_test::add_load_part(w, subsystems, parts));
                                    return parts;
                                  });
    ASSERT_NE(window, nullptr);
    part = mainwindow::quillo_part(*window);
    ASSERT_NE(part, nullptr);
    window->show_overlay_frames(true);
  }
  // Every control of the load frame that can show at once.
  void show_all_load_controls() {
    for (QWidget* w : {static_cast<QWidget*>(mainwindow::load_part(*window)->labUSED),
                       static_cast<QWidget*>(mainwindow::load_part(*window)->chkTOFAILED)})
      w->show();
    mainwindow::load_part(*window)->show_progress(true);
    mainwindow::load_part(*window)->set_progress(100);
    // The load summary at its longest: two lines.
    mainwindow::load_part(*window)->txtDONE->setText(workspace::MSG(workspace::msg::kLoadedAll).replace('$', "12"));
  }

  mainwindow::QuilloPart* part = nullptr;
};

TEST_F(QuilloWindowTest, TheFrameShowsInTheQuilloModeAndNothingInTheLoadFrameOverlaps) {
  start_with(QStringLiteral("/qu"));
  ASSERT_TRUE(owner().state().options.QuilloMode);
  show_all_load_controls();
  EXPECT_FALSE(mainwindow::load_part(*window)->frameQUILLO->isHidden());
  EXPECT_EQ(part->cmdQUILLO->text(), "&Auto configuring...");
  EXPECT_EQ(part->cmdQUILLO->toolTip(), "Consider ALT+A keyboard shortcut to run this.");
  EXPECT_EQ(part->chkQUILLO_LOAD->text(), "...and loading");
  EXPECT_EQ(part->chkQUILLO_LOAD->toolTip(), "After configured, the device will be loaded with the current overlay.");
  EXPECT_EQ(part->labQUILLO->text(), "Quillo mode");
  EXPECT_EQ(part->labQUILLO->toolTip(),
            "Quillo mode enables quick configuring and loading of the ZEB devices, in batch.");
  EXPECT_FALSE(part->chkQUILLO_LOAD->isChecked());

  // cmdLOAD under the frame, as high as cmdSAVEITEMS.
  const QRect frame = mainwindow::load_part(*window)->frameQUILLO->geometry();
  EXPECT_EQ(mainwindow::load_part(*window)->cmdLOAD->y(), frame.y() + frame.height());
  EXPECT_EQ(mainwindow::load_part(*window)->cmdLOAD->height(),
            mainwindow::fields_part(*window)->cmdSAVEITEMS->height());
  EXPECT_EQ(mainwindow::load_part(*window)->cmdLOAD->x(), 180 / forms::kTwipsPerPixel);

  // Each shown control of the load frame (and of the Quillo frame) lies
  // inside its frame, clear of the others, its caption whole.
  EXPECT_EQ(testsupport::clipped_captions(mainwindow::load_part(*window)->frameLOAD).join(" | ").toStdString(), "");
  for (QWidget* box : {static_cast<QWidget*>(mainwindow::load_part(*window)->frameLOAD),
                       static_cast<QWidget*>(mainwindow::load_part(*window)->frameQUILLO)}) {
    QList<QWidget*> shown;
    for (QWidget* c : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
      if (!c->isHidden() && c != mainwindow::load_part(*window)->linePROGBAR1) shown << c;
    }
    ASSERT_GE(shown.size(), 4) << qPrintable(box->objectName());
    for (int i = 0; i < shown.size(); ++i) {
      const QString name = shown[i]->objectName();
      EXPECT_TRUE(box->rect().contains(shown[i]->geometry())) << qPrintable(name);
      for (int j = i + 1; j < shown.size(); ++j) {
        EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
            << qPrintable(name) << " and " << qPrintable(shown[j]->objectName());
      }
    }
  }
}

TEST_F(QuilloWindowTest, TheLightTellsHowThePressWentAndTheFrameLocksDuringARun) {
  start_with(QStringLiteral("/qu"));
  write(labels() + "Example/bind.ini",
        workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = studio"}));
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
    w.machines.BoundMachines.clear();
    w.machines.BoundMachines.append(1);
  });
  subsystemStates->devices.change(
      [](devices::DevicesState& d) { d.LastAddressed.Address = QStringLiteral("127.0.0.9"); });
  owner().change(workspace::Aspect::kQuillo, [&](workspace::Workspace& w) {
    w.quillo.HdcpIn = QStringLiteral("#Y 0,105,1,0");  // what the first device's set-up recorded
  });
  EXPECT_FALSE(part->light_shown());

  struct Case {
    const char* what;
    bool confirmed;
    QuilloLight light;
  };
  const Case cases[] = {{"confirmed", true, QuilloLight::kGreen},
                        {"left without confirming", false, QuilloLight::kRed}};
  for (const Case& c : cases) {
    QuilloLight whileOpen = QuilloLight::kGreen;
    QString address;
    bool replay = false;
    fakes.openSetupMachine = [&] {
      whileOpen = part->light();
      address = subsystemStates->devices.state().readout.Address;
      replay = subsystemStates->devices.state().QuilloBatch;
      return c.confirmed;
    };
    QTest::mouseClick(part->cmdQUILLO, Qt::LeftButton);
    EXPECT_EQ(whileOpen, QuilloLight::kYellow) << c.what;
    EXPECT_TRUE(replay) << c.what;
    EXPECT_EQ(address, "127.0.0.1") << c.what;  // the bound machine, not the last addressed one
    EXPECT_EQ(part->light(), c.light) << c.what;
    EXPECT_FALSE(subsystemStates->devices.state().QuilloBatch) << c.what;
    EXPECT_FALSE(owner().state().options.QuilloBatchRunning) << c.what;
  }

  // During a run the frame is locked with the main controls, and a press
  // that still arrives (the handler called directly) does nothing.
  int opened = 0;
  fakes.openSetupMachine = [&] { return ++opened > 0; };
  window->enable_main_controls(false);
  EXPECT_FALSE(part->cmdQUILLO->isEnabled());
  mainwindow::load_part(*window)->run_flags().load_run_active = true;
  EXPECT_FALSE(part->cmdQUILLO_Click());
  EXPECT_EQ(opened, 0);
  mainwindow::load_part(*window)->run_flags().load_run_active = false;
  window->enable_main_controls(true);
  EXPECT_TRUE(part->cmdQUILLO->isEnabled());
  EXPECT_TRUE(part->cmdQUILLO_Click());
  EXPECT_EQ(opened, 1);
}

TEST_F(QuilloWindowTest, AHeldButtonRepeatsOnTheWindowsTimer) {
  start_with(QString());
  // Outside the Quillo mode the frame stays hidden and cmdLOAD where it was.
  EXPECT_TRUE(mainwindow::load_part(*window)->frameQUILLO->isHidden());
  EXPECT_EQ(mainwindow::load_part(*window)->cmdLOAD->geometry(), QRect(12, 134, 236, 38));
  QPushButton arrow(window.get());
  int steps = 0;
  ASSERT_EQ(mainwindow::main_auto_repeat(*window), &part->auto_repeat());
  part->auto_repeat().attach(&arrow, [&] { ++steps; });
  QTimer* timer = window->Timer_autorepeat;

  QTest::mousePress(&arrow, Qt::LeftButton);
  EXPECT_EQ(steps, 1);  // at once
  EXPECT_TRUE(timer->isActive());
  EXPECT_EQ(timer->interval(), forms::kRepeatFirstMs);
  part->auto_repeat().tick();  // the timer's first tick
  EXPECT_EQ(steps, 2);
  EXPECT_EQ(timer->interval(), forms::kRepeatNextMs);
  part->auto_repeat().tick();
  EXPECT_EQ(steps, 3);
  QTest::mouseRelease(&arrow, Qt::LeftButton);
  EXPECT_FALSE(timer->isActive());

  // A short click: one step.
  QTest::mouseClick(&arrow, Qt::LeftButton);
  EXPECT_EQ(steps, 4);
  EXPECT_FALSE(timer->isActive());
}

// The Scheduling mode's gap arrows repeat on the window's one auto-repeat,
// also when the Scheduling part is put in place before the Quillo part: a
// held arrow runs Timer_autorepeat, and no second repeat would step it again.
TEST_F(QuilloWindowTest, TheGapArrowsRepeatOnTheWindowsOneAutoRepeat) {
  write_machine_list();
  restart(QString());
  ASSERT_TRUE(MainWindowTest::start_with([](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems,
                                            mainwindow::MainParts& parts) {
    mainwindow::LoadPart* load = mainwindow_test::add_load_part(w, subsystems, parts);
    parts.scheduling =
        new mainwindow::SchedulingPart(w, w.state_owner(), subsystems.schedule, nullptr, *parts.tree, *parts.fields);
    new mainwindow::QuilloPart(w, subsystems.devices, *parts.devices, *load);
  }));
  schedule::SchedulingPanel* panel = mainwindow::scheduling_panel(*window);
  ASSERT_NE(panel, nullptr);
  forms::AutoRepeat* repeat = mainwindow::main_auto_repeat(*window);
  ASSERT_NE(repeat, nullptr);
  EXPECT_EQ(panel->gap_arrows_repeat(), repeat);
  EXPECT_EQ(window->findChild<QObject*>("gapArrowsRepeat"), nullptr);  // the panel's own has gone

  QTimer* timer = window->Timer_autorepeat;
  const schedule::ScheduleFrame* f = panel->frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  for (QToolButton* arrow : {f->cmdGAP_UP, f->cmdGAP_DN}) {
    SCOPED_TRACE(arrow->objectName().toStdString());
    arrow->setEnabled(true);
    QTest::mousePress(arrow, Qt::LeftButton);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), forms::kRepeatFirstMs);
    repeat->tick();
    EXPECT_EQ(timer->interval(), forms::kRepeatNextMs);
    QTest::mouseRelease(arrow, Qt::LeftButton);
    EXPECT_FALSE(timer->isActive());
  }
}

}  // namespace
