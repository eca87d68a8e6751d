// The Scheduling mode in the whole program under a real X server (the
// test's own Xvfb): ZEB-Setup on a fresh workspace with the first run's
// example overlay bound to a simulated machine. The operator makes a
// playlist and an event holding the overlay with the mouse and the
// keyboard, fires the event, which renders the overlay and loads it into
// the machine through the load part's job chain on the window's timers,
// stops a second run while its load is under way, schedules the event and
// switches scheduled execution on and off; a looping event's gap is stepped
// with the arrows beside its box. Screenshots go to the build folder's
// "screenshots".

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/strings.h"
#include "platform/process.h"
#include "setup/devices/online_link.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/scheduling_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/schedule/event_table.h"
#include "setup/schedule/retry_event.h"
#include "setup/schedule/scheduling.h"
#include "setup/schedule/widgets/scheduling_frames.h"
#include "setup/schedule/widgets/scheduling_panel.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/setup/mainwindow/playing_machine.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::MSG;
namespace msg = workspace::msg;
using workspace::owner;

class SchedulingProgramTest : public mainwindow_test::MainWindowTest {
 protected:
  static void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->isVisible()) << w->objectName().toStdString();
    ASSERT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
  }
  // The click opens frmINPUTBOX; the text is typed into it and confirmed.
  static void click_and_name(QWidget* button, const QString& name) {
    bool answered = false;
    testsupport::on_next_modal([&](QWidget* modal) {
      ASSERT_NE(modal, nullptr);
      ASSERT_EQ(modal->objectName(), "frmINPUTBOX");
      auto* box = modal->findChild<QLineEdit*>(QStringLiteral("txtINPUT"));
      ASSERT_NE(box, nullptr);
      box->selectAll();
      QTest::keyClicks(box, name);
      click(modal->findChild<QPushButton*>(QStringLiteral("cmdOK")));
      answered = true;
    });
    click(button);
    EXPECT_TRUE(answered) << name.toStdString();
  }
  void shot(const QString& name) {
    testsupport::pump_for(150);
    EXPECT_FALSE(testsupport::save_window_shot(window.get(), name).isEmpty()) << qPrintable(name);
  }
  // The log lines without their time stamps.
  QStringList log_texts() const {
    QStringList out;
    for (int i = 0; i < log->lstEVENT_LOG->count(); ++i) out << log->lstEVENT_LOG->item(i)->text().mid(20);
    return out;
  }
  bool running() const { return schedule_state().PlannerRunning; }
  // The whole program, shown, with its scheduling panel.
  void start_program() {
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender, program::make_main_parts);
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(testsupport::pump_until([&] { return window->isVisible(); }, 10000));
    panel = mainwindow::scheduling_panel(*window);
    ASSERT_NE(panel, nullptr);
    log = panel->log;
  }
  // The one machine of the workspace, bound to the example overlay; the
  // batch runner of the build.
  void bind_example_to(const kxsim::Simulator& sim) {
    write(labels() + "machines.ini",
          workspace_test::crlf({";machines", "", "Machine = example-sim", "Comment = Simulated KX machine",
                                "Group = kx_1", QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(sim.port())}));
    write(labels() + "Example/bind.ini",
          workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = example-sim"}));
    platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  }
  // The playlist "Auto" of one event that loads the example overlay, bound
  // to `sim`, at noon.
  void noon_event_on(const kxsim::Simulator& sim) {
    write(root() + "001/PLAYLISTS/Auto/Noon.KXeve",
          workspace_test::crlf(
              {";event", "", "enabled = 1", "from_enabled = 1", "from_time = 12:00:00", "overlay = Example"}));
    bind_example_to(sim);
  }

  schedule::SchedulingPanel* panel = nullptr;
  schedule::EventLogArea* log = nullptr;
};

