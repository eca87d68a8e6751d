// A programme edited in the editor reaches the machine: after a load, the
// editor moves the entry and lengthens its delay; the markup is then
// outdated, and the next load (real children, a simulated machine on
// 127.0.0.2) puts the markup of the edited programme into the machine.

#include <memory>

#include "setup/devices/devices_state.h"
#include "setup/loads/load_command.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/programmes/programme_editor.h"
#include "setup/workspace/frame_list.h"
#include "setup/workspace/programme_file.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/pipeline/e2e_template.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"
#include "tools/kx-sim/simulator.h"

namespace {

using workspace::owner;

// Takes one overlay through two loads with an editor session between them, and compares what the
// simulated machine holds with the markup file on disk. SetUp prepares the template, the workspace
// tables and a running simulator bound as the machine. The test then loads, edits and loads again,
// with the fixture's owners carrying the state from one load to the next. The first load must come
// before the edit, since its markup is the baseline for the second.
class ProgrammeLoadTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    lanes_ = std::make_unique<pipeline::JobLanes>(pipelineState);
    use_real_programs();
    pipeline::run_Typeready(stateOwner->env(), owner().state().settings.RootFolder);
    // These are the values the test later edits: X goes from 20 to 300 and Delay from 1000 to 2500
    // milliseconds.
    ASSERT_TRUE(write(templ + "programme.ini",
                      "Program=Main\r\nProgramID=1\r\nFile=label.times\r\nDelay=1000\r\n"
                      "X=20\r\nY=30\r\n"));
    ASSERT_TRUE(psdwriter::write_psd_file(pipeline_test::label_template(120, 48, 3),
                                          QFile::encodeName(templ + "label.psd").toStdString()));
    workspace::scan_templates(*stateOwner);
    workspace::OverlayField title;
    title.Field = "TITLE";
    title.Texts.append("News");
    title.Count = 1;
    owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) { w.fields.OverlayFields.append(title); });
    ASSERT_TRUE(pipeline::save_overlay_settings(*stateOwner, pipelineState).ok());
    workspace::restore_programme_ini(*stateOwner, folder);
    workspace::Populate_Programme_from_Times(*stateOwner);
    workspace::Discover_Template(*stateOwner);

    kxsim::Options options;
    kxsim::MachineOptions machine;
    machine.address = "127.0.0.2";
    options.machines = {machine};
    sim = std::make_unique<kxsim::Simulator>(options);
    ASSERT_TRUE(sim->start());
    workspace::KXmach mach;
    mach.Machine = "CAM01";
    // The port is read from the simulator, so this must follow start(); the address must equal
    // machine.address above, or the load would go elsewhere.
    mach.IPSettings = "127.0.0.2:" + QString::number(sim->port()) + " TCP 0";
    owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      w.machines.KXmachs.append(mach);
      w.machines.BoundMachines.append(1);
    });
    view.onSave = [this] { return pipeline::save_overlay_settings(*stateOwner, pipelineState).ok(); };
  }
  void TearDown() override {
    // A fatal assertion in SetUp still leads here, possibly before the simulator was created,
    // hence the null check.
    if (sim) sim->stop();
    PipelineTest::TearDown();
  }
  // Gives the bytes stored in bank127.ch0 for the simulated machine. A missing bank gives an empty
  // array, so a caller must check for emptiness before a comparison means anything.
  QByteArray markup() const {
    const auto banks = sim->banks("127.0.0.2");
    const auto it = banks.find("bank127.ch0");
    return it == banks.end() ? QByteArray() : QByteArray::fromStdString(it->second);
  }

  std::unique_ptr<kxsim::Simulator> sim;
  std::unique_ptr<pipeline::JobLanes> lanes_;
  pipeline::JobLanes& lanes() { return *lanes_; }
  devices::DevicesOwner deviceState;      // the device last addressed
  schedule::ScheduleOwner scheduleState;  // the tally of the loads
};

TEST_F(ProgrammeLoadTest, TheNextLoadCarriesTheEditedProgramme) {
  pipeline::RenderCommand render(*stateOwner, pipelineState, view, rasterStep, turnPause);
  loads::LoadCommand load(*stateOwner, deviceState, scheduleState, pipelineState, view, render, lanes().Parallel3,
                          turnPause);
  // Set after both commands exist, because load is itself built from render. The lambda refers to
  // the local load, so the step must not run once the test body has ended.
  rasterStep.then = [&load] { load.prepare_raster(); };
  ASSERT_EQ(load.cmdLOAD_Click(), loads::LoadOutcome::kLoaded);
  const QByteArray before = markup();
  ASSERT_FALSE(before.isEmpty());
  EXPECT_EQ(before, read(folder + "temp/temp.markup"));
  EXPECT_FALSE(pipeline::markup_outdated(folder));

  // The editor on the overlay, as the main window opens it.
  programmes::ProgrammeEditorOwner editorState;
  editorState.change([](programmes::ProgrammeEditorState& e) {
    e.ProgrammeEditorMode = programmes::ProgrammeEditorModeCode::kOverlayProgramme;
  });
  programmes::ProgrammeEditor editor(*stateOwner, editorState);
  editor.load();
  ASSERT_EQ(editor.form().entryLines, QStringList({"label"}));
  editor.input().leftText = "300";
  editor.txtLEFT_Validate();
  // The box takes seconds while the entry stores milliseconds: 2.5 becomes 2500.
  editor.input().delayText = "2.5";
  editor.txtDELAY_Validate();
  editor.cmdSAVEPROGR_Click();
  ASSERT_FALSE(editor.form().dirty);
  EXPECT_TRUE(pipeline::markup_outdated(folder));

  owner().change(workspace::Aspect::kOptions,
                 [&](workspace::Workspace& w) { w.options.Unattended = workspace::UnattendedCode::kAutomatic; });
  ASSERT_EQ(load.cmdLOAD_Click(), loads::LoadOutcome::kLoaded);
  const QByteArray after = markup();
  // Comparing with the file alone would also pass if the old markup were sent again; the
  // difference from the first load shows that it was rebuilt.
  EXPECT_NE(after, before);
  EXPECT_EQ(after, read(folder + "temp/temp.markup"));
  // Built from the edited file.
  EXPECT_EQ(read(folder + "temp/programme.used"), read(folder + "programme.ini"));
  // These tables count from one, so index 1 is the first programme and its first entry.
  EXPECT_EQ(owner().state().programmes.Programmes[1].Entries[1].X, 300);
  EXPECT_EQ(owner().state().programmes.Programmes[1].Entries[1].Delay, 2500);
}

}  // namespace
