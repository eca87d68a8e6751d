#pragma once
// What the main window asks of the parts it hosts: the workspace tree, the
// field editor, the device link, the scheduling panels, the job lanes, the
// font preparation and the external-control server. Each part puts its own
// operations in place when the program is put together; until then the
// defaults do nothing (and answer "no", 0 or "nothing unsaved").

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

#include "setup/mainwindow/tree_menu.h"

namespace mainwindow {

struct HostedParts {
  // Workspace tree.
  std::function<void(const QString& keyToSelect)> fillTree;  // "" selects the root
  std::function<void()> selectCurrentNode;                   // opens it again
  std::function<bool()> currentNodeIsOverlay;
  std::function<void()> showCurrentNode;  // scrolls the selected node into view
  // Selects and opens the node of a folder relative to the labels folder
  // ("/" or "\\" between levels, matched without regard to case; "" the
  // root); false, and nothing changes, when the tree holds no such node.
  std::function<bool(const QString& path)> selectTreeNode;
  // The same for an overlay node only (false for a folder).
  std::function<bool(const QString& path)> selectTreeOverlay;
  std::function<QString()> currentNodePath;  // "" for the root or no node
  // A command of the tree's menu or shortcuts, run after the menu closed.
  std::function<void(TreeCommand)> treeCommand;
  // Each opened overlay, after it was loaded (the programme editor starts
  // at the first programme again).
  std::function<void()> overlayOpening;

  // Field editor: cmdSAVEITEMS and the unsaved-settings marker. saveItems
  // saves as cmdSAVEITEMS_Click does, without telling the operator: false
  // when a file could not be written (field_editor().last_save() names it).
  std::function<bool()> saveItemsEnabled;
  std::function<bool()> saveItems;
  std::function<bool()> settingsUnsaved;
  // The tree opened an overlay: the first page, then build_field_panel.
  std::function<void()> buildFieldPanel;
  // The end of every open step: clear_settings_changed; cmdSAVEITEMS and
  // cmdMOVEMENT enabled when an overlay is open.
  std::function<void(bool overlayOpen)> fieldPanelOpened;
  // The fields were changed from outside the panel (the external control):
  // the unsaved marker, then the panel again.
  std::function<void()> fieldsEdited;
  // The programme editor on the current overlay's folder, modal (the button
  // renders the overlay before and compares the target screen after).
  std::function<void()> showProgrammeEditor;

  // Overlay panel: the overlay's name, template, preview and bound machines
  // (show_overlay_properties without its rendered list), and the load
  // summary in txtDONE with chkTOFAILED (show_load_results).
  std::function<void()> showOverlayProperties;
  std::function<void()> showLoadResults;

  // Render and load: the raster step after a successful render
  // (prepare_raster; it reports through the run flags' stop_flag), and the
  // load command behind cmdLOAD (cmdLOAD_Click: a new run, or while a run is
  // active the stop questions). The load command works on the window's
  // pipeline view and render command (frmMAIN::pipelineView, renderCommand).
  std::function<void()> rasterStep;
  std::function<void()> loadClick;

  // Device link.
  std::function<void()> startOnlineLink;
  std::function<void()> stopOnlineLink;
  std::function<void()> showMachineWizard;  // frmMACHINE_WIZARD, modal
  // frmSETUP_MACHINE, modal, on the device-query values; true when it closed
  // confirmed.
  std::function<bool()> openSetupMachine;

  // Packages: frmEXPORT_USB, modal.
  std::function<void()> showExportUsb;

  // Scheduling.
  std::function<void()> initEventTable;
  // chkGLOBAL_SCHEDULE_PL: its value, set without running its click, and its click.
  std::function<void(bool ticked)> setScheduleSwitch;
  std::function<void()> scheduleSwitchClick;
  std::function<void()> showEventOverlays;
  std::function<bool()> eventUnsaved;  // imgUPDATE_EV shown
  // The Scheduling mode is left or shown anew (which reads the events
  // again): false when the operator keeps the unsaved events.
  std::function<bool()> leaveScheduling;
  std::function<void()> keepEventPlayCaption;  // cmdEVENT_PLAY's caption, for after an event run

  // Start-up steps of the pipeline: the product tables, the job lanes, the fonts.
  std::function<void()> initFieldTable;
  std::function<void()> initLanes;
  std::function<void(const QString& rootFolder)> runTypeready;

  // The external-control server's start (after the start-up's own steps).
  std::function<void()> startControlServer;

  // Timer ticks of the parts (the timers belong to the main window). The
  // device link steps on its own timer_ONLINE, and Timer_autorepeat drives
  // the window's auto-repeat directly: neither goes through a part.
  std::function<void()> controlTick;     // timer_CONTROL
  std::function<void()> controlGoTick;   // timer_CONTROL_GO
  std::function<void()> scheduleTick;    // timerSCHEDULE
  std::function<void(int lane)> laneTick;  // Timer_PARALLEL (1), 2, 3
  std::function<void()> planTick;        // Timer_PARALLEL_PLAN
};

// The hosted parts of the run, each operation at its default until a part
// puts its own in place. Transitional: they live with the current state
// owner (a fresh set per owner, so per test).
HostedParts& hosted();
// The names of the operations still at their do-nothing defaults.
QStringList unset_hosted_parts();

}  // namespace mainwindow