TEST_F(SchedulingProgramTest, AnEventFiredByHandLoadsItsOverlayAndIsStoppedOnTheNextRun) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  bind_example_to(*sim);

  ASSERT_NO_FATAL_FAILURE(start_program());
  EXPECT_EQ(panel->parentWidget(), window->placeSCHEDULING);
  // The window's timers drive the schedule and the event player.
  EXPECT_EQ(&panel->scheduling().schedule_timer(), window->timerSCHEDULE);
  EXPECT_EQ(&panel->scheduling().plan_timer(), window->Timer_PARALLEL_PLAN);

  // The example overlay is the tree's current node, as the operator left it.
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay(QStringLiteral("Example")));
  click(window->labBATCH);
  ASSERT_EQ(mode(), "frameBATCH");
  window->Timer_time_Timer();
  EXPECT_TRUE(panel->isVisible());
  EXPECT_FALSE(panel->frameEVENT->isHidden());
  EXPECT_TRUE(log->cmdEVENT_PLAY->isVisible());
  shot(QStringLiteral("zeb-setup-scheduling-empty"));

  // A playlist, an event in it, the overlay added and the event saved.
  schedule::EventPropertiesFrame* prop = panel->frameEVENT->frameEVENT_PROP;
  click_and_name(panel->cmdADD_PL, QStringLiteral("Evening"));
  EXPECT_EQ(panel->lstPLAYLISTS->currentText(), "Evening");
  EXPECT_TRUE(QFileInfo(owner().state().settings.PlaylistsFolder + "Evening").isDir());
  click_and_name(panel->frameEVENT->cmdADD_EV, QStringLiteral("News"));
  EXPECT_EQ(panel->frameEVENT->lstEVENTS->currentText(), "News");
  ASSERT_TRUE(prop->isVisible());
  click(prop->cmdADD_OVERLAY_EV);
  ASSERT_EQ(prop->lstOVERLAYS_EV->count(), 1);
  EXPECT_TRUE(prop->lstOVERLAYS_EV->item(0)->text().endsWith("Example"));
  EXPECT_FALSE(prop->lstOVERLAYS_EV->item(0)->text().contains(MSG(msg::kNotFound)));  // bound to a machine
  EXPECT_FALSE(prop->imgUPDATE_EV->isHidden());
  // Leaving the mode (or showing it again, which reads the events anew)
  // asks first; kept, the mode and the unsaved event stay.
  for (QWidget* modeButton : {static_cast<QWidget*>(window->btnSELECT), static_cast<QWidget*>(window->btnBATCH)}) {
    asked.clear();
    answer = workspace::Answer::kCancel;
    click(modeButton);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(mode(), "frameBATCH");
    EXPECT_EQ(prop->lstOVERLAYS_EV->count(), 1);
    EXPECT_FALSE(prop->imgUPDATE_EV->isHidden());
  }
  answer = workspace::Answer::kOk;
  click(prop->cmdSAVE_EV);
  EXPECT_TRUE(prop->imgUPDATE_EV->isHidden());
  const QString event_file = owner().state().settings.PlaylistsFolder + "Evening/News.KXeve";
  EXPECT_TRUE(read(event_file).contains("Example"));

  // Fired by hand: the button turns into the stop button at once, the
  // other modes are locked, the overlay is rendered and loaded.
  const QString fireCaption = log->cmdEVENT_PLAY->text();
  bool runningShot = false;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (runningShot || !running() || log->labPROG2->isHidden()) return;
    runningShot = true;
    EXPECT_FALSE(testsupport::save_window_shot(window.get(), QStringLiteral("zeb-setup-scheduling-running")).isEmpty());
  });
  watch.start(50);
  click(log->cmdEVENT_PLAY);
  EXPECT_TRUE(running());
  EXPECT_EQ(log->cmdEVENT_PLAY->text(), MSG(msg::kStopFiringEvent));
  EXPECT_FALSE(window->btnSELECT->isEnabled());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kBusyRenderLoad);
  ASSERT_TRUE(testsupport::pump_until([&] { return !running(); }, 120000));
  watch.stop();
  EXPECT_TRUE(runningShot);
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", labels() + "Example/temp/");
  EXPECT_EQ(schedule_state().tally.LoadsFinished, 1);
  EXPECT_EQ(schedule_state().tally.LoadErrors, 0);
  EXPECT_EQ(log->cmdEVENT_PLAY->text(), fireCaption);
  EXPECT_TRUE(window->btnSELECT->isEnabled());
  EXPECT_TRUE(log->labPROG2->isHidden());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  EXPECT_EQ(log_texts(), QStringList({MSG(msg::kManual) + " News", MSG(msg::kDoneNoErrors)}));
  EXPECT_TRUE(log->txtSTATE_EV->text().contains("1")) << log->txtSTATE_EV->text().toStdString();
  const QByteArray eventsLog = read(root() + "KX-Labels_events.log");
  EXPECT_TRUE(eventsLog.contains((MSG(msg::kManual) + " News").toUtf8()));
  EXPECT_TRUE(eventsLog.contains("Loading OK")) << eventsLog.toStdString();
  shot(QStringLiteral("zeb-setup-scheduling-event-done"));

  // The second run is stopped while its upload hangs (the machine answers
  // no packet after the first): the load ends as an error and the log says
  // it was stopped.
  kxsim::Faults hanging;
  hanging.silentAfterPacket = 1;
  sim->set_faults("127.0.0.2", hanging);
  const size_t requestsBefore = sim->requests("127.0.0.2").size();
  const auto uploadAsked = [&] {
    const std::vector<kxsim::Request> requests = sim->requests("127.0.0.2");
    for (size_t i = requestsBefore; i < requests.size(); ++i)
      if (requests[i].text.compare(0, 5, "#LDIM") == 0) return true;
    return false;
  };
  click(log->cmdEVENT_PLAY);
  ASSERT_TRUE(running());
  ASSERT_TRUE(testsupport::pump_until(uploadAsked, 120000));
  shot(QStringLiteral("zeb-setup-scheduling-loading"));
  click(log->cmdEVENT_PLAY);
  ASSERT_TRUE(testsupport::pump_until([&] { return !running(); }, 60000));
  EXPECT_EQ(schedule_state().tally.LoadErrors, 1);
  const QStringList texts = log_texts();
  ASSERT_EQ(texts.size(), 5);
  EXPECT_EQ(texts[2], MSG(msg::kManual) + " News");
  EXPECT_EQ(texts[3], MSG(msg::kDoneErrors) + " 1");
  EXPECT_EQ(texts[4], MSG(msg::kEventStoppedDeliberately));
  EXPECT_EQ(schedule_state().ScheduleEvents[0].Enabled, 0);  // a stopped load is not retried
  EXPECT_EQ(log->cmdEVENT_PLAY->text(), fireCaption);
  EXPECT_TRUE(window->btnSELECT->isEnabled());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);
  sim->set_faults("127.0.0.2", kxsim::Faults());

  // The event scheduled at nine (the test's clock stands on a Sunday
  // morning before it) and saved.
  schedule::ScheduleFrame* times = prop->frameSCHEDULE_PL;
  click(prop->chkSCHEDULE_EV);
  ASSERT_TRUE(times->isVisible());
  click(times->chkDATE_FROM);
  ASSERT_TRUE(times->txtTIME_FROM->isEnabled());
  times->txtTIME_FROM->setFocus();
  times->txtTIME_FROM->selectAll();
  QTest::keyClicks(times->txtTIME_FROM, "09:00:00");
  QTest::keyClick(times->txtTIME_FROM, Qt::Key_Return);
  EXPECT_EQ(times->txtTIME_FROM->text(), "09:00:00");
  click(prop->cmdSAVE_EV);
  EXPECT_TRUE(read(event_file).contains("from_time = 09:00:00"));
  shot(QStringLiteral("zeb-setup-scheduling-event-scheduled"));

  // Scheduled execution on: the editor gives way to the notes, the window's
  // schedule timer shows the next planned start; off again, the editor is
  // back.
  click(panel->chkGLOBAL_SCHEDULE_PL);
  EXPECT_TRUE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  EXPECT_TRUE(panel->frameEVENT->isHidden());
  EXPECT_TRUE(panel->labNOTE_SCHEDULED1->isVisible());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kBusyScheduling);
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return log->txtNEXT_EV->isVisible() && !log->txtNEXT_EV->text().isEmpty(); }, 10000));
  EXPECT_TRUE(log->txtNEXT_EV->text().startsWith(MSG(msg::kPlanned))) << log->txtNEXT_EV->text().toStdString();
  EXPECT_TRUE(log->txtNEXT_EV->text().endsWith(" 09:00:00\r\nNews")) << log->txtNEXT_EV->text().toStdString();
  EXPECT_FALSE(running());
  shot(QStringLiteral("zeb-setup-scheduling-scheduled"));
  click(panel->chkGLOBAL_SCHEDULE_PL);
  EXPECT_FALSE(panel->frameEVENT->isHidden());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kReady);

  // Nothing unsaved: the window closes without a question.
  asked.clear();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
  sim->stop();
}

