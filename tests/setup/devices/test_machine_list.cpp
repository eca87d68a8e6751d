// The machine wizard's machine list: outputs grouped into devices, entry
// texts and details, comments, the sync group, deleting a device, the test
// from the list, and "machines.ini" written byte for byte and read back.

#include "setup/devices/device_test.h"
#include "setup/devices/machine_list.h"
#include "tests/setup/devices/wizard_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace devices;
using devices_test::WizardTest;
using workspace_test::crlf;

class MachineListTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // This record and the next share address and group and so form one device. AB01 and ab01 below
    // differ in name only by case and must stay two.
    add_record("LOBBY01", "entrance", "127.0.0.5:5000 TCP 0", "KX-200_LOBBY_20170305070409");
    add_record("LOBBY02", "exit", "127.0.0.5:5000 TCP 1", "KX-200_LOBBY_20170305070409");
    add_record("BAR01", "", "127.0.0.6:5000 TCP 0", "KX-400_BAR_20170305070409", 2);
    add_record("AB01", "", "127.0.0.7:5000 TCP 0", "UNKNOWN_AB_20170305070409");
    add_record("ab01", "", "127.0.0.8:5000 TCP 0", "KX-100_ab_20170305070409");
    add_record("CAM01", "roof", "127.0.0.9:5000 TCP 0", "CAM_PRO_CAM_20170305070409");
    wizard->load();
  }
  const ListState& list() { return form().lstMACHINES; }
  MachineList& machines() { return wizard->machines(); }
};

TEST_F(MachineListTest, OutputsAreGroupedIntoDevices) {
  EXPECT_EQ(state().current_step, WizardStep::kMachines);
  // The range follows the type and not the records: BAR has a single record, but its type has four
  // outputs, so the entry runs to BAR04.
  EXPECT_EQ(list().lines, (QStringList{"LOBBY01 ... LOBBY02", "BAR01 ... BAR04", "AB01", "ab01", "CAM01"}));
  EXPECT_EQ(list().data, (QList<int>{1, 2, 3, 4, 5}));
  EXPECT_FALSE(form().frameSELECTED_MACHINE.visible);
  EXPECT_FALSE(form().cmdMACHINE_DEL.visible);
  EXPECT_FALSE(form().txtSYNC_GROUP.visible);  // only in the machine-list run

  // The argument is a row counted from 0, while the position kept in the state counts from 1: row
  // 0 selects position 1.
  machines().lstMACHINES_Click(0);
  EXPECT_EQ(form().txtMODEL0.text, "KX-200 two");
  EXPECT_EQ(form().txtBRIEF0.text, "two outputs");
  EXPECT_EQ(form().txtIP_ADDR0.text, "127.0.0.5");
  EXPECT_EQ(form().lstOUT_NAMES.lines, (QStringList{"1.  entrance", "2.  exit"}));
  EXPECT_EQ(form().txtSYNC_GROUP.text, "0");
  EXPECT_EQ(state().selected_type, 2);
  EXPECT_EQ(state().selected_position, 1);
  EXPECT_TRUE(form().frameSELECTED_MACHINE.visible && form().cmdMACHINE_DEL.visible);

  machines().lstMACHINES_Click(2);  // a type key that names no type: type 1
  EXPECT_EQ(form().txtMODEL0.text, "KX-100 one");
  machines().lstMACHINES_Click(4);  // a model with "_" keeps its type
  EXPECT_EQ(form().txtMODEL0.text, "Camera");
  // The argument is a position from 1, not a row. The end of the range is shortened to its last
  // two digits: LOBBY02 appears as 02.
  EXPECT_EQ(machines().device_display_name(1), "LOBBY01...02 - KX-200 two");
  EXPECT_EQ(machines().device_display_name(3), "AB01 - KX-100 one");
}

