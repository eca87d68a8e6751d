#pragma once
// ZEB-Setup's main window. Its start-up (Form_Load) is the start-up of the
// whole program and its shutdown (Form_Unload) the normal way it ends. It
// works in one of three work modes, each a full-size frame: Overlays
// (workspace tree, overlay panels, render and load), Scheduling (playlists
// and events) and Setup & About. Its timers drive every background activity:
// each tick goes to the part it belongs to. The program gives the window its
// parts (main_parts.h) before the start-up; they fill the frames and places
// below.
//
// Controls are named as the design names them and are public, as the parts
// use them; positions are in form units (form_controls.h).

#include <QHash>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <memory>

#include "setup/mainwindow/main_parts.h"
#include "setup/mainwindow/startup_logic.h"
#include "setup/mainwindow/tree_menu.h"
#include "setup/pipeline/pipeline_view.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace pipeline {
class RenderCommand;
}

namespace workspace {
class AutoRepeat;
class RenderService;
class StateOwner;
}

namespace mainwindow {

class ClickLabel;
class WorkspaceTree;
struct OverlayPanel;
struct WorkspaceNode;

class frmMAIN : public QWidget {
 public:
  // Builds the controls as designed, on the state of `owner`; the overlays
  // it opens get their times files through `render` (both outlive the
  // window). The start-up is Form_Load.
  frmMAIN(workspace::StateOwner& owner, workspace::RenderService& render, QWidget* parent = nullptr);
  ~frmMAIN() override;

  // The window's parts, every one of them (std::invalid_argument names the
  // missing ones), given once before the start-up; the timers' ticks go to
  // them from here on.
  void set_parts(const MainParts& parts);
  // The names of the parts the window lacks ("" once it has every one).
  QString missing_parts() const { return parts_.missing(); }
  // The owner of the state the window shows and its parts work on.
  workspace::StateOwner& state_owner() const { return owner_; }
  // The analysis render of the overlays the window opens.
  workspace::RenderService& render_service() const { return renderService_; }
  // The guard of the window's modal windows: a launcher holds it while its
  // window is open (and returns at once when it is held), so a click that
  // a modal window's message loop lets through opens no second one. The
  // parts that launch windows share it (given when they are made).
  bool& dialog_busy() { return dialogBusy_; }

  // The start-up. False when the program must end at once (another
  // ZEB-Setup runs).
  bool Form_Load();
  // The shutdown: false (the operator kept the window) or true, after the
  // window position and the start-up settings were saved.
  bool Form_Unload();
  // After a true Form_Unload: every other window closed, the program ended.
  void end_program();
  // True once end_program ran.
  bool ended() const { return ended_; }

  // Work modes.
  void set_mode(int32_t mode);
  void btnSELECT_Click();
  void btnBATCH_Click();
  void btnSETUP_Click();
  void enable_main_controls(bool enable);

  // The overlay frames (properties, settings, playback, load) shown or
  // hidden together, as the workspace tree opens an overlay or a folder.
  void show_overlay_frames(bool visible);

  // The progress bar of the render and load commands.
  void show_progress(bool visible);
  void set_progress(int32_t percent);

  // The render and load commands work on the window through its pipeline
  // view (run flags, progress bar, step label, locking); the window holds
  // the one render command.
  pipeline::PipelineView& pipeline_view();
  pipeline::RunFlags& run_flags();
  pipeline::RenderCommand& render_command();


  // Timers' ticks.
  void Timer_time_Timer();

  // Branding.
  void labURL_Click();
  void imgBRAND1_Click();

  // Setup & About switches and launchers.
  void chkIMPORT_AUTO_ENABLE_Click();
  void cmdMANAG_MACH_Click();
  void comboLANG_Click();

  // Overlay panel: its buttons and what it shows after a render or load.
  void cmdREBUILDLABEL_Click();
  void cmdLOAD_Click();
  void cmdSHOW_RENDERED_Click();
  void show_overlay_properties();
  void show_rendered_list();
  // A render or load run is under way (its waits let clicks through).
  bool run_active();

  // The load summary's information box (the playback panel, the devices
  // part's, shows and hides its button with the link's display).
  void cmdINFO_LOADED_Click();