// An event fired by hand while scheduled execution is off, whose load the
// machine refuses: the retry is armed, but only scheduled execution runs
// it; once it falls due the log says it was missed, and why.
TEST_F(SchedulingProgramTest, TheRetryOfAnEventFiredByHandIsLoggedAsMissedWhileScheduledExecutionIsOff) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  kxsim::Faults refusing;
  refusing.ackError = true;
  sim->set_faults("127.0.0.2", refusing);
  bind_example_to(*sim);
  ASSERT_NO_FATAL_FAILURE(start_program());
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay(QStringLiteral("Example")));
  click(window->labBATCH);
  ASSERT_EQ(mode(), "frameBATCH");
  click_and_name(panel->cmdADD_PL, QStringLiteral("Evening"));
  click_and_name(panel->frameEVENT->cmdADD_EV, QStringLiteral("News"));
  schedule::EventPropertiesFrame* prop = panel->frameEVENT->frameEVENT_PROP;
  click(prop->cmdADD_OVERLAY_EV);
  click(prop->cmdSAVE_EV);
  ASSERT_FALSE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());

  click(log->cmdEVENT_PLAY);
  ASSERT_TRUE(testsupport::pump_until([&] { return !running(); }, 120000));
  ASSERT_EQ(schedule_state().tally.LoadErrors, 1);
  ASSERT_EQ(log_texts(), QStringList({MSG(msg::kManual) + " News", MSG(msg::kDoneErrors) + " 1"}));
  const schedule::ScheduleEvent retry = schedule_state().ScheduleEvents[0];
  ASSERT_NE(retry.Enabled, 0);
  ASSERT_TRUE(retry.NextStart.isValid());

  now = retry.NextStart.addSecs(1);
  ASSERT_TRUE(testsupport::pump_until([&] { return log_texts().size() == 3; }, 10000));
  EXPECT_EQ(log_texts().last(),
            MSG(msg::kRetry) + " " + common::TimeStamp(retry.NextStart) + ": missed (scheduling off)");
  EXPECT_EQ(schedule_state().ScheduleEvents[0].Enabled, 0);
  testsupport::pump_for(1500);
  EXPECT_EQ(log_texts().size(), 3);
  EXPECT_FALSE(running());
  shot(QStringLiteral("zeb-setup-scheduling-retry-missed"));
  sim->stop();
}

