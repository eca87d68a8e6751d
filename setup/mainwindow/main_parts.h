#pragma once
// What the main window asks of the parts it owns, one interface per concern:
// the workspace tree (and the overlay panel it opens), the tree's commands,
// the overlay field editor, the render and load side, the device link and
// the device windows, the package windows, the Scheduling mode, the
// pipeline's start-up steps and the external control. The program puts the
// parts together and gives them to the window before its start-up; a window
// without every part does not start.

#include <QString>
#include <QStringList>

#include <cstdint>

#include "setup/mainwindow/tree_menu.h"

namespace devices {
struct DeviceLinkState;
}

namespace templates {
class WizardServices;
}

namespace mainwindow {

class TreeOps {
 public:
  virtual ~TreeOps() = default;
  // Rebuilds the tree from disk and selects the node of the key ("" the
  // root); the overlay panel is emptied last.
  virtual void fill_tree(const QString& keyToSelect) = 0;
  virtual void select_current_node() = 0;  // opens it again
  virtual bool current_node_is_overlay() = 0;
  virtual void show_current_node() = 0;  // scrolls the selected node into view
  // Selects and opens the node of a folder relative to the labels folder
  // ("/" or "\\" between levels, matched without regard to case; "" the
  // root); false, and nothing changes, when the tree holds no such node.
  virtual bool select_tree_node(const QString& path) = 0;
  // The same for an overlay node only (false for a folder).
  virtual bool select_tree_overlay(const QString& path) = 0;
  // A new overlay `name` made in the folder `folder` (relative to the labels
  // folder, "" the root): its node added below the folder's node, then
  // selected and opened. False, and nothing changes, when the tree holds no
  // node of the folder.
  virtual bool add_overlay_node(const QString& folder, const QString& name) = 0;
  virtual QString current_node_path() = 0;  // "" for the root or no node
  // Before the operator leaves the open overlay (another node, or a command
  // that opens one): its unsaved settings are saved or dropped as the
  // operator chooses. False when the operator stays on it, or when its
  // settings could not be saved (said); true when nothing was unsaved.
  virtual bool leave_open_overlay() = 0;
  // The overlay panel: the overlay's name, template, preview and bound
  // machines (show_overlay_properties without its rendered list), and the
  // load summary (show_load_results, which the load part shows).
  virtual void show_overlay_properties() = 0;
  virtual void show_load_results() = 0;
  // What else the overlay panel does for the binding: the device link polls
  // the bound machines (in the Overlays mode), the programme selection, the
  // load summary anew.
  virtual void follow_binding() = 0;
};

class TreeCommandOps {
 public:
  virtual ~TreeCommandOps() = default;
  // A command of the tree's menu or shortcuts, run after the menu closed.
  virtual void run_tree_command(TreeCommand command) = 0;
};

class FieldOps {
 public:
  virtual ~FieldOps() = default;
  // cmdSAVEITEMS: enabled, and its click.
  virtual bool save_items_enabled() = 0;
  virtual bool save_items() = 0;  // false only when a file could not be written
  virtual bool settings_unsaved() = 0;
  // Each opened overlay, after it was loaded (the programme editor starts
  // at the first programme again).
  virtual void overlay_opening() = 0;
  // The end of every open step: clear_settings_changed; cmdSAVEITEMS and
  // cmdMOVEMENT enabled when an overlay is open.
  virtual void field_panel_opened(bool overlayOpen) = 0;
  // The fields were changed from outside the panel (the external control):
  // the unsaved marker (the panel follows the owner's kFields itself).
  virtual void fields_edited() = 0;
  // The programme editor on the current overlay's folder, modal.
  virtual void show_programme_editor() = 0;
  // An overlay is open in the field editor (its settings can be saved).
  virtual bool overlay_open() = 0;
  // The text of the row being edited taken into its field (a text still in
  // its box counts as typed), and the unsaved marker as it then stands.
  virtual void commit_field_edit() = 0;
  // The files the last save of the settings could not write (none after a
  // save that wrote them all).
  virtual QStringList unwritten_files() = 0;
};

class LoadOps {
 public:
  virtual ~LoadOps() = default;
  // The raster step after a successful render (prepare_raster; it reports
  // through the run flags' stop_flag).
  virtual void raster_step() = 0;
  // cmdLOAD_Click: a new run, or while a run is active the stop questions.
  virtual void load_click() = 0;
  // The start-up's set-up of the job lanes.
  virtual void init_lanes() = 0;
  virtual void lane_tick(int lane) = 0;  // Timer_PARALLEL (1), 2, 3
  // A render or load run is under way (its waits let clicks through).
  virtual bool run_active() = 0;
  // The load frame for the overlay panel: the rendered list of the overlay's
  // last render (the step label back to the caption it was built with until the load
  // summary takes it), and the load summary in txtDONE with chkTOFAILED.
  virtual void show_rendered_list() = 0;
  virtual void show_load_results() = 0;
};

class DeviceOps {
 public:
  virtual ~DeviceOps() = default;
  virtual void start_online_link() = 0;
  virtual void stop_online_link() = 0;
  virtual void show_machine_wizard() = 0;  // frmMACHINE_WIZARD, modal
  // frmSETUP_MACHINE, modal, on the device-query values; true when it
  // closed confirmed.
  virtual bool open_setup_machine() = 0;
  // The overlay's binding changed: nothing queued for its machines before
  // survives, the link's status text is empty until its next summary.
  virtual void forget_binding() = 0;
  // The device link's common state of the bound machines.
  virtual const devices::DeviceLinkState& link_state() const = 0;
  // The playback panel's programme selection: its list filled from the open
  // overlay's programmes, its frame shown or hidden, a controller's request
  // for a programme (false when refused).
  virtual void fill_programme_list() = 0;
  virtual void show_programme_frame(bool shown) = 0;
  virtual bool controller_programme(int32_t n, bool next) = 0;
  // The clock's second: the programme the machines play.
  virtual void show_current_programme() = 0;
};

class PackageOps {
 public:
  virtual ~PackageOps() = default;
  virtual void show_export_usb() = 0;  // frmEXPORT_USB, modal
};

class SchedulingOps {
 public:
  virtual ~SchedulingOps() = default;
  virtual void init_event_table() = 0;
  // chkGLOBAL_SCHEDULE_PL: its value, set without running its click, and
  // its click.
  virtual void set_schedule_switch(bool ticked) = 0;
  virtual void schedule_switch_click() = 0;
  virtual void show_event_overlays() = 0;
  virtual bool event_unsaved() = 0;  // imgUPDATE_EV shown
  // The Scheduling mode is left or shown anew (which reads the events
  // again): false when the operator keeps the unsaved events.
  virtual bool leave_scheduling() = 0;
  // cmdEVENT_PLAY's caption, for after an event run.
  virtual void keep_event_play_caption() = 0;
  virtual void schedule_tick() = 0;  // timerSCHEDULE
  virtual void plan_tick() = 0;      // Timer_PARALLEL_PLAN
};

class PipelineStartupOps {
 public:
  virtual ~PipelineStartupOps() = default;
  virtual void init_field_table() = 0;                        // the product tables
  virtual void run_typeready(const QString& rootFolder) = 0;  // the fonts
};

class ControlOps {
 public:
  virtual ~ControlOps() = default;
  // The start-up's step for the control's status label: the status of a
  // server not yet started (its switch follows the start-up settings).
  virtual void show_control_boxes() = 0;
  // The server's start (after the start-up's own steps).
  virtual void start_control_server() = 0;
  virtual void control_tick() = 0;     // timer_CONTROL
  virtual void control_go_tick() = 0;  // timer_CONTROL_GO
};

// The parts of one main window (not owned: the parts are the window's
// children, or a test's own).
struct MainParts {
  TreeOps* tree = nullptr;
  TreeCommandOps* treeCommands = nullptr;
  FieldOps* fields = nullptr;
  LoadOps* load = nullptr;
  DeviceOps* devices = nullptr;
  PackageOps* packages = nullptr;
  SchedulingOps* scheduling = nullptr;
  PipelineStartupOps* pipeline = nullptr;
  ControlOps* control = nullptr;
  // What the template wizard opened from the window works with.
  templates::WizardServices* wizard = nullptr;

  // The names of the parts that are missing ("" when every part is there).
  QString missing() const;
};

}  // namespace mainwindow
