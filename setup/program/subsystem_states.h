#pragma once
// Each subsystem's own state beside the workspace's owner: what only one
// subsystem keeps (its tables, its working state, its flags) lies in its
// folder, held in a workspace::SubsystemState with the owner's change and
// announce operations. The program's main makes one set for the run, beside
// the owner, and make_main_parts hands each holder to the parts and logic
// objects that read or change it when they are made.

#include "setup/devices/devices_state.h"
#include "setup/mainwindow/main_window_state.h"
#include "setup/packages/packages_state.h"
#include "setup/programmes/programme_editor_state.h"
#include "setup/schedule/schedule_state.h"
#include "setup/templates/templates_state.h"

namespace program {

struct SubsystemStates {
  devices::DevicesOwner devices;
  mainwindow::MainWindowOwner main;
  packages::PackagesOwner packages;
  programmes::ProgrammeEditorOwner programmeEditor;
  schedule::ScheduleOwner schedule;
  templates::TemplatesOwner templates;
};

}  // namespace program