// Started with "/a": the Scheduling mode with scheduled execution on, the
// window locked for it and the next start of the first playlist shown from
// the window's schedule timer; at its time the event runs by itself and
// loads its overlay into the machine.
// The arrows beside "Repeat Every (hours:minutes):" of a looping event: a
// click steps the gap by a minute, a held arrow goes on stepping until it
// is let go; a gap typed into the box is where the arrow steps from; the
// saved event holds the gap shown. With "Once" the arrows are off.
TEST_F(SchedulingProgramTest, TheGapArrowsStepTheGapShownAndTheSavedEventHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(start_program());
  const QString file = owner().state().settings.PlaylistsFolder + "A loop/Loop.KXeve";
  write(file,
        workspace_test::crlf({"description = Every half hour", "enabled = 1", "till_mode = 1", "gaps = 30"}, true));
  click(window->labBATCH);
  ASSERT_EQ(mode(), "frameBATCH");
  ASSERT_EQ(panel->frameEVENT->lstEVENTS->currentText(), "Loop");
  schedule::ScheduleFrame* f = panel->frameEVENT->frameEVENT_PROP->frameSCHEDULE_PL;
  ASSERT_TRUE(f->isVisible());
  ASSERT_EQ(f->txtGAPS->text(), "0:30");

  click(f->cmdGAP_UP);
  EXPECT_EQ(f->txtGAPS->text(), "0:31");
  QTest::mousePress(f->cmdGAP_UP, Qt::LeftButton, Qt::NoModifier, f->cmdGAP_UP->rect().center());
  testsupport::pump_for(1000);  // the first step at once, then every 100 ms after half a second
  QTest::mouseRelease(f->cmdGAP_UP, Qt::LeftButton, Qt::NoModifier, f->cmdGAP_UP->rect().center());
  const QString held = f->txtGAPS->text();
  EXPECT_GE(held.mid(2).toInt(), 34) << held.toStdString();
  testsupport::pump_for(500);
  EXPECT_EQ(f->txtGAPS->text(), held);  // let go: no more steps
  click(f->cmdGAP_DN);
  EXPECT_EQ(f->txtGAPS->text(), QStringLiteral("0:%1").arg(held.mid(2).toInt() - 1));

  // A gap typed, then an arrow: it steps from what was typed.
  f->txtGAPS->setFocus();
  f->txtGAPS->selectAll();
  QTest::keyClicks(f->txtGAPS, "1:00");
  click(f->cmdGAP_UP);
  EXPECT_EQ(f->txtGAPS->text(), "1:01");
  click(f->cmdGAP_UP);
  EXPECT_EQ(f->txtGAPS->text(), "1:02");
  EXPECT_FALSE(panel->frameEVENT->frameEVENT_PROP->imgUPDATE_EV->isHidden());
  shot(QStringLiteral("zeb-setup-event-gap-arrows"));
  click(panel->frameEVENT->frameEVENT_PROP->cmdSAVE_EV);
  EXPECT_TRUE(read(file).contains("gaps = 62\r\n")) << read(file).toStdString();

  click(f->selONCE);
  EXPECT_FALSE(f->cmdGAP_UP->isEnabled());
  EXPECT_FALSE(f->cmdGAP_DN->isEnabled());
}