// Outputs whose names do not end in "01": each entry and each installed
// device of the scan is named as the table names its outputs.
TEST_F(MachineListTest, EntriesUseTheOutputsOwnNames) {
  workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.clear(); });
  add_record("sim95", "", "127.0.0.5:5000 TCP 0", "KX-100_sim_20170305070409");
  add_record("hall07", "left", "127.0.0.6:5000 TCP 0", "KX-200_hall_20170305070409");
  add_record("hall08", "right", "127.0.0.6:5000 TCP 1", "KX-200_hall_20170305070409");
  // Showing the step again rebuilds the list from the changed table.
  wizard->show_wizard_step(WizardStep::kMachines);
  EXPECT_EQ(list().lines, (QStringList{"sim95", "hall07 ... hall08"}));
  EXPECT_EQ(machines().device_display_name(1), "sim95 - KX-100 one");
  EXPECT_EQ(machines().device_display_name(2), "hall07...08 - KX-200 two");
}

TEST_F(MachineListTest, TheTypeOfAModelWithAnUnderscoreSurvivesARestart) {
  ASSERT_TRUE(workspace::save_machines_ini(stateOwner->state()));
  workspace::restore_machines_ini(*stateOwner);
  // CAM01 is record 6. The key read back is just cam, without the rest of the model, and the list
  // must still arrive at the Camera type.
  EXPECT_EQ(workspace::owner().state().machines.KXmachs[6].TypeKey, "cam");  // as the file format gives it
  wizard->show_wizard_step(WizardStep::kMachines);
  machines().lstMACHINES_Click(4);
  EXPECT_EQ(form().txtMODEL0.text, "Camera");
}

TEST_F(MachineListTest, CommentsAndTheSyncGroup) {
  machines().lstMACHINES_Click(0);
  machines().cmdCHANGE_OUT_NAME0_Click();  // no output line selected: nothing
  EXPECT_TRUE(inputs().isEmpty());
  form().lstOUT_NAMES.selected = 1;
  // An answer of blanks alone changes nothing: the old comment, exit, stays. That old comment is
  // also what the input box is given to start with.
  dialogs.texts = {QString("   ")};
  machines().cmdCHANGE_OUT_NAME0_Click();
  EXPECT_EQ(inputs().last(), "Please enter your comment to this output|Enter your comment|exit|36");
  EXPECT_EQ(workspace::owner().state().machines.KXmachs[2].Comment, "exit");
  dialogs.texts = {QString("back door")};
  machines().cmdCHANGE_OUT_NAME0_Click();
  EXPECT_EQ(workspace::owner().state().machines.KXmachs[2].Comment, "back door");
  EXPECT_EQ(form().lstOUT_NAMES.lines.at(1), "2.  back door");
  EXPECT_EQ(form().lstOUT_NAMES.selected, 1);

  // The number at the start is read, the rest ignored and the result rounded: 3.5 becomes 4. It
  // goes to both records of the selected device, while BAR01 keeps its 2.
  form().txtSYNC_GROUP.text = "3.5 apples";
  machines().cmdSYNC_GROUP_Click();
  EXPECT_EQ(workspace::owner().state().machines.KXmachs[1].Sync_Group, 4);
  EXPECT_EQ(workspace::owner().state().machines.KXmachs[2].Sync_Group, 4);
  EXPECT_EQ(workspace::owner().state().machines.KXmachs[3].Sync_Group, 2);
}

TEST_F(MachineListTest, DeletingADeviceAsksAndCompactsTheTable) {
  // The nameless record is the seventh. Compacting drops it together with the two LOBBY outputs,
  // so 7 records become 4.
  add_record("", "nameless", "127.0.0.99:5000 TCP 0", "X");
  wizard->show_wizard_step(WizardStep::kMachines);
  machines().lstMACHINES_Click(0);
  // A device with several outputs takes two confirmations; Cancel on the second leaves all 7
  // records in place.
  answers = {workspace::Answer::kOk, workspace::Answer::kCancel};
  machines().cmdMACHINE_DEL_Click();
  ASSERT_EQ(questions.size(), 2);
  EXPECT_EQ(questions[0], "Crucial operation: This will KILL the selected Machine.\r\nAre you sure?");
  EXPECT_TRUE(questions[1].contains("all the outputs (2 pcs)"));
  EXPECT_EQ(machine_names().size(), 7);

  answers = {workspace::Answer::kOk, workspace::Answer::kOk};
  machines().cmdMACHINE_DEL_Click();
  EXPECT_EQ(machine_names(), (QStringList{"BAR01", "AB01", "ab01", "CAM01"}));
  EXPECT_EQ(list().selected, 0);  // the device now at that position
  EXPECT_EQ(form().txtMODEL0.text, "KX-400 four");

  // Cleared so that the count below covers this deletion alone.
  questions.clear();
  machines().lstMACHINES_Click(3);
  answers = {workspace::Answer::kOk};
  machines().cmdMACHINE_DEL_Click();  // one output: one question
  EXPECT_EQ(questions.size(), 1);
  EXPECT_EQ(machine_names(), (QStringList{"BAR01", "AB01", "ab01"}));
  // CAM01 was at position 4 and only 3 devices remain, so no neighbour moves up. The position
  // falls to 0, which means no selection, and the details are hidden.
  EXPECT_EQ(state().selected_position, 0);  // past the end
  EXPECT_FALSE(form().frameSELECTED_MACHINE.visible);
}

