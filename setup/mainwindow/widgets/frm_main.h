#pragma once
// ZEB-Setup's main window. Its start-up (Form_Load) is the start-up of the
// whole program and its shutdown (Form_Unload) the normal way it ends. It
// works in one of three work modes, each a full-size frame: Overlays
// (workspace tree, overlay panels, render and load), Scheduling (playlists
// and events) and Setup & About. Its timers drive every background activity;
// the parts it hosts plug their operations in through mainwindow::hosted()
// and fill the frames and places below.
//
// Controls are named as the design names them and are public, as the hosted
// parts use them; positions are in form units (form_controls.h).

#include <QWidget>

#include <cstdint>
#include <memory>

#include "setup/mainwindow/startup_logic.h"
#include "setup/pipeline/pipeline_view.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QScrollBar;
class QPushButton;
class QStackedWidget;
class QTimer;
class QTreeWidget;

namespace devices {
class OnlineLink;
class ProgrammeSelection;
}
namespace pipeline {
class RenderCommand;
}

namespace mainwindow {

class ClickLabel;

class frmMAIN : public QWidget {
 public:
  // Builds the controls as designed; the start-up is Form_Load.
  explicit frmMAIN(QWidget* parent = nullptr);
  ~frmMAIN() override;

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
  pipeline::PipelineView& pipelineView();
  pipeline::RunFlags& runFlags();
  pipeline::RenderCommand& renderCommand();

  // The device link of the playback panel (start_online_link,
  // stop_online_link, timer_ONLINE's step) and its programme selection
  // (frameSELECT_PROGRAM; the overlay panel fills and shows it).
  devices::OnlineLink& onlineLink();
  devices::ProgrammeSelection& programmeSelection();

  // Timers' ticks.
  void Timer_time_Timer();

  // Branding.
  void labURL_Click();
  void imgBRAND1_Click();

  // Setup & About switches and launchers.
  void chkCONTROL_ENABLE_Click();
  void chkIMPORT_AUTO_ENABLE_Click();
  void cmdMANAG_MACH_Click();
  void comboLANG_Click();

  // Overlay panel: its buttons and what it shows after a render or load.
  void cmdREBUILDLABEL_Click();
  void cmdLOAD_Click();
  void cmdSHOW_RENDERED_Click();
  void cmdEXPORT_USB_Click();
  void show_overlay_properties();
  void show_rendered_list();

  // Playback panel (the device link's controls).
  void cmdPLAY_Click();
  void cmdPAUSE_Click();
  void cmdSTOP_Click();
  void cmdINFO_ONLINE_Click();
  void cmdINFO_LOADED_Click();
  void show_link_display();
  void show_programme_selection();

