#pragma once
// The Scheduling mode of the main window: the playlists with the switch of
// scheduled execution, the events of the selected playlist and their
// editor (frameEVENT), and the event player with the event log. A thin
// window over the Scheduling logic it owns: its controls run the handlers,
// and every change of the view model is put into the controls.

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "setup/schedule/schedule_state.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace forms {
class AutoRepeat;
}

namespace workspace {
class StateOwner;
}

namespace schedule {

class EventFrame;
class EventLogArea;
class SchedulingControls;
class Scheduling;
class SchedulingHost;

class SchedulingPanel : public QWidget {
 public:
  // Its Scheduling on the state of `owner` and the schedule of `schedule`,
  // with the main window's services `host` (all outlive the panel).
  SchedulingPanel(workspace::StateOwner& owner, ScheduleOwner& schedule, SchedulingHost& host,
                  QWidget* parent = nullptr);
  ~SchedulingPanel() override;

  Scheduling& scheduling() { return *scheduling_; }
  // The controls and their fields of the view model.
  const SchedulingControls& controls() const { return *view_; }

  // After the language file was applied: the captions the logic reuses,
  // the one of cmdEVENT_PLAY (put back after each run) and those of the day
  // boxes (in the next planned start).
  void keep_captions();
  // Puts the view model into the controls.
  void show_model();

  // Held down, the gap arrows repeat their step on `repeat` (in the main
  // window its one auto-repeat on Timer_autorepeat) in place of the
  // panel's own, which goes; alone, the panel keeps its own.
  void use_auto_repeat(forms::AutoRepeat& repeat);
  forms::AutoRepeat* gap_arrows_repeat() const;

  QLabel* labPLAYLISTS = nullptr;
  QComboBox* lstPLAYLISTS = nullptr;
  QPushButton* cmdADD_PL = nullptr;
  QPushButton* cmdDEL_PL = nullptr;
  QPushButton* cmdREN_PL = nullptr;
  QPushButton* cmdDUP_PL = nullptr;
  QCheckBox* chkGLOBAL_SCHEDULE_PL = nullptr;
  QLabel* imgSCHEDULED = nullptr;
  QLabel* labNOTE_SCHEDULED1 = nullptr;
  QLabel* labNOTE_SCHEDULED2 = nullptr;
  EventFrame* frameEVENT = nullptr;
  EventLogArea* log = nullptr;

 private:
  void build_playlist_row();
  void build_notes();
  // Each control to its field of the view model.
  void bind_controls();
  void bind_event_frame();
  void bind_properties_frame();
  void bind_schedule_frame();
  void bind_log_area();
  void connect_playlists();
  void connect_events();
  void connect_schedule();
  void connect_overlays();
  void connect_player();
  // A click of the named button runs the handler.
  void on_click(QWidget* button, std::function<void()> handler);
  // Leaving the text box, or Enter in it, runs its Validate handler with
  // its text.
  void on_validate(QLineEdit* box, std::function<void(const QString&)> handler);
  void show_player_state();
  void attach_gap_arrows(forms::AutoRepeat& repeat);

  std::unique_ptr<Scheduling> scheduling_;
  std::unique_ptr<SchedulingControls> view_;
  QPointer<forms::AutoRepeat> repeat_;  // the gap arrows' repeat
  bool ownRepeat_ = false;              // the panel made it
  bool showing_ = false;
  bool clickBusy_ = false;
  int shownLed_ = -1;
  int shownPercent_ = -1;
  int shownOld_ = -1;
};

}  // namespace schedule
