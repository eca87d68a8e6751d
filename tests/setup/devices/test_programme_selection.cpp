// The programme panel: the list, the selection round the list, the current
// programme, queuing on the bound machines, and the external controller's
// requests with their checks.

#include <memory>

#include "setup/devices/bound_machines.h"
#include "setup/devices/programme_selection.h"
#include "setup/workspace/state.h"
#include "tests/setup/devices/devices_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;

// The panel is built over the base fixture's workspace owner and device state, so a test drives
// its handlers and reads the effect back from view(), from the online programme or from pending().
// SetUp leaves the panel's list unfilled; a test that needs entries fills it or lets a controller
// request do so.
class ProgrammeSelectionTest : public devices_test::DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    panel = std::make_unique<ProgrammeSelection>(*stateOwner, deviceState);
    programmes({"Morning", "Noon", "Night"});
    stateOwner->change(workspace::Aspect::kMachines, [](workspace::Workspace& w) {
      for (const char* name : {"A01", "B01"}) {
        workspace::KXmach m;
        m.Machine = name;
        w.machines.KXmachs.append(m);
        // A binding is an index into KXmachs, not a name. Directly after the append, upper_bound()
        // is the row just added; taken later it could point at another machine.
        w.machines.BoundMachines.append(w.machines.KXmachs.upper_bound());
      }
    });
  }
  void programmes(const QStringList& names) {
    stateOwner->change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) {
      // Cleared first, so that a second call replaces the programmes as a change of overlay does.
      // The panel keeps its old entries until it is filled again.
      w.programmes.Programmes.clear();
      for (const QString& n : names) {
        workspace::Programme p;
        p.Program = n;
        w.programmes.Programmes.append(p);
      }
    });
  }
  void set_online_program(int n) {
    // Programme numbers count from 1 here, and 0 means the machines agree on none. The panel is
    // not told of the change: programme_reported() has to follow where it should react.
    deviceState.change([n](devices::DevicesState& d) { d.link.online_program = n; });
  }
  // Gives one "action/programme" pair per bound machine in binding order, so "6/1 6/1" is an apply
  // of list index 1 on both. The result of bound_machine() is dereferenced unchecked, so no
  // binding without a row may exist when this is called.
  QString pending() {
    QStringList out;
    for (int i = 1; i <= bound_count(stateOwner->state().machines); ++i)
      out << QString("%1/%2")
                 .arg(static_cast<int>(bound_machine(stateOwner->state().machines, i)->PendingAction))
                 .arg(bound_machine(stateOwner->state().machines, i)->ActionProgramme);
    return out.join(' ');
  }
  std::unique_ptr<ProgrammeSelection> panel;
};

// What "Set next" queued shows until the machines play it; "Apply now",
// another overlay's list and the controller's "now" take it away.
TEST_F(ProgrammeSelectionTest, TheProgrammeSetNextShowsUntilItPlays) {
  panel->fill_program_list();
  // Set after the fill, because filling puts the online programme back to 0.
  set_online_program(1);
  panel->lstNEXT_PROGRAM_Click(2);
  panel->cmdSET_NEXT_PROGRAM_Click();
  EXPECT_EQ(panel->view().nextSet, "3. Night");
  panel->programme_reported();  // still the first
  EXPECT_EQ(panel->view().nextSet, "3. Night");
  // List index 2 is programme 3 to the machines, so this report ends the wait while the report of
  // 1 above did not.
  set_online_program(3);
  panel->programme_reported();
  EXPECT_EQ(panel->view().nextSet, "");

  panel->lstNEXT_PROGRAM_Click(1);
  panel->cmdSET_NEXT_PROGRAM_Click();
  EXPECT_EQ(panel->view().nextSet, "2. Noon");
  panel->cmdAPPLY_PROGRAM_Click();
  EXPECT_EQ(panel->view().nextSet, "");
  panel->cmdSET_NEXT_PROGRAM_Click();
  panel->fill_program_list();
  EXPECT_EQ(panel->view().nextSet, "");
  // The controller counts from 1, so its 2 is list index 1. With true the programme is queued as
  // the next one; with false it plays now, which drops the caption again.
  ASSERT_TRUE(panel->controller_program(2, true));
  EXPECT_EQ(panel->view().nextSet, "2. Noon");
  ASSERT_TRUE(panel->controller_program(1, false));
  EXPECT_EQ(panel->view().nextSet, "");
}

