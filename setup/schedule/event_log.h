#pragma once
// The event log of the Scheduling mode: at most 200 lines, each with a slot
// number (1 to 200, reused in turn) under which a summary and the detailed
// results of its run are kept; and the texts made from the job chain's
// tally.

#include <QDateTime>
#include <QString>

#include <array>

#include "setup/schedule/schedule_state.h"
#include "setup/schedule/scheduling_model.h"

namespace workspace {
struct MessageTable;
}

namespace schedule {

inline constexpr int kLogLines = 200;

// The three summary lines, CR LF between them: "To render $, done #"...
// while tasks are outstanding, "Rendered $, errors #"... when all are
// through, "$" the tasks that went through and "#" those that failed; the
// texts from `table`.
QString tally_summary(const workspace::MessageTable& table, const schedule::JobChainTally& tally);
// The three stages, each its heading and its error and OK lines.
QString tally_details(const workspace::MessageTable& table, const schedule::JobChainTally& tally);
// Finished tasks in per cent of the queued ones (0 when none is queued).
int tally_percent(const schedule::JobChainTally& tally);
// One result line of a task: message `message` with "#" the reason
// (trimmed), "$" the device and "*" the overlay, ended by CR LF.
QString tally_line(const workspace::MessageTable& table, int message, const QString& reason, const QString& device,
                   const QString& overlay);
// An overlay whose render never started because its settings could not be
// saved: counted as a render queued, finished and failed, with its line.
void count_unsaved_overlay(const workspace::MessageTable& table, schedule::JobChainTally& tally,
                           const QString& overlay);

class EventLog {
 public:
  // Adds "YYYY-MM-DD HH:MM:SS text" to the list (dropping the oldest line
  // beyond 200) and selects it; its slot starts with the texts of the line
  // before it.
  void add(ListState& list, const QString& text, const QDateTime& now);

  int newest_slot() const { return slot_; }
  void store(const QString& summary, const QString& details);
  QString summary(int slot) const;
  QString details(int slot) const;

 private:
  int slot_ = 0;
  std::array<QString, kLogLines + 1> summaries_;
  std::array<QString, kLogLines + 1> details_;
};

}  // namespace schedule
