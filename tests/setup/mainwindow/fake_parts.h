/*
 * Lets one object answer for nine interfaces of the main window, with the behaviour held in public
 * std::function members that a test may replace. A call from the window arrives at an override,
 * which passes its arguments to the matching member and returns what that gives. A test can take
 * the whole set from parts() and swap single pointers for real parts before building the window.
 * Two defaults share state: the schedule switch setter stores a tick, and the switch click reads
 * it and writes to the workspace through its owner. The device link state is plain data, set
 * directly by the test.
 */
#pragma once
// Stand-ins for every part of the main window, for tests that put the window
// together from some real parts and these: each operation does nothing
// (answers "no", 0 or "nothing unsaved") until the test puts its own in
// place. The scheduled-execution switch is a value of its own whose click
// turns scheduled execution on or off with the app state.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "setup/devices/devices_state.h"
#include "setup/mainwindow/main_parts.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/setup/templates/fake_wizard_services.h"
#include "tests/support/current_owner.h"

namespace mainwindow_test {

// Where two bases declare the same function, one override here serves both, so a test cannot tell
// from the hook which interface was called. A pure virtual function added to a base needs an
// override here too, or the class turns abstract and tests can no longer create it.
class FakeParts : public mainwindow::TreeOps,
                  public mainwindow::TreeCommandOps,
                  public mainwindow::FieldOps,
                  public mainwindow::LoadOps,
                  public mainwindow::DeviceOps,
                  public mainwindow::PackageOps,
                  public mainwindow::SchedulingOps,
                  public mainwindow::PipelineStartupOps,
                  public mainwindow::ControlOps {
 public:
  FakeParts() = default;
  // Copying is ruled out because the default schedule hooks capture `this`: a copy's hooks would
  // still read and write the switch of the object they came from. With the copy operations deleted
  // there is no implicit move either.
  FakeParts(const FakeParts&) = delete;
  FakeParts& operator=(const FakeParts&) = delete;

  // Every part this stand-in.
  mainwindow::MainParts parts() {
    // The result holds addresses within this object, so the object must outlive whatever uses
    // them. Calling again gives the same pointers in a fresh struct, and changing one there leaves
    // this object untouched.
    mainwindow::MainParts p;
    p.tree = this;
    p.treeCommands = this;
    p.fields = this;
    p.load = this;
    p.devices = this;
    p.packages = this;
    p.scheduling = this;
    p.pipeline = this;
    p.control = this;
    // Points at the member itself, so what a test sets on `wizard` after this call still reaches
    // the window.
    p.wizard = &wizard;
    return p;
  }

  // What the template wizard opened from the window works with.
  templates_test::FakeWizardServices wizard;

  // Hooks are looked up at each call, so one replaced after the window is built takes effect from
  // the next call. With currentNodeIsOverlay set to a lambda returning true,
  // current_node_is_overlay() answers true from then on. Never assign an empty function: the
  // overrides call without checking, and std::function then throws std::bad_function_call.
  std::function<void(const QString&)> fillTree = [](const QString&) {};
  std::function<void()> selectCurrentNode = [] {};
  std::function<bool()> currentNodeIsOverlay = [] { return false; };
  std::function<void()> showCurrentNode = [] {};
  std::function<bool(const QString&)> selectTreeNode = [](const QString&) { return false; };
  std::function<bool(const QString&)> selectTreeOverlay = [](const QString&) { return false; };
  std::function<bool(const QString&, const QString&)> addOverlayNode = [](const QString&, const QString&) {
    return false;
  };
  std::function<QString()> currentNodePath = [] { return QString(); };
  // Answers true, as do saveItems and leaveScheduling, while the other yes-or-no hooks start as
  // false. A test of a refusal has to put in a hook that returns false.
  std::function<bool()> leaveOpenOverlay = [] { return true; };
  std::function<void()> showOverlayProperties = [] {};
  std::function<void()> showLoadResults = [] {};
  std::function<void()> followBinding = [] {};
  std::function<void(mainwindow::TreeCommand)> treeCommand = [](mainwindow::TreeCommand) {};
  std::function<bool()> saveItemsEnabled = [] { return false; };
  std::function<bool()> saveItems = [] { return true; };
  std::function<bool()> settingsUnsaved = [] { return false; };
  std::function<void()> overlayOpening = [] {};
  std::function<void(bool)> fieldPanelOpened = [](bool) {};
  std::function<void()> fieldsEdited = [] {};
  std::function<void()> showProgrammeEditor = [] {};
  std::function<bool()> overlayIsOpen = [] { return false; };
  std::function<void()> commitFieldEdit = [] {};
  std::function<QStringList()> unwrittenFiles = [] { return QStringList(); };
  std::function<void()> rasterStep = [] {};
  std::function<void()> loadClick = [] {};
  std::function<void()> initLanes = [] {};
  std::function<void(int)> laneTick = [](int) {};
  std::function<bool()> runActive = [] { return false; };
  std::function<void()> showRenderedList = [] {};
  std::function<void()> startOnlineLink = [] {};
  std::function<void()> stopOnlineLink = [] {};
  std::function<void()> showMachineWizard = [] {};
  std::function<bool()> openSetupMachine = [] { return false; };
  std::function<void()> forgetBinding = [] {};
  // A value and not a hook: the test edits its fields in place.
  devices::DeviceLinkState linkState;  // what the stand-in's device link reports
  std::function<void()> fillProgrammeList = [] {};
  std::function<void(bool)> showProgrammeFrame = [](bool) {};
  std::function<bool(int32_t, bool)> controllerProgramme = [](int32_t, bool) { return false; };
  std::function<void()> showCurrentProgramme = [] {};
  std::function<void()> showExportUsb = [] {};
  std::function<void()> initEventTable = [] {};
  // Only remembers the tick; the workspace stays as it was until the click hook runs. A test that
  // replaces this hook cuts the default click off from the switch, which then keeps its last
  // stored value, false at the start.
  std::function<void(bool)> setScheduleSwitch = [this](bool ticked) { scheduleSwitch_ = ticked; };
  // The click does not flip the switch but applies the stored tick. After
  // set_schedule_switch(true), a click sets SchedulingEnabled to true and AppState to
  // kBusyScheduling; a second click without a new tick writes the same values again.
  std::function<void()> scheduleSwitchClick = [this] {
    // Read once and captured by value, so both changes below use the same tick even if something
    // reacting to the first one sets the switch anew.
    const bool on = scheduleSwitch_;
    // As the Scheduling mode: the switch, then the app state.
    workspace::owner().change(workspace::Aspect::kStartup,
                              [on](workspace::Workspace& w) { w.startup.SchedulingEnabled = on; });
    // A separate change under its own aspect, so between the two SchedulingEnabled is already new
    // while AppState is still old. Switching off writes kReady whatever the state was before.
    workspace::owner().change(workspace::Aspect::kAppState, [on](workspace::Workspace& w) {
      w.control.AppState = on ? workspace::AppStateCode::kBusyScheduling : workspace::AppStateCode::kReady;
    });
  };
  std::function<void()> showEventOverlays = [] {};
  std::function<bool()> eventUnsaved = [] { return false; };
  std::function<bool()> leaveScheduling = [] { return true; };
  std::function<void()> keepEventPlayCaption = [] {};
  std::function<void()> scheduleTick = [] {};
  std::function<void()> planTick = [] {};
  std::function<void()> initFieldTable = [] {};
  std::function<void(const QString&)> runTypeready = [](const QString&) {};
  std::function<void()> showControlBoxes = [] {};
  std::function<void()> startControlServer = [] {};
  std::function<void()> controlTick = [] {};
  std::function<void()> controlGoTick = [] {};

  void fill_tree(const QString& key) override { fillTree(key); }
  void select_current_node() override { selectCurrentNode(); }
  bool current_node_is_overlay() override { return currentNodeIsOverlay(); }
  void show_current_node() override { showCurrentNode(); }
  bool select_tree_node(const QString& path) override { return selectTreeNode(path); }
  bool select_tree_overlay(const QString& path) override { return selectTreeOverlay(path); }
  bool add_overlay_node(const QString& folder, const QString& name) override { return addOverlayNode(folder, name); }
  QString current_node_path() override { return currentNodePath(); }
  bool leave_open_overlay() override { return leaveOpenOverlay(); }
  void show_overlay_properties() override { showOverlayProperties(); }
  // The tree's and the load part's load summary alike.
  void show_load_results() override { showLoadResults(); }
  void follow_binding() override { followBinding(); }
  void run_tree_command(mainwindow::TreeCommand command) override { treeCommand(command); }
  bool save_items_enabled() override { return saveItemsEnabled(); }
  bool save_items() override { return saveItems(); }
  bool settings_unsaved() override { return settingsUnsaved(); }
  void overlay_opening() override { overlayOpening(); }
  void field_panel_opened(bool overlayOpen) override { fieldPanelOpened(overlayOpen); }
  void fields_edited() override { fieldsEdited(); }
  void show_programme_editor() override { showProgrammeEditor(); }
  bool overlay_open() override { return overlayIsOpen(); }
  void commit_field_edit() override { commitFieldEdit(); }
  QStringList unwritten_files() override { return unwrittenFiles(); }
  void raster_step() override { rasterStep(); }
  void load_click() override { loadClick(); }
  void init_lanes() override { initLanes(); }
  void lane_tick(int lane) override { laneTick(lane); }
  bool run_active() override { return runActive(); }
  void show_rendered_list() override { showRenderedList(); }
  void start_online_link() override { startOnlineLink(); }
  void stop_online_link() override { stopOnlineLink(); }
  void show_machine_wizard() override { showMachineWizard(); }
  bool open_setup_machine() override { return openSetupMachine(); }
  void forget_binding() override { forgetBinding(); }
  // Hands out a reference to the member, so a caller that keeps it sees later edits by the test,
  // and it is valid only as long as this object lives.
  const devices::DeviceLinkState& link_state() const override { return linkState; }
  void fill_programme_list() override { fillProgrammeList(); }
  void show_programme_frame(bool shown) override { showProgrammeFrame(shown); }
  bool controller_programme(int32_t n, bool next) override { return controllerProgramme(n, next); }
  void show_current_programme() override { showCurrentProgramme(); }
  void show_export_usb() override { showExportUsb(); }
  void init_event_table() override { initEventTable(); }
  void set_schedule_switch(bool ticked) override { setScheduleSwitch(ticked); }
  void schedule_switch_click() override { scheduleSwitchClick(); }
  void show_event_overlays() override { showEventOverlays(); }
  bool event_unsaved() override { return eventUnsaved(); }
  bool leave_scheduling() override { return leaveScheduling(); }
  void keep_event_play_caption() override { keepEventPlayCaption(); }
  void schedule_tick() override { scheduleTick(); }
  void plan_tick() override { planTick(); }
  void init_field_table() override { initFieldTable(); }
  void run_typeready(const QString& rootFolder) override { runTypeready(rootFolder); }
  void show_control_boxes() override { showControlBoxes(); }
  void start_control_server() override { startControlServer(); }
  void control_tick() override { controlTick(); }
  void control_go_tick() override { controlGoTick(); }

 private:
  // Private, so a test sees the tick through what the default click writes, or by putting in its
  // own setScheduleSwitch.
  bool scheduleSwitch_ = false;
};

}  // namespace mainwindow_test
