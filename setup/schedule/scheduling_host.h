#pragma once
// What the Scheduling mode uses of the main window and the job chain: the
// main window gives its own host when the Scheduling is made; tests give
// their fake.

#include <QDate>
#include <QString>

namespace schedule {

class SchedulingHost {
 public:
  virtual ~SchedulingHost() = default;

  // The one-line input box frmINPUTBOX: the text trimmed and cut to the
  // maximum, or "" when cancelled.
  virtual QString input_box(const QString& title, const QString& prompt, const QString& text, int maxLength) = 0;
  // The toolkit's plain text-input box (no length limit); "" when cancelled.
  virtual QString plain_input(const QString& prompt, const QString& title, const QString& text) = 0;
  // The calendar frmCALENDAR opened at `date` (today when invalid); true and
  // the picked date on OK.
  virtual bool pick_date(QDate& date) = 0;
  // The information box frmINFO_SMALL that closes itself after `seconds`.
  virtual void show_info(const QString& caption, const QString& body, int seconds) = 0;

  // enable_main_controls, btnSETUP_Click, cmdMANAG_MACH_Click.
  virtual void enable_main_controls(bool enable) = 0;
  virtual void show_setup_mode() = 0;
  virtual void manage_machines() = 0;

  // The workspace tree: the overlay path of the current node when it is an
  // overlay node, else "".
  virtual QString current_tree_overlay() = 0;
  // Selects and opens the overlay node of this path (select_tree_node);
  // false when the tree holds no overlay node of that path.
  virtual bool open_tree_overlay(const QString& overlayName) = 0;
  virtual void select_tree_root() = 0;
  // Saves the current overlay's fields (cmdSAVEITEMS_Click, nothing shown);
  // false when a file could not be written.
  [[nodiscard]] virtual bool save_overlay_items() = 0;
};

// The job chain of the render and load pipeline, as the event player drives
// it. It counts into the schedule state's tally and records every load's
// outcome in the retry event (retry_event.h).
class JobChain {
 public:
  virtual ~JobChain() = default;
  // queue_render_job for the current overlay, which is overlay
  // `overlayIndex` of event `eventIndex`.
  virtual void queue_overlay(int eventIndex, int overlayIndex) = 0;
  // One planning step of the three lanes (plan_lane1 to plan_lane3).
  virtual void plan() = 0;
  // True while a lane has a task that is queued or running.
  virtual bool busy() const = 0;
  // Cancels the three lanes: no waiting task starts; lane 3 asks each
  // running load to abort. Cancelled tasks end as errors.
  virtual void cancel() = 0;
};

}  // namespace schedule