TEST_F(ProgrammeSelectionTest, TheListAndTheSelectionRoundIt) {
  set_online_program(2);
  panel->fill_program_list();
  EXPECT_EQ(panel->view().entries, (QStringList{"1. Morning", "2. Noon", "3. Night"}));
  EXPECT_EQ(panel->view().selected, -1);
  EXPECT_FALSE(panel->view().actionsEnabled);
  // The 2 set before the fill is gone, so the caption stays empty until a programme is reported
  // again.
  EXPECT_EQ(deviceState.state().link.online_program, 0);
  EXPECT_EQ(current_programme_caption(stateOwner->state(), deviceState.state().link), "");

  panel->cmdNEXT_PROGRAM_Click();  // nothing selected: the first
  EXPECT_EQ(panel->view().selected, 0);
  EXPECT_TRUE(panel->view().actionsEnabled);
  panel->lstNEXT_PROGRAM_Click(-1);
  panel->cmdPREV_PROGRAM_Click();  // nothing selected: the last
  EXPECT_EQ(panel->view().selected, 2);
  panel->cmdNEXT_PROGRAM_Click();  // from the last: the first
  EXPECT_EQ(panel->view().selected, 0);
  panel->cmdPREV_PROGRAM_Click();  // from the first: the last
  EXPECT_EQ(panel->view().selected, 2);

  set_online_program(0);  // the machines disagree
  panel->cmdTHIS_PROGRAM_Click();
  EXPECT_EQ(panel->view().selected, 2);
  set_online_program(1);
  panel->cmdTHIS_PROGRAM_Click();
  EXPECT_EQ(panel->view().selected, 0);
  EXPECT_EQ(current_programme_caption(stateOwner->state(), deviceState.state().link), "1. Morning");
  // One past the three programmes: the caption falls back to empty instead of reading beyond the
  // table.
  set_online_program(4);
  EXPECT_EQ(current_programme_caption(stateOwner->state(), deviceState.state().link), "");
  panel->fill_program_list();  // another overlay: nothing selected
  EXPECT_EQ(panel->view().selected, -1);

  // With an empty list, next and previous have nothing to wrap round to and must leave the
  // selection at -1.
  programmes({});
  panel->fill_program_list();
  panel->cmdNEXT_PROGRAM_Click();
  panel->cmdPREV_PROGRAM_Click();
  EXPECT_EQ(panel->view().selected, -1);
}

// Apply queues action 6 and set next queues 5. A machine holds a single pending action, so a later
// press replaces the earlier one, and the list index is queued as it is, counted from 0.
TEST_F(ProgrammeSelectionTest, ApplyAndSetNextQueueTheSelectionOnEveryBoundMachine) {
  panel->fill_program_list();
  panel->cmdAPPLY_PROGRAM_Click();  // nothing selected: programme -1
  EXPECT_EQ(pending(), "6/-1 6/-1");
  panel->cmdSET_NEXT_PROGRAM_Click();
  EXPECT_EQ(pending(), "5/-1 5/-1");
  panel->lstNEXT_PROGRAM_Click(1);
  panel->cmdAPPLY_PROGRAM_Click();
  EXPECT_EQ(pending(), "6/1 6/1");
  panel->lstNEXT_PROGRAM_Click(2);
  panel->cmdSET_NEXT_PROGRAM_Click();
  EXPECT_EQ(pending(), "5/2 5/2");
}

TEST_F(ProgrammeSelectionTest, TheControllersRequestsAreChecked) {
  // The list was never filled (the panel hidden): it is filled for the request.
  EXPECT_TRUE(panel->controller_program(3, false));
  EXPECT_EQ(pending(), "6/2 6/2");
  EXPECT_EQ(panel->view().selected, 2);
  // The accepted request sets the online programme itself, without waiting for a report from the
  // machines.
  EXPECT_EQ(deviceState.state().link.online_program, 3);
  // A list of another overlay (one programme) is refilled before selecting.
  programmes({"Only"});
  panel->fill_program_list();
  // The panel still lists one entry while the workspace has two. Checked against the old list,
  // request 2 would be out of range.
  programmes({"a", "b"});
  EXPECT_TRUE(panel->controller_program(2, true));
  EXPECT_EQ(pending(), "5/1 5/1");
  // Two programmes make 1 and 2 valid: 0 and -1 lie below the range and 3 just above it. A refusal
  // must leave both the queue and the online programme as they were.
  for (const int n : {0, 3, -1}) {
    EXPECT_FALSE(panel->controller_program(n, false)) << n;
    EXPECT_EQ(pending(), "5/1 5/1");
  }
  EXPECT_EQ(deviceState.state().link.online_program, 2);
}

TEST_F(ProgrammeSelectionTest, PlaybackButtonsQueueForEveryBoundMachine) {
  // What play queues depends on the state passed in: the initial state gives action 1, the paused
  // state below gives 4.
  queue_play(*stateOwner, deviceState.state().link.online_play_state);
  EXPECT_EQ(pending(), "1/0 1/0");
  deviceState.change([](devices::DevicesState& d) { d.link.online_play_state = workspace::PlayStateCode::kPaused; });
  queue_play(*stateOwner, deviceState.state().link.online_play_state);
  EXPECT_EQ(pending(), "4/0 4/0");
  queue_pause(*stateOwner);
  EXPECT_EQ(pending(), "3/0 3/0");
  queue_stop(*stateOwner);
  EXPECT_EQ(pending(), "2/0 2/0");
  workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
    w.machines.BoundMachines.append(99);  // a stale binding is passed over
  });
  queue_stop(*stateOwner);
  // The stale binding still counts, so a loop up to bound_count() must expect null from
  // bound_machine(). pending() cannot be used here, since it would dereference that null.
  EXPECT_EQ(bound_count(stateOwner->state().machines), 3);
  EXPECT_EQ(bound_machine(stateOwner->state().machines, 3), nullptr);
}

}  // namespace