  // ---- Workspace tree and overlay panel (frm_main_tree.cpp,
  // frm_main_panels.cpp). Nodes are named by their keys (workspace_tree.h).
  WorkspaceTree& workspace_tree();
  // Rebuilds the tree from disk (with the empty-folder sweep) and selects
  // the node of the key, the root when it is "".
  void fill_tree(const QString& keyToSelect);
  // Makes the node current, selected and visible, then the open step.
  void select_tree_node(const QString& key);
  // Makes the node current and selected without opening it.
  void set_current_node(const QString& key);
  // Adds a node below the parent, styled for its tag; its key, or "" when
  // the parent is unknown. An existing key keeps its node.
  QString add_tree_node(const QString& parentKey, const QString& text, char tag);
  // Removes the node with everything below it.
  void remove_tree_node(const QString& key);
  // The open step for CurrentNode (TreeView1_MouseUp); the right button
  // then shows the context menu and runs the chosen command.
  void tree_open_step(bool rightButton = false);
  // Opens the current node again, also when it is the open one.
  void reopen_current_node();
  // The context menu's states as the last open step set them.
  const TreeMenuStates& menu_states() const;
  // TreeView1_KeyUp: the selected node opened, then the key's shortcut.
  void tree_key_up(int key, bool ctrl);
  // The overlay panel emptied (a folder or the root is open).
  void show_overlay_info();
  // The overlay panel of the current overlay, without the rendered list and
  // the load summary (the tree part's show_overlay_properties).
  void show_overlay_panel();
  // The load summary in txtDONE and chkTOFAILED (the tree part's show_load_results).
  void show_load_results();
  // The bound machines' labels of the overlay panel as the machine records
  // and the binding stand (nothing while the panel shows no overlay); the
  // panel follows every change of the machines this way.
  void show_bound_machines();
  // What else the overlay panel does for the binding: the device link polls
  // the bound machines (in the Overlays mode), the programme selection, the
  // load summary.
  void follow_binding();

  QMenu* mnuITEMS = nullptr;
  QAction* mnuCOPY = nullptr;
  QAction* mnuPASTE = nullptr;
  QAction* mnuMKDIR = nullptr;
  QAction* mnuMKITEM = nullptr;
  QAction* mnuMKITEM_TEMPL = nullptr;
  QAction* mnuDUP = nullptr;
  QAction* mnuEDITTEMPL = nullptr;
  QAction* mnuREN = nullptr;
  QAction* mnuDEL = nullptr;
  QAction* mnuUNDO = nullptr;
  QLabel* txtITEM_NAME = nullptr;
  QLabel* txtCOMMENT_ITEM = nullptr;
  QLabel* labTEMPLATE = nullptr;
  QLabel* txtTEMPLATE = nullptr;
  QLabel* txtTEMPLATE_NOTFOUND = nullptr;
  QPushButton* cmdTEMPL_INFO = nullptr;
  QLabel* pictPREVIEWT = nullptr;
  QLabel* Picture1 = nullptr;
  QLabel* txtBOUND[9] = {};
  QFrame* line_hor1 = nullptr;
  QFrame* line_vert1 = nullptr;
  QFrame* line_vert2 = nullptr;
  QLabel* labOK_TEXT = nullptr;
  QLabel* labWARNING_TEXT = nullptr;

  // Mode buttons and labels.
  ClickLabel* btnSELECT = nullptr;
  ClickLabel* labSELECT = nullptr;
  ClickLabel* btnBATCH = nullptr;
  ClickLabel* labBATCH = nullptr;
  ClickLabel* btnSETUP = nullptr;
  ClickLabel* labSETUP = nullptr;

  // The three mode frames.
  QStackedWidget* stackMODES = nullptr;
  QFrame* frameSELECT = nullptr;
  QFrame* frameBATCH = nullptr;
  QFrame* frameSETUP = nullptr;

  // Overlays: the tree and the overlay frames.
  QLabel* labMYOVERLAYS = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QLabel* txtLISTINFO = nullptr;
  QLabel* labANALYSING = nullptr;
  // frameITEMSET (the fields part's) comes between the tree and the overlay
  // panel.
  QGroupBox* framePROPERTIES = nullptr;
  QLabel* labMACHINEPROPERTIES = nullptr;
  // framePLAY (the devices part's) comes between the overlay panel and the
  // load frame.
  ClickLabel* cmdINFO_LOADED = nullptr;  // the load frame's
  QGroupBox* frameLOAD = nullptr;
  QPushButton* cmdREBUILDLABEL = nullptr;
  QPushButton* cmdSHOW_RENDERED = nullptr;
  // cmdEXPORT_USB (the packages part's) comes after cmdSHOW_RENDERED.
  QListWidget* lstRENDERED = nullptr;
  QLabel* labUSED = nullptr;
  QGroupBox* frameQUILLO = nullptr;
  QPushButton* cmdLOAD = nullptr;
  QCheckBox* chkPLAYAFTER = nullptr;
  QCheckBox* chkTOFAILED = nullptr;
  QFrame* linePROGFRAME1 = nullptr;
  QFrame* linePROGBAR1 = nullptr;
  QLabel* labPROG1 = nullptr;
  QLabel* txtDONE = nullptr;

