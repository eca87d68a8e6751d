#pragma once
// The playlist side of the Scheduling mode: the playlist list and its four
// buttons, and the switch of scheduled execution with the locking of the
// view while it is on.

#include <QString>

namespace schedule {

class Scheduling;

class PlaylistPanel {
 public:
  explicit PlaylistPanel(Scheduling& s) : scheduling_(s) {}

  // The selected playlist's name; "" when none is selected.
  QString selected_playlist() const;

  void list_playlists(const QString& name);
  void lstPLAYLISTS_Click();
  // The operator picks line `index` of the playlist list (after the
  // question about unsaved events; a refusal keeps the old selection).
  void pick_playlist(int index);

  void cmdADD_PL_Click();
  void cmdREN_PL_Click();
  void cmdDUP_PL_Click();
  void cmdDEL_PL_Click();

  // The operator ticks or clears the box (after the question about unsaved
  // events; a refusal leaves the box as it was).
  void tick_scheduling(bool on);
  void chkGLOBAL_SCHEDULE_PL_Click();

  void lock_playlist_panel(bool locked);
  void enable_playlist_controls(bool enable);

 private:
  void set_scheduling_enabled(bool on);
  bool switch_on();
  void switch_off();
  void show_notes(bool on);
  void refuse(int message);
  void relist_after(int result, const QString& name);

  Scheduling& scheduling_;
  bool switching_ = false;
};

}  // namespace schedule
