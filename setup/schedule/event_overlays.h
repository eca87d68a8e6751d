#pragma once
// The overlays of the current event (lstOVERLAYS_EV): their conflict marks
// and warning, adding the tree's overlay, removing one, opening one in the
// tree, and saving the event.

#include <QString>

#include "setup/schedule/schedule_state.h"

namespace workspace {
struct MessageTable;
}

namespace schedule {

class Scheduling;

// The line of overlay i of n: numbered with as many digits as n has, then
// "<not found>" for a missing overlay, "** " for a conflict, four blanks
// for a usable one, and the name.
QString overlay_line(const workspace::MessageTable& table, int i, int n, const schedule::EventOverlay& overlay);

class EventOverlaysPanel {
 public:
  explicit EventOverlaysPanel(Scheduling& s) : scheduling_(s) {}

  void show_event_overlays();
  void cmdADD_OVERLAY_EV_Click();
  void cmdDEL_OVERLAY_EV_Click();
  // The operator picks line `index`.
  void lstOVERLAYS_EV_Click(int index);
  void cmdSAVE_EV_Click();

 private:
  Scheduling& scheduling_;
};

}  // namespace schedule