  // Scheduling: the place of the playlist and event panels, and the clock.
  QWidget* placeSCHEDULING = nullptr;
  QLabel* labCURRTIME1 = nullptr;
  QLabel* labCURRTIME2 = nullptr;
  QLabel* labCURRTIME3 = nullptr;

  // Setup & About.
  QGroupBox* frameSETUP_MACHINES = nullptr;
  QPushButton* cmdMANAG_MACH = nullptr;
  // Its switch, button and status label are the control part's.
  QGroupBox* frameSETUP_CONTROL = nullptr;
  QGroupBox* frameSETUP_IMPORT = nullptr;
  QLabel* txtIMPORT_AUTO_STATE = nullptr;
  QCheckBox* chkIMPORT_AUTO_ENABLE = nullptr;
  // cmdIMPORT_AUTO (the packages part's) comes after chkIMPORT_AUTO_ENABLE.
  QGroupBox* frameSETUP_LANGUAGE = nullptr;
  QComboBox* comboLANG = nullptr;
  QLabel* labLANG_RESTART = nullptr;
  QPushButton* cmdTONGUE = nullptr;
  QFrame* frameABOUT_BACK = nullptr;
  ClickLabel* imgBRAND1 = nullptr;
  QLabel* txtABOUT = nullptr;
  QLabel* labWARNING = nullptr;
  ClickLabel* labURL = nullptr;
  QLabel* labGENERAL = nullptr;
  QPlainTextEdit* txtINFOTEXT = nullptr;
  QLabel* labEULA = nullptr;
  QPlainTextEdit* txtEULA = nullptr;

  // Timers (intervals and enabled states as designed, main_timers.h).
  QTimer* Timer_time = nullptr;
  QTimer* timer_CONTROL = nullptr;
  QTimer* timer_CONTROL_GO = nullptr;
  QTimer* timer_ONLINE = nullptr;
  QTimer* timerSCHEDULE = nullptr;
  QTimer* Timer_PARALLEL = nullptr;
  QTimer* Timer_PARALLEL2 = nullptr;
  QTimer* Timer_PARALLEL3 = nullptr;
  QTimer* Timer_PARALLEL_PLAN = nullptr;
  QTimer* Timer_autorepeat = nullptr;
  // The window's one auto-repeat of held arrow buttons, on Timer_autorepeat.
  workspace::AutoRepeat* arrowRepeat = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Building the window.
  void build_mode_buttons();
  void build_overlays_frame();
  void build_load_frame();
  void build_pipeline();
  void build_scheduling_frame();
  void build_setup_frame();
  void build_about_frame();
  void build_timers();
  void connect_handlers();
  void connect_timer_ticks();

  // Start-up steps.
  void startup_private_state();
  void startup_tables();
  void startup_languages();
  void startup_quillo_layout();
  void startup_texts();
  void startup_branding();
  void startup_control_boxes();
  void startup_initial_mode();

  // The mode's frame and the mode buttons' pictures (what the work mode
  // shows; it follows the owner's kWorkMode).
  void show_mode(int32_t mode);
  void set_mode_pictures(int32_t mode);
  void machine_list_tick();

  workspace::StateOwner& owner_;
  workspace::RenderService& renderService_;
  MainParts parts_;
  InstanceLock instance_;
  bool loaded_ = false;
  bool startupDone_ = false;
  bool ended_ = false;
  bool machineRunDone_ = false;
  int progressFrameLength_ = 0;  // pixels

  class MainPipelineView;
  std::unique_ptr<MainPipelineView> pipelineView_;
  std::unique_ptr<pipeline::RenderCommand> render_;

  // Workspace tree and overlay panel.
  void build_tree_part();
  void build_overlay_panel();
  void fill_tree_items();
  void style_tree_item(QTreeWidgetItem* item, char tag);
  TreeCommand open_step(bool rightButton);
  void open_node(const WorkspaceNode* node);
  TreeMenuFacts menu_facts(const WorkspaceNode& node) const;
  void set_menu_states(const TreeMenuStates& states);
  bool tree_enabled_state() const;
  void follow_binding(const OverlayPanel& panel);
  std::unique_ptr<WorkspaceTree> tree_;
  QHash<QString, QTreeWidgetItem*> treeItems_;
  TreeMenuStates menuStates_;
  QRect previewArea_;
  bool openBusy_ = false;

  // Re-entry guards of the handlers that a wait can reach.
  bool clockBusy_ = false;
  bool timerBusy_[10] = {};
  bool dialogBusy_ = false;
  bool loadBusy_ = false;
};

}  // namespace mainwindow
