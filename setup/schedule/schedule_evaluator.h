#pragma once
// The schedule evaluation (timerSCHEDULE, every 250 ms, evaluating every
// fourth tick): starts the event that is due, or the retry event, shows the
// next planned start in txtNEXT_EV and blinks ledEXECUTE.
//
// Nothing is evaluated while an event runs. At the first evaluation after a
// run, events that fell due during it and can no longer start are logged as
// missed, and a retry that fell due during it is started. A retry evaluated
// too late, or one that falls due while scheduled execution is off (the
// retry of an event fired by hand), is logged as missed and dropped.

#include <QDateTime>
#include <QString>

namespace schedule {

class Scheduling;

class ScheduleEvaluator {
 public:
  explicit ScheduleEvaluator(Scheduling& s) : scheduling_(s) {}

  // Scheduled execution switched on or off: the next-start flag cleared
  // and the evaluation state reset.
  void reset();
  // Enables or disables the evaluation (the timer keeps ticking).
  void set_active(bool on);
  bool active() const { return active_; }

  // One tick of timerSCHEDULE.
  void timerSCHEDULE_Timer();
  // The evaluation of one moment (every fourth tick).
  void evaluate(const QDateTime& now);

  bool next_start_found() const { return nextFound_; }

 private:
  // Runs `edit` on the retry event (entry 0) through the owner.
  template <typename Edit>
  void edit_retry(Edit&& edit);
  void after_run(const QDateTime& now);
  void retry_missed_while_off(const QDateTime& now);
  void start_due(int index, const QDateTime& now);
  bool select_in_list(int index, const QString& name);
  QString day_caption(int weekday) const;
  void show_next(const QString& text);

  Scheduling& scheduling_;
  bool active_ = false;
  int counter_ = 0;
  bool nextFound_ = false;
  bool inTick_ = false;
  QDateTime lastEvaluation_;
  // The run seen since the last evaluation: when it began and what it ran
  // (-1: nothing seen).
  QDateTime runFrom_;
  int ranIndex_ = -1;
  bool runSeen_ = false;
};

}  // namespace schedule