TEST_F(MachineListTest, ChangesReachMachinesIniByteForByte) {
  machines().lstMACHINES_Click(1);
  form().lstOUT_NAMES.selected = 0;
  dialogs.texts = {QString("main bar")};
  machines().cmdCHANGE_OUT_NAME0_Click();
  form().txtSYNC_GROUP.text = "7";
  machines().cmdSYNC_GROUP_Click();
  // BAR01 is edited before LOBBY is deleted, so its record moves from index 3 to 1 with the
  // changes already in it, and the file must show them under the right name.
  machines().lstMACHINES_Click(0);
  answers = {workspace::Answer::kOk, workspace::Answer::kOk};
  machines().cmdMACHINE_DEL_Click();
  ASSERT_TRUE(workspace::save_machines_ini(stateOwner->state()));
  // Values left empty or at 0 get no line: AB01 has neither Comment nor Sync_Group.
  EXPECT_EQ(read(workspace::owner().state().settings.LabelsFolder + "machines.ini"),
            crlf({workspace::ini_header_line(stateOwner->env(), "machines list"),
                  "",
                  "Machine=BAR01",
                  "Comment=main bar",
                  "IP Settings=127.0.0.6:5000 TCP 0",
                  "Group=KX-400_BAR_20170305070409",
                  "Sync_Group=7",
                  "",
                  "Machine=AB01",
                  "IP Settings=127.0.0.7:5000 TCP 0",
                  "Group=UNKNOWN_AB_20170305070409",
                  "",
                  "Machine=ab01",
                  "IP Settings=127.0.0.8:5000 TCP 0",
                  "Group=KX-100_ab_20170305070409",
                  "",
                  "Machine=CAM01",
                  "Comment=roof",
                  "IP Settings=127.0.0.9:5000 TCP 0",
                  "Group=CAM_PRO_CAM_20170305070409",
                  ""},
                 true));
  // The table is read back from the file just written and the step shown again, so the checks
  // below see the stored values and not those edited in memory.
  workspace::restore_machines_ini(*stateOwner);
  wizard->show_wizard_step(WizardStep::kMachines);
  EXPECT_EQ(list().lines, (QStringList{"BAR01 ... BAR04", "AB01", "ab01", "CAM01"}));
  machines().lstMACHINES_Click(0);
  EXPECT_EQ(form().txtSYNC_GROUP.text, "7");
  // One line, though the entry runs to BAR04: the output list follows the records present.
  EXPECT_EQ(form().lstOUT_NAMES.lines, (QStringList{"1.  main bar"}));
}

TEST_F(MachineListTest, TestingTheSelectedDeviceAndBack) {
  machines().lstMACHINES_Click(1);
  machines().cmdTEST_CONNECTION0_Click();
  EXPECT_EQ(state().current_step, WizardStep::kTest);
  EXPECT_TRUE(form().frameTEST.visible);
  EXPECT_FALSE(form().frameMACHINES.visible);
  EXPECT_EQ(form().txtTYPESELECTED.text, "KX-400 four");
  EXPECT_EQ(form().txtIPSELECTED.text, "127.0.0.6");
  // The state remembers where the page was opened from: coming from the list, it offers no
  // cmdNEXT6, and cmdBACK6 returns to the list.
  EXPECT_EQ(state().test_origin, TestOrigin::kMachineList);
  EXPECT_FALSE(form().cmdNEXT6.visible);
  wizard->test().cmdBACK6_Click();
  EXPECT_EQ(state().current_step, WizardStep::kMachines);
}

}  // namespace