// The first run's example playlist holds the example event: the example
// overlay once a day at 18:00, every weekday, not enabled, so that it runs
// only when the operator ticks it.
TEST_F(SchedulingProgramTest, TheFirstRunsExamplePlaylistHoldsTheExampleEventOfTheExampleOverlay) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  bind_example_to(*sim);
  ASSERT_NO_FATAL_FAILURE(start_program());
  click(window->labBATCH);
  ASSERT_EQ(mode(), "frameBATCH");
  window->Timer_time_Timer();
  EXPECT_EQ(panel->lstPLAYLISTS->currentText(), "Example");
  EXPECT_EQ(panel->lstPLAYLISTS->count(), 1);
  ASSERT_EQ(panel->frameEVENT->lstEVENTS->currentText(), "Example");
  EXPECT_EQ(panel->frameEVENT->lstEVENTS->count(), 1);

  schedule::EventPropertiesFrame* prop = panel->frameEVENT->frameEVENT_PROP;
  ASSERT_TRUE(prop->isVisible());
  EXPECT_TRUE(prop->txtCOMMENT_EV->text().startsWith("The example overlay at 18:00 every day"))
      << qPrintable(prop->txtCOMMENT_EV->text());
  EXPECT_FALSE(prop->chkSCHEDULE_EV->isChecked());
  ASSERT_EQ(prop->lstOVERLAYS_EV->count(), 1);
  EXPECT_TRUE(prop->lstOVERLAYS_EV->item(0)->text().endsWith("Example"))
      << qPrintable(prop->lstOVERLAYS_EV->item(0)->text());
  EXPECT_FALSE(prop->lstOVERLAYS_EV->item(0)->text().contains(MSG(msg::kNotFound)));
  EXPECT_TRUE(prop->frameSCHEDULE_PL->isHidden());
  EXPECT_TRUE(prop->imgUPDATE_EV->isHidden());  // read as it was written: nothing to save
  shot(QStringLiteral("zeb-setup-scheduling-example-event"));

  // Fired by hand it loads the example overlay.
  click(log->cmdEVENT_PLAY);
  ASSERT_TRUE(testsupport::pump_until([&] { return !running(); }, 120000));
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", labels() + "Example/temp/");
  EXPECT_EQ(schedule_state().tally.LoadErrors, 0);

  // Ticked, its schedule shows: once, from 18:00 on every day.
  click(prop->chkSCHEDULE_EV);
  const schedule::ScheduleFrame* f = prop->frameSCHEDULE_PL;
  ASSERT_TRUE(f->isVisible());
  EXPECT_TRUE(f->chkDATE_FROM->isChecked());
  EXPECT_FALSE(f->chkDATE_FROM_ENABLE->isChecked());
  EXPECT_EQ(f->txtTIME_FROM->text().left(5), "18:00") << qPrintable(f->txtTIME_FROM->text());
  EXPECT_TRUE(f->selONCE->isChecked());
  shot(QStringLiteral("zeb-setup-scheduling-example-event-ticked"));
  EXPECT_EQ(log_texts(), QStringList({MSG(msg::kManual) + " Example", MSG(msg::kDoneNoErrors)}));
}

TEST_F(SchedulingProgramTest, AnUnattendedStartRunsTheFirstPlaylistOnItsSchedule) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  noon_event_on(*sim);
  restart(QStringLiteral("/a"));
  ASSERT_NO_FATAL_FAILURE(start_program());
  EXPECT_EQ(mode(), "frameBATCH");
  EXPECT_TRUE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  EXPECT_EQ(panel->lstPLAYLISTS->currentText(), "Auto");
  EXPECT_TRUE(panel->frameEVENT->isHidden());
  EXPECT_FALSE(window->btnSELECT->isEnabled());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kBusyScheduling);
  ASSERT_TRUE(testsupport::pump_until([&] { return log->txtNEXT_EV->text().endsWith("Noon"); }, 10000));
  EXPECT_TRUE(log->txtNEXT_EV->text().contains(" 12:00:00")) << log->txtNEXT_EV->text().toStdString();
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
  shot(QStringLiteral("zeb-setup-scheduling-unattended"));

  // Noon: the schedule timer starts the event, the job chain loads it.
  now = QDateTime(now.date(), QTime(12, 0, 1));
  ASSERT_TRUE(testsupport::pump_until([&] { return running(); }, 10000));
  ASSERT_TRUE(testsupport::pump_until([&] { return !running(); }, 120000));
  mainwindow_test::expect_loaded(*sim, "127.0.0.2", labels() + "Example/temp/");
  EXPECT_EQ(log_texts(), QStringList({MSG(msg::kAuto) + " Noon", MSG(msg::kDoneNoErrors)}));
  EXPECT_TRUE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  EXPECT_FALSE(window->btnSELECT->isEnabled());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kBusyScheduling);
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
  shot(QStringLiteral("zeb-setup-scheduling-unattended-ran"));
  sim->stop();
}

