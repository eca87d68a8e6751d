#pragma once
// A fresh workspace for main-window tests: the build's program folder (its
// installation data: first-run data, logos, texts, language file), the
// test's own Documents folder and registry store; stand-ins for the
// window's parts; the program's services with message boxes answered by
// the test and the program's end recorded instead of carried out, and the
// program's render service on the test's owner.

#include <QApplication>
#include <QStackedWidget>

#include <functional>
#include <memory>

#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/load_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/program/program.h"
#include "setup/program/program_services.h"
#include "setup/workspace/messages.h"
#include "tests/setup/mainwindow/fake_parts.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/window_support.h"

namespace mainwindow_test {

// The real load part (the load frame) among the parts given so far, made as
// the program makes it: it follows the real devices and tree parts of the
// window, if any. It is the window's load part too when `used`.
inline mainwindow::LoadPart* add_load_part(mainwindow::frmMAIN& w, program::SubsystemStates& states,
                                           mainwindow::MainParts& parts, bool used = true) {
  auto* load = new mainwindow::LoadPart(w, states.devices, states.schedule, states.pipeline, *parts.devices,
                                        *parts.tree, *parts.fields, w.dialog_busy());
  mainwindow::follow_earlier_parts(*load, mainwindow::devices_part(w), mainwindow::tree_part(w));
  if (used) parts.load = load;
  return load;
}

class MainWindowTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    env.programFolder = testsupport::bin_dir() + "/";
    env.dataFolder = env.programFolder;
    renew_owner();
    subsystemStates = std::make_unique<program::SubsystemStates>();
    programRender = std::make_unique<program::ProgramRender>(*stateOwner);
    install_services();
  }
  void TearDown() override {
    if (window) window->end_program();
    window.reset();
    programRender.reset();
    WorkspaceTest::TearDown();
  }
  workspace::Services& services_of_owner() override { return programServices; }

  // The workspace state anew with the given command line (the services
  // of the test again).
  void restart(const QString& arguments = QString()) {
    if (window) window->end_program();
    window.reset();
    env.argumentText = arguments;
    renew_owner();
    subsystemStates = std::make_unique<program::SubsystemStates>();
    programRender = std::make_unique<program::ProgramRender>(*stateOwner);
    install_services();
  }
  // The program's start-up on the stand-ins; false when it ended at once.
  bool start() {
    window =
        program::open_main_window(*stateOwner, *subsystemStates, *programRender,
                                  [this](mainwindow::frmMAIN&, program::SubsystemStates&) { return fakes.parts(); });
    return window != nullptr;
  }
  // The same with the real parts that `real` puts among the stand-ins.
  using RealParts = std::function<void(mainwindow::frmMAIN&, program::SubsystemStates&, mainwindow::MainParts&)>;
  bool start_with(const RealParts& real) {
    window = program::open_main_window(*stateOwner, *subsystemStates, *programRender,
                                       [this, real](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems) {
                                         mainwindow::MainParts parts = fakes.parts();
                                         real(w, subsystems, parts);
                                         return parts;
                                       });
    return window != nullptr;
  }

  QString mode() const { return window->stackMODES->currentWidget()->objectName(); }
  // The schedule's own state of the window (the events, the tally, the
  // event player's flags).
  const schedule::ScheduleState& schedule_state() const { return subsystemStates->schedule.state(); }
  QString labels() const { return root() + "001/LABELS/"; }
  QString startup_file() const { return root() + "KX-Labels_startup.ini"; }

  // One machine on loopback in the labels folder's machine list.
  void write_machine_list() {
    write(labels() + "machines.ini",
          workspace_test::crlf({";machines", "", "Machine = studio", "Comment = Studio output", "Group = kx_1",
                                "IP Settings = 127.0.0.1:5000 TCP 0"}));
  }

  workspace::Answer answer = workspace::Answer::kOk;
  QStringList asked;  // the texts of every question
  int ended = 0;      // times the program ended
  // The stand-ins outlive the window.
  FakeParts fakes;
  // The subsystems' own states of the window's parts (renewed with the owner).
  std::unique_ptr<program::SubsystemStates> subsystemStates;
  // The program's render on the current owner (made after it).
  std::unique_ptr<program::ProgramRender> programRender;
  std::unique_ptr<mainwindow::frmMAIN> window;

 private:
  void install_services() {
    fakeServices.on_ask = [this](const QString& text, const QString&, workspace::Buttons, workspace::BoxIcon) {
      asked << text;
      return answer;
    };
    fakeServices.on_inform = [this](const QString& text, const QString&) { asked << text; };
    fakeServices.on_end = [this] { ++ended; };
  }
  // The program's own services, answering and ending through the fake.
  program::ProgramServices programServices{fakeServices, [this] { fakeServices.end_program(); }};
};

}  // namespace mainwindow_test