  // Overlay field editor (frameITEMSET, frm_main_fields.cpp): the rows of
  // the open overlay's fields over mainwindow::field_editor(), the
  // description's Edit button and the buttons around them (the template's
  // Info button lies in the overlay panel).
  // The tree opened a node: an overlay (its tables loaded; page 1) or a
  // folder or the root (nothing to edit or save).
  void open_field_panel(bool overlayOpen);
  void build_field_panel();
  // Commits the text of the row being edited (the focus may still be there).
  void commit_field_edit();
  void show_settings_changed();
  void cmdSAVEITEMS_Click();
  void cmdMOVEMENT_Click();
  void cmdEDIT_DESRC_ITEM_Click();
  void cmdBIND_Click();
  void cmdTEMPL_INFO_Click();
  static constexpr int kItemRows = 11;
  QLabel* labITEM[kItemRows] = {};
  QLabel* labSELLIST[kItemRows] = {};
  QComboBox* lstITEM[kItemRows] = {};
  QComboBox* cmbITEM[kItemRows] = {};
  QScrollBar* scrollITEMSET = nullptr;
  QLabel* labNOITEMSETTINGS = nullptr;
  QLabel* imgUPDATE_SETTINGS = nullptr;
  QPushButton* cmdSAVEITEMS = nullptr;
  QPushButton* cmdMOVEMENT = nullptr;
  QLabel* labCOMMENT_ITEM = nullptr;
  QPushButton* cmdEDIT_DESRC_ITEM = nullptr;
  QPushButton* cmdBIND = nullptr;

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
  QPushButton* cmdADD_ITEM = nullptr;
  QPushButton* cmdADD_ITEM_TEMPL = nullptr;
  QTreeWidget* TreeView1 = nullptr;
  QLabel* txtLISTINFO = nullptr;
  QLabel* labANALYSING = nullptr;
  QGroupBox* framePROPERTIES = nullptr;
  QLabel* labMACHINEPROPERTIES = nullptr;
  QGroupBox* frameITEMSET = nullptr;
  QGroupBox* framePLAY = nullptr;
  QLabel* ledONLINE = nullptr;
  QLabel* txtONLINE = nullptr;
  ClickLabel* cmdINFO_ONLINE = nullptr;
  ClickLabel* cmdINFO_LOADED = nullptr;
  QLabel* imgSTATE_PLAY = nullptr;
  QLabel* imgSTATE_STOP = nullptr;
  QLabel* imgSTATE_PAUSE = nullptr;
  QPushButton* cmdPLAY = nullptr;
  QPushButton* cmdPAUSE = nullptr;
  QPushButton* cmdSTOP = nullptr;
  QFrame* frameSELECT_PROGRAM = nullptr;
  QLabel* labNEXT_PROGRAM = nullptr;
  QComboBox* lstNEXT_PROGRAM = nullptr;
  QPushButton* cmdPREV_PROGRAM = nullptr;
  QPushButton* cmdNEXT_PROGRAM = nullptr;
  QPushButton* cmdTHIS_PROGRAM = nullptr;
  QPushButton* cmdAPPLY_PROGRAM = nullptr;
  QPushButton* cmdSET_NEXT_PROGRAM = nullptr;
  QLabel* labCURR_PROGRAM = nullptr;
  QLabel* txtCURR_PROGRAM = nullptr;
  QGroupBox* frameLOAD = nullptr;
  QPushButton* cmdREBUILDLABEL = nullptr;
  QPushButton* cmdSHOW_RENDERED = nullptr;
  QPushButton* cmdEXPORT_USB = nullptr;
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
  QPushButton* cmdEXPORT_IMPORT = nullptr;
  QGroupBox* frameSETUP_CONTROL = nullptr;
  QCheckBox* chkCONTROL_ENABLE = nullptr;
  QPushButton* cmdSETUP_EXT_CONTROL = nullptr;
  QLabel* txtCONTOL_STATE = nullptr;
  QGroupBox* frameSETUP_IMPORT = nullptr;
  QLabel* txtIMPORT_AUTO_STATE = nullptr;
  QCheckBox* chkIMPORT_AUTO_ENABLE = nullptr;
  QPushButton* cmdIMPORT_AUTO = nullptr;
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

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Building the window.
  void build_mode_buttons();
  void build_overlays_frame();
  void build_play_frame();
  void build_programme_frame();
  void build_load_frame();
  void build_pipeline();
  void build_scheduling_frame();
  void build_setup_frame();
  void build_about_frame();
  void build_timers();
  void connect_handlers();

  // Start-up steps.
  void startup_private_state();
  void startup_tables();
  void startup_languages();
  void startup_quillo_layout();
  void startup_texts();
  void startup_branding();
  void startup_control_boxes();
  void startup_initial_mode();

  void set_mode_pictures(int32_t mode);
  // A render or load run is under way (its waits let clicks through).
  bool run_active();
  void machine_list_tick();

  InstanceLock instance_;
  bool loaded_ = false;
  bool startupDone_ = false;
  bool ended_ = false;
  bool machineRunDone_ = false;
  int progressFrameLength_ = 0;  // pixels

  class MainPipelineView;
  std::unique_ptr<MainPipelineView> pipelineView_;
  std::unique_ptr<pipeline::RenderCommand> render_;
  std::unique_ptr<devices::OnlineLink> link_;
  std::unique_ptr<devices::ProgrammeSelection> programmes_;

  // Re-entry guards of the handlers that a wait can reach.
  bool clockBusy_ = false;
  bool timerBusy_[10] = {};
  bool dialogBusy_ = false;
  bool loadBusy_ = false;

  // Overlay field editor.
  class FieldKeys;
  void build_itemset_frame();
  void field_row_focused(int row);
  void field_row_left(int row);
  bool field_row_key(int row, int key);
  void focus_field_row(int row);
  bool fillingControls_ = false;  // FillingControls
  bool fieldButtonBusy_ = false;
};

}  // namespace mainwindow