// Started with "/a" and its own settings file, the program waits for the
// event's time in the Scheduling mode, where the device link does not poll:
// nothing connects to the bound machine before the event is due.
TEST_F(SchedulingProgramTest, AnUnattendedStartLeavesTheMachinesAloneUntilTheEventIsDue) {
  const std::unique_ptr<kxsim::Simulator> sim = mainwindow_test::playing_machine("127.0.0.2", "KX-400");
  ASSERT_NE(sim, nullptr);
  noon_event_on(*sim);
  write(base + "Op.ini", workspace_test::crlf({";settings"}));
  restart("/a /i:" + base + "Op.ini");
  ASSERT_NO_FATAL_FAILURE(start_program());
  EXPECT_TRUE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  // The window's own link, looked at between the events of the whole wait:
  // a connection while it stood still came from no poll of this program.
  devices::OnlineLink& link = mainwindow::devices_part(*window)->online_link();
  bool linkStill = true;
  const auto watching = [&](auto done) {
    return [&, done] {
      const bool stopped = subsystemStates->devices.state().link.online_link_state == devices::kLinkStopped;
      linkStill = linkStill && stopped && !link.timer().isActive();
      return done();
    };
  };
  ASSERT_TRUE(testsupport::pump_until(watching([&] { return log->txtNEXT_EV->text().endsWith("Noon"); }), 10000));
  // Thirty of the link's ticks.
  testsupport::pump_until(watching([] { return false; }), 3000);
  EXPECT_TRUE(linkStill);
  std::string received;
  for (const kxsim::Request& r : sim->requests()) received += " [" + std::to_string(r.connection) + "] " + r.text;
  EXPECT_EQ(sim->connections(), 0) << "requests:" << received;
  EXPECT_FALSE(running());
  sim->stop();
}

