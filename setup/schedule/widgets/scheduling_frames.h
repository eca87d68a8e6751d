#pragma once
// The frames of the Scheduling mode: each builds its controls, named as the
// language files name them, at their fixed positions (form units).
// They hold no logic; SchedulingPanel puts the view model into them and
// connects their controls to the handlers.

#include <QGroupBox>
#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace schedule {

// frameSCHEDULE_PL: the schedule of the selected event: from date and time,
// once / loop / loop until with the till date and time, the pause between
// runs, and the weekdays (chkDAY, Sunday either above Monday or last).
class ScheduleFrame : public QGroupBox {
 public:
  explicit ScheduleFrame(QWidget* parent);

  QCheckBox* chkDATE_FROM = nullptr;
  QCheckBox* chkDATE_FROM_ENABLE = nullptr;
  QLineEdit* txtDATE_FROM = nullptr;
  QToolButton* cmdDATE_FROM = nullptr;
  QLineEdit* txtTIME_FROM = nullptr;
  QRadioButton* selONCE = nullptr;
  QRadioButton* selLOOP = nullptr;
  QRadioButton* selLOOP_TILL = nullptr;
  QCheckBox* chkDATE_TILL_ENABLE = nullptr;
  QLineEdit* txtDATE_TILL = nullptr;
  QToolButton* cmdDATE_TILL = nullptr;
  QLineEdit* txtTIME_TILL = nullptr;
  QLabel* labGAPS = nullptr;
  QLineEdit* txtGAPS = nullptr;
  QToolButton* cmdGAP_UP = nullptr;
  QToolButton* cmdGAP_DN = nullptr;
  std::array<QCheckBox*, 8> chkDAY{};

 private:
  void build_from_row();
  void build_till_rows();
  void build_gaps_row();
  void build_days();
};

// frameEVENT_PROP: the selected event's description, its scheduling switch
// and schedule, its overlays with the conflict warning, and its save button.
class EventPropertiesFrame : public QGroupBox {
 public:
  explicit EventPropertiesFrame(QWidget* parent);

  QLabel* labEVENT = nullptr;
  QLabel* imgUPDATE_EV = nullptr;
  QLabel* labCOMMENT_EV = nullptr;
  QPushButton* cmdEDIT_DESCR_EV = nullptr;
  QLabel* txtCOMMENT_EV = nullptr;
  QLabel* labSCHEDULE_EV = nullptr;
  QCheckBox* chkSCHEDULE_EV = nullptr;
  ScheduleFrame* frameSCHEDULE_PL = nullptr;
  QLabel* labOVERLAYS_EV = nullptr;
  QPushButton* cmdADD_OVERLAY_EV = nullptr;
  QPushButton* cmdDEL_OVERLAY_EV = nullptr;
  QListWidget* lstOVERLAYS_EV = nullptr;
  QLabel* labWARN_CONFLICT = nullptr;
  QLabel* txtEVENT_PROP = nullptr;
  QPushButton* cmdSAVE_EV = nullptr;

 private:
  void build_description();
  void build_overlays();
};

// frameEVENT: the event list of the selected playlist with its four buttons,
// and the event's properties below it.
class EventFrame : public QGroupBox {
 public:
  explicit EventFrame(QWidget* parent);

  QLabel* labEVENTS = nullptr;
  QComboBox* lstEVENTS = nullptr;
  QPushButton* cmdADD_EV = nullptr;
  QPushButton* cmdDEL_EV = nullptr;
  QPushButton* cmdREN_EV = nullptr;
  QPushButton* cmdDUP_EV = nullptr;
  EventPropertiesFrame* frameEVENT_PROP = nullptr;
};

// The event player's side: the schedule's LED and next planned start, the
// button that fires or stops the current event, the state of the running
// (or a logged) event with the progress bar, and the event log.
class EventLogArea : public QWidget {
 public:
  explicit EventLogArea(QWidget* parent);

  // The filled part of the progress bar, in per cent of its frame.
  void set_progress(int percent);

  QLabel* ledEXECUTE = nullptr;
  QLabel* txtNEXT_EV = nullptr;
  QPushButton* cmdEVENT_PLAY = nullptr;
  QLabel* txtSTATE_EV = nullptr;
  QFrame* linePROG2 = nullptr;
  QLabel* labPROG2 = nullptr;
  QLabel* labEVENT_LOG = nullptr;
  QListWidget* lstEVENT_LOG = nullptr;
  QPushButton* cmdINFO_EVENT = nullptr;
  QPushButton* cmdCLEAR_EVENT_LOG = nullptr;

 private:
  QFrame* bar_ = nullptr;
};

}  // namespace schedule
