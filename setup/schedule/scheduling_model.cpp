/*
 * Keeps a list control's lines, item data and selection in step, and names the controls that are
 * switched together for playlist editing.
 */
#include "setup/schedule/scheduling_model.h"

namespace schedule {

void ListState::clear() {
  lines.clear();
  data.clear();
  // An old index could otherwise point at an unrelated line after refilling.
  selected = -1;
}

void ListState::add(const QString& line, int itemData) {
  lines << line;
  data << itemData;
}

QString ListState::selected_line() const {
  return selected >= 0 && selected < lines.size() ? lines[selected] : QString();
}

// 0 is also add's default item data, so it does not prove that nothing is selected.
int ListState::selected_data() const { return selected >= 0 && selected < data.size() ? data[selected] : 0; }

// The pointers lead into m and are valid only while it lives.
std::vector<ControlState*> playlist_editing_controls(SchedulingModel& m) {
  return {&m.chkGLOBAL_SCHEDULE_PL,
          &m.lstPLAYLISTS,
          &m.cmdADD_PL,
          &m.cmdDUP_PL,
          &m.cmdDEL_PL,
          &m.cmdREN_PL,
          &m.lstEVENTS,
          &m.cmdADD_EV,
          &m.cmdDUP_EV,
          &m.cmdDEL_EV,
          &m.cmdREN_EV,
          &m.cmdEDIT_DESCR_EV,
          &m.cmdADD_OVERLAY_EV,
          &m.cmdDEL_OVERLAY_EV,
          &m.frameSCHEDULE_PL,
          &m.chkSCHEDULE_EV,
          &m.cmdSAVE_EV,
          &m.lstOVERLAYS_EV};
}

}  // namespace schedule