// Started with "/a" for an event of two overlays on two machines, the
// second of which answers nothing: the first machine is loaded, the second
// machine's loads fail and wait in the retry event, which fails again while
// the machine stays silent; once it answers the retry loads only what
// failed.
TEST_F(SchedulingProgramTest, TheRetryEventLoadsWhatASilentMachineMissed) {
  QTemporaryDir muteDir;
  ASSERT_TRUE(muteDir.isValid());
  const QString mute = muteDir.filePath("mute");
  write(mute, "1");
  kxsim::MachineOptions first;
  first.address = "127.0.0.2";
  first.port = 0;
  kxsim::MachineOptions second;
  second.address = "127.0.0.3";
  second.faults.muteFile = QFile::encodeName(mute).toStdString();
  kxsim::Options options;
  for (kxsim::MachineOptions* m : {&first, &second}) {
    m->profile.model = "KX-400";
    m->profile.outputs = 1;
    m->profile.params["150.0"] = 1;  // playing
    options.machines.push_back(*m);
  }
  kxsim::Simulator sim(options);
  ASSERT_TRUE(sim.start());
  const int port = sim.port();

  // "Example" on both machines, its copy "Example 2" on the silent one.
  write(labels() + "machines.ini",
        workspace_test::crlf({";machines", "", "Machine = sim-a", "Comment = First simulated machine", "Group = kx_1",
                              QStringLiteral("IP Settings = 127.0.0.2:%1 TCP 0").arg(port), "", "Machine = sim-b",
                              "Comment = Second simulated machine", "Group = kx_1",
                              QStringLiteral("IP Settings = 127.0.0.3:%1 TCP 0").arg(port)}));
  const QString example = testsupport::bin_dir() + "/_DATA/001/LABELS/Example/";
  for (const QString& name : QDir(example).entryList(QDir::Files)) {
    write(labels() + "Example 2/" + name, read(example + name));
  }
  write(labels() + "Example/bind.ini",
        workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = sim-a", "Machine = sim-b"}));
  write(labels() + "Example 2/bind.ini",
        workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = sim-b"}));
  write(root() + "001/PLAYLISTS/Auto/Noon.KXeve",
        workspace_test::crlf({";event", "", "enabled = 1", "from_enabled = 1", "from_time = 12:00:00",
                              "overlay = Example", "overlay = Example 2"}));
  platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
  restart(QStringLiteral("/a"));
  ASSERT_NO_FATAL_FAILURE(start_program());
  EXPECT_TRUE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  EXPECT_EQ(panel->lstPLAYLISTS->currentText(), "Auto");
  ASSERT_TRUE(testsupport::pump_until([&] { return log->txtNEXT_EV->text().endsWith("Noon"); }, 10000));

  // Completed uploads of one bank by a machine, from its transcript.
  const auto uploads = [&](const std::string& machine, const std::string& bank) {
    int n = 0;
    for (const std::string& line : sim.transcript(machine)) {
      if (line.rfind("DATA " + bank + " ", 0) == 0 && line.find(" complete") != std::string::npos) ++n;
    }
    return n;
  };
  const QString eventsLog = root() + "KX-Labels_events.log";
  const auto runOnce = [&](const QTime& at) {
    now = QDateTime(now.date(), at);
    ASSERT_TRUE(testsupport::pump_until([&] { return running(); }, 10000));
    ASSERT_TRUE(testsupport::pump_until([&] { return !running(); }, 120000));
  };

  // Noon: both overlays are rendered and rasterised, sim-a takes "Example",
  // both loads into sim-b fail.
  ASSERT_NO_FATAL_FAILURE(runOnce(QTime(12, 0, 1)));
  const QDateTime failedAt = now;
  const schedule::JobChainTally& t = schedule_state().tally;
  EXPECT_EQ(t.RendersFinished, 2);
  EXPECT_EQ(t.RastersFinished, 2);
  EXPECT_EQ(t.RenderErrors + t.RasterErrors, 0) << t.RenderErrorLines.toStdString() << t.RasterErrorLines.toStdString();
  EXPECT_EQ(t.LoadsFinished, 3);
  EXPECT_EQ(t.LoadErrors, 2);
  EXPECT_EQ(t.LoadOkLines, "Loading OK, device: sim-a, overlay: Example\r\n");
  EXPECT_EQ(t.LoadErrorLines.count("), device: sim-b, overlay: "), 2) << t.LoadErrorLines.toStdString();
  EXPECT_EQ(log_texts(), QStringList({MSG(msg::kAuto) + " Noon", MSG(msg::kDoneErrors) + " 2"}));
  const QByteArray noonLog = read(eventsLog);
  EXPECT_TRUE(noonLog.contains((MSG(msg::kDoneErrors) + " 2").toUtf8())) << noonLog.toStdString();
  EXPECT_EQ(noonLog.count("Loading OK"), 1) << noonLog.toStdString();
  EXPECT_FALSE(noonLog.contains("Loading OK, device: sim-b")) << noonLog.toStdString();
  mainwindow_test::expect_loaded(sim, "127.0.0.2", labels() + "Example/temp/");
  EXPECT_TRUE(sim.banks("127.0.0.3").empty());
  EXPECT_EQ(uploads("127.0.0.2", "bank0.ch0"), 1);
  // The failed pairs wait in the retry event, which is the next start.
  // A copy each time: reading the events anew replaces the table.
  const auto retryEvent = [this] { return schedule_state().ScheduleEvents[0]; };
  schedule::ScheduleEvent retry = retryEvent();
  EXPECT_NE(retry.Enabled, 0);
  EXPECT_EQ(retry.NextStart, failedAt.addSecs(schedule::retry_period_seconds(workspace::owner().state())));
  ASSERT_EQ(retry.Overlays.count(), 2);
  for (int o = 1; o <= 2; ++o) {
    ASSERT_EQ(retry.Overlays[o].Machines.count(), 1) << o;
    EXPECT_EQ(retry.Overlays[o].Machines[1], 2) << o;
  }
  ASSERT_TRUE(testsupport::pump_until([&] { return log->txtNEXT_EV->text().endsWith(MSG(msg::kRetry)); }, 10000))
      << log->txtNEXT_EV->text().toStdString();
  EXPECT_TRUE(log->txtNEXT_EV->text().contains(" 12:02:01")) << log->txtNEXT_EV->text().toStdString();
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
  // The run's summary: one load went through, two failed (never "Loaded 3").
  EXPECT_TRUE(log->txtSTATE_EV->text().endsWith("Loaded 1, errors 2")) << log->txtSTATE_EV->text().toStdString();
  shot(QStringLiteral("zeb-setup-scheduling-noon-failed"));
  // Scheduled execution switched off and on again (a minute later, when
  // noon is past) reads the playlist's events anew; the failed loads still
  // wait for their retry.
  now = QDateTime(now.date(), QTime(12, 1, 0));
  click(panel->chkGLOBAL_SCHEDULE_PL);
  EXPECT_FALSE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  click(panel->chkGLOBAL_SCHEDULE_PL);
  ASSERT_TRUE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  retry = retryEvent();
  EXPECT_NE(retry.Enabled, 0);
  ASSERT_EQ(retry.Overlays.count(), 2);
  ASSERT_TRUE(testsupport::pump_until([&] { return log->txtNEXT_EV->text().endsWith(MSG(msg::kRetry)); }, 10000))
      << log->txtNEXT_EV->text().toStdString();
  EXPECT_FALSE(running());

  // Still silent at the retry time: the retry fails again and waits
  // another period with the same pairs.
  ASSERT_NO_FATAL_FAILURE(runOnce(QTime(12, 2, 2)));
  EXPECT_EQ(t.RendersQueued + t.RastersQueued, 0);
  EXPECT_EQ(t.LoadsFinished, 2);
  EXPECT_EQ(t.LoadErrors, 2);
  EXPECT_TRUE(t.LoadOkLines.isEmpty()) << t.LoadOkLines.toStdString();
  EXPECT_EQ(log_texts().mid(2), QStringList({MSG(msg::kRetry), MSG(msg::kDoneErrors) + " 2"}));
  retry = retryEvent();
  EXPECT_NE(retry.Enabled, 0);
  EXPECT_EQ(retry.NextStart, now.addSecs(schedule::retry_period_seconds(workspace::owner().state())));
  ASSERT_EQ(retry.Overlays.count(), 2);
  for (int o = 1; o <= 2; ++o) EXPECT_EQ(retry.Overlays[o].Machines.count(), 1) << o;
  EXPECT_EQ(uploads("127.0.0.2", "bank0.ch0"), 1);
  // The box shows the retry's new time once the schedule is evaluated again.
  ASSERT_TRUE(testsupport::pump_until(
      [&] { return log->txtNEXT_EV->isVisible() && log->txtNEXT_EV->text().contains(" 12:04:02"); }, 10000))
      << log->txtNEXT_EV->text().toStdString();
  EXPECT_TRUE(log->txtNEXT_EV->text().endsWith(MSG(msg::kRetry))) << log->txtNEXT_EV->text().toStdString();
  shot(QStringLiteral("zeb-setup-scheduling-retry-failed"));
  const QByteArray failedLog = read(eventsLog);

  // sim-b answers again; at the retry time the retry event loads both
  // overlays into it, and nothing into sim-a.
  QFile::remove(mute);
  ASSERT_NO_FATAL_FAILURE(runOnce(QTime(12, 4, 3)));
  EXPECT_EQ(t.RendersQueued + t.RastersQueued, 0);
  EXPECT_EQ(t.LoadsFinished, 2);
  EXPECT_EQ(t.LoadErrors, 0) << t.LoadErrorLines.toStdString();
  EXPECT_EQ(t.LoadOkLines.count("Loading OK, device: sim-b, overlay: "), 2) << t.LoadOkLines.toStdString();
  EXPECT_EQ(log_texts().mid(4), QStringList({MSG(msg::kRetry), MSG(msg::kDoneNoErrors)}));
  const QByteArray retryLog = read(eventsLog).mid(failedLog.size());
  EXPECT_TRUE(retryLog.contains(MSG(msg::kRetry).toUtf8())) << retryLog.toStdString();
  EXPECT_FALSE(retryLog.contains("sim-a")) << retryLog.toStdString();
  EXPECT_EQ(uploads("127.0.0.2", "bank0.ch0"), 1);
  EXPECT_EQ(uploads("127.0.0.2", "bank127.ch0"), 1);
  EXPECT_EQ(uploads("127.0.0.3", "bank0.ch0"), 2);
  EXPECT_EQ(uploads("127.0.0.3", "bank127.ch0"), 2);
  EXPECT_EQ(retryEvent().Enabled, 0);
  EXPECT_TRUE(retryEvent().Overlays.is_empty());
  ASSERT_TRUE(testsupport::pump_until([&] { return log->txtNEXT_EV->text().endsWith("Noon"); }, 10000))
      << log->txtNEXT_EV->text().toStdString();
  EXPECT_TRUE(panel->chkGLOBAL_SCHEDULE_PL->isChecked());
  EXPECT_EQ(owner().state().control.AppState, workspace::AppStateCode::kBusyScheduling);
  EXPECT_TRUE(asked.isEmpty()) << asked.join("|").toStdString();
  shot(QStringLiteral("zeb-setup-scheduling-retry-done"));
  sim.stop();
}

}  // namespace
