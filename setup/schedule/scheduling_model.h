#pragma once
// What the Scheduling mode's controls show, kept apart from the widgets: the
// handlers change this model, and the window puts it into its controls
// after each change. The model has a field per control, named as the
// control is; the day boxes chkDAY are an array indexed as the control
// array is.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace schedule {

// The pictures of the LED ledEXECUTE.
enum class Led { kOff, kGray, kGreen, kYellow, kBlue };

struct ControlState {
  bool visible = true;
  bool enabled = true;
  QString text;  // caption or text; unused where the control has none
  bool checked = false;
};

// A list control: its shown and enabled state, its lines with their item
// data, and the selected line (-1: none).
struct ListState : ControlState {
  QStringList lines;
  QList<int> data;
  int selected = -1;

  int count() const { return lines.size(); }
  void clear();
  void add(const QString& line, int itemData = 0);
  QString selected_line() const;
  int selected_data() const;
};

struct SchedulingModel {
  // The playlists row, and the notes shown in place of frameEVENT while
  // scheduled execution is on.
  ControlState labPLAYLISTS;
  ListState lstPLAYLISTS;
  ControlState cmdADD_PL;
  ControlState cmdDEL_PL;
  ControlState cmdREN_PL;
  ControlState cmdDUP_PL;
  ControlState chkGLOBAL_SCHEDULE_PL;
  ControlState imgSCHEDULED;
  ControlState labNOTE_SCHEDULED1;
  ControlState labNOTE_SCHEDULED2;

  // frameEVENT: the events of the playlist.
  ControlState frameEVENT;
  ControlState labEVENTS;
  ListState lstEVENTS;
  ControlState cmdADD_EV;
  ControlState cmdDEL_EV;
  ControlState cmdREN_EV;
  ControlState cmdDUP_EV;

  // frameEVENT_PROP: the selected event.
  ControlState frameEVENT_PROP;
  ControlState labEVENT;
  ControlState imgUPDATE_EV;
  ControlState labCOMMENT_EV;
  ControlState cmdEDIT_DESCR_EV;
  ControlState txtCOMMENT_EV;
  ControlState labSCHEDULE_EV;
  ControlState chkSCHEDULE_EV;
  ControlState labOVERLAYS_EV;
  ControlState cmdADD_OVERLAY_EV;
  ControlState cmdDEL_OVERLAY_EV;
  ListState lstOVERLAYS_EV;
  ControlState labWARN_CONFLICT;
  ControlState txtEVENT_PROP;
  ControlState cmdSAVE_EV;

  // frameSCHEDULE_PL: the event's schedule.
  ControlState frameSCHEDULE_PL;
  ControlState chkDATE_FROM;
  ControlState chkDATE_FROM_ENABLE;
  ControlState txtDATE_FROM;
  ControlState cmdDATE_FROM;
  ControlState txtTIME_FROM;
  ControlState selONCE;
  ControlState selLOOP;
  ControlState selLOOP_TILL;
  ControlState chkDATE_TILL_ENABLE;
  ControlState txtDATE_TILL;
  ControlState cmdDATE_TILL;
  ControlState txtTIME_TILL;
  ControlState labGAPS;
  ControlState txtGAPS;
  ControlState cmdGAP_UP;
  ControlState cmdGAP_DN;
  std::array<ControlState, 8> chkDAY{};

  // The event player with its log.
  ControlState ledEXECUTE;
  ControlState txtNEXT_EV;
  ControlState cmdEVENT_PLAY;
  ControlState txtSTATE_EV;
  ControlState linePROG2;
  ControlState labPROG2;
  ControlState labEVENT_LOG;
  ListState lstEVENT_LOG;
  ControlState cmdINFO_EVENT;
  ControlState cmdCLEAR_EVENT_LOG;

  Led led = Led::kOff;
  int progressPercent = 0;      // the bar beside labPROG2
  bool stateBoxOld = false;     // txtSTATE_EV shows an older log line
  bool daySundayFirst = false;  // chkDAY(7) shown instead of chkDAY(6)
};

// The controls that enable_playlist_controls switches, in the order it
// switches them.
std::vector<ControlState*> playlist_editing_controls(SchedulingModel& model);

}  // namespace schedule
