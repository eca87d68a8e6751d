#pragma once
// ZEB-Setup's main window. Its start-up (Form_Load) is the start-up of the
// whole program and its shutdown (Form_Unload) the normal way it ends. It
// works in one of three work modes, each a full-size frame: Overlays
// (workspace tree, overlay panels, render and load), Scheduling (playlists
// and events) and Setup & About. Its timers drive every background activity:
// each tick goes to the part it belongs to. The program gives the window its
// parts (main_parts.h) before the start-up; they build the widgets of the
// frames and places below.
//
// Controls are named as the language files name them and are public, as the parts
// use them; positions are in form units (form_controls.h).

#include <QWidget>

#include <cstdint>
#include <memory>

#include "setup/mainwindow/instance_lock.h"
#include "setup/mainwindow/main_parts.h"
#include "setup/mainwindow/main_window_state.h"
#include "setup/mainwindow/startup_logic.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace forms {
class AutoRepeat;
class ClickLabel;
}  // namespace forms

namespace workspace {
class RenderService;
class StateOwner;
}  // namespace workspace

namespace mainwindow {

class frmMAIN : public QWidget {
 public:
  // Builds the controls at their fixed places, on the state of `owner` and
  // the window's own, `main`; the overlays it opens get their times files
  // through `render` (all outlive the window). The start-up is Form_Load.
  frmMAIN(workspace::StateOwner& owner, MainWindowOwner& main, workspace::RenderService& render,
          QWidget* parent = nullptr);
  ~frmMAIN() override;

  // The window's parts, every one of them (std::invalid_argument names the
  // missing ones), given once before the start-up; the timers' ticks go to
  // them from here on.
  void set_parts(const MainParts& parts);
  // The names of the parts the window lacks ("" once it has every one).
  QString missing_parts() const { return parts_.missing(); }
  // The owner of the state the window shows and its parts work on.
  workspace::StateOwner& state_owner() const { return owner_; }
  // The window's own state (work mode and flags), the parts' too.
  MainWindowOwner& main_state() const { return main_; }
  // The analysis render of the overlays the window opens.
  workspace::RenderService& render_service() const { return renderService_; }
  // The guard of the window's modal windows: a launcher holds it while its
  // window is open (and returns at once when it is held), so a click that
  // a modal window's message loop lets through opens no second one. The
  // parts that launch windows share it (given when they are made).
  bool& dialog_busy() { return dialogBusy_; }

  // The start-up. False when the program must end at once: another
  // ZEB-Setup of the same user runs, which is asked to show its window (and
  // the error output says so).
  bool Form_Load();
  // The shutdown: false (the operator kept the window) or true, after the
  // window position and the start-up settings were saved.
  bool Form_Unload();
  // After a true Form_Unload: every other window closed, the program ended.
  void end_program();
  // True once end_program ran.
  bool ended() const { return ended_; }

  // A second start asked for the window: shown, in front and active, with a
  // modal window of its own in front of it.
  void bring_to_front();

  // Work modes.
  void set_mode(WorkMode mode);
  void btnSELECT_Click();
  void btnBATCH_Click();
  void btnSETUP_Click();
  void enable_main_controls(bool enable);

  // The overlay frames (properties, settings, playback, load) shown or
  // hidden together, as the workspace tree opens an overlay or a folder.
  void show_overlay_frames(bool visible);

  // Timers' ticks.
  void Timer_time_Timer();

  // Branding.
  void labURL_Click();
  void imgBRAND1_Click();

  // Setup & About switches and launchers.
  void chkIMPORT_AUTO_ENABLE_Click();
  void cmdMANAG_MACH_Click();
  void comboLANG_Click();

  // The overlay panels of the current overlay: the tree part's overlay
  // panel, then the load part's rendered list and load summary.
  void show_overlay_properties();

  // Mode buttons and labels.
  forms::ClickLabel* btnSELECT = nullptr;
  forms::ClickLabel* labSELECT = nullptr;
  forms::ClickLabel* btnBATCH = nullptr;
  forms::ClickLabel* labBATCH = nullptr;
  forms::ClickLabel* btnSETUP = nullptr;
  forms::ClickLabel* labSETUP = nullptr;

  // The three mode frames.
  QStackedWidget* stackMODES = nullptr;
  QFrame* frameSELECT = nullptr;
  QFrame* frameBATCH = nullptr;
  QFrame* frameSETUP = nullptr;

  // Overlays: the tree's caption and the overlay frames. The tree with its
  // texts (the tree part's) comes before the field panel, the overlay panel
  // (the tree part's) and framePLAY (the devices part's) between the field
  // panel and the load frame (the load part's).
  QLabel* labMYOVERLAYS = nullptr;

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
  forms::ClickLabel* imgBRAND1 = nullptr;
  QLabel* txtABOUT = nullptr;
  QLabel* labWARNING = nullptr;
  forms::ClickLabel* labURL = nullptr;
  QLabel* labGENERAL = nullptr;
  QPlainTextEdit* txtINFOTEXT = nullptr;
  QLabel* labEULA = nullptr;
  QPlainTextEdit* txtEULA = nullptr;

  // Timers (intervals and enabled states: main_timers.h).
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
  forms::AutoRepeat* arrowRepeat = nullptr;

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  // Building the window.
  void build_mode_buttons();
  void build_overlays_frame();
  void build_scheduling_frame();
  void build_setup_frame();
  void build_about_frame();
  void build_timers();
  void connect_handlers();
  void connect_timer_ticks();

  // Start-up steps.
  void tell_the_running_program();
  void startup_private_state();
  void startup_tables();
  void startup_languages();
  void startup_quillo_layout();
  void startup_texts();
  void startup_branding();
  void startup_control_boxes();
  void startup_initial_mode();

  // The mode's frame and the mode buttons' pictures (what the work mode
  // shows; it follows the window state's kWorkMode).
  void show_mode(WorkMode mode);
  void set_mode_pictures(WorkMode mode);
  void machine_list_tick();

  workspace::StateOwner& owner_;
  MainWindowOwner& main_;
  workspace::RenderService& renderService_;
  MainParts parts_;
  InstanceLock instance_;
  bool loaded_ = false;
  bool startupDone_ = false;
  bool ended_ = false;
  bool machineRunDone_ = false;

  // Re-entry guards of the handlers that a wait can reach.
  bool clockBusy_ = false;
  bool timerBusy_[10] = {};
  bool dialogBusy_ = false;
};

}  // namespace mainwindow
