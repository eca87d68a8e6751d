/*
 * Turns the job chain's tally into operator texts and keeps those texts for the lines of the log.
 * The text functions leave the tally as it is; count_unsaved_overlay alone changes it, booking a
 * failed render. EventLog keeps its texts beside the visible list: add moves on to the next slot
 * and puts the slot's number into the list line's data, store overwrites the texts of that newest
 * slot while a run goes on, and summary and details read them back by number.
 */
#include "setup/schedule/event_log.h"

#include <cmath>

#include "common/strings.h"
#include "setup/workspace/messages.h"

namespace schedule {

using workspace::MessageTable;
using workspace::MSG;
namespace msg = workspace::msg;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

QString filled(const MessageTable& table, int message, int32_t dollar, int32_t hash) {
  QString text = MSG(table, message);
  text.replace(QLatin1Char('$'), QString::number(dollar));
  text.replace(QLatin1Char('#'), QString::number(hash));
  return text;
}

QString stage(const MessageTable& table, int heading, const QString& errors, const QString& oks) {
  QString out = MSG(table, heading);
  // A stage without lines becomes its heading and the kNone text on one line. Otherwise the lines
  // made by tally_line already end in CR LF, so the CR LF added here leaves a blank line after
  // each group.
  if (errors.isEmpty() && oks.isEmpty()) return out + QLatin1Char(' ') + MSG(table, msg::kNone) + kCrLf + kCrLf;
  out += kCrLf;
  if (!errors.isEmpty()) out += errors + kCrLf;
  if (!oks.isEmpty()) out += oks + kCrLf;
  return out + kCrLf;
}

}  // namespace

QString tally_summary(const MessageTable& table, const JobChainTally& t) {
  // Equal counts mean that nothing is outstanding, not that all went well. With 3 renders queued,
  // 3 finished and 1 failed, and the other lanes through, the render line gets $ = 2 and # = 1. An
  // empty tally also counts as through and gives zeros.
  const bool through =
      t.RendersQueued == t.RendersFinished && t.RastersQueued == t.RastersFinished && t.LoadsQueued == t.LoadsFinished;
  if (through) {
    // "Loaded 2, errors 1": the tasks that went through and those that
    // failed, never a failed one among the loaded.
    return filled(table, msg::kRenderedErrors, t.RendersQueued - t.RenderErrors, t.RenderErrors) + kCrLf +
           filled(table, msg::kPreparedErrors, t.RastersQueued - t.RasterErrors, t.RasterErrors) + kCrLf +
           filled(table, msg::kLoadedErrors, t.LoadsQueued - t.LoadErrors, t.LoadErrors);
  }
  return filled(table, msg::kRenderDone, t.RendersQueued, t.RendersFinished) + kCrLf +
         filled(table, msg::kPrepareDone, t.RastersQueued, t.RastersFinished) + kCrLf +
         filled(table, msg::kLoadDone, t.LoadsQueued, t.LoadsFinished);
}

QString tally_details(const MessageTable& table, const JobChainTally& t) {
  return stage(table, msg::kRenderingStage, t.RenderErrorLines, t.RenderOkLines) +
         stage(table, msg::kPreparingStage, t.RasterErrorLines, t.RasterOkLines) +
         stage(table, msg::kLoadingStage, t.LoadErrorLines, t.LoadOkLines);
}

QString tally_line(const MessageTable& table, int message, const QString& reason, const QString& device,
                   const QString& overlay) {
  QString text = MSG(table, message);
  text.replace(QLatin1Char('#'), reason.trimmed());
  text.replace(QLatin1Char('$'), device);
  text.replace(QLatin1Char('*'), overlay);
  return text + kCrLf;
}

void count_unsaved_overlay(const MessageTable& table, JobChainTally& t, const QString& overlay) {
  constexpr int kMsgRenderError = 321;  // "Render error (#), overlay: *"
  ++t.RendersQueued;
  // Finished must rise together with queued: no task will ever finish this render, and the summary
  // would otherwise stay in its outstanding form and the percentage below 100.
  ++t.RendersFinished;
  ++t.RenderErrors;
  t.RenderErrorLines += tally_line(table, kMsgRenderError, MSG(table, msg::kDiskFileReadWrite), QString(), overlay);
}

int tally_percent(const JobChainTally& t) {
  // Summed in 64 bits, since three 32-bit counters together could overflow. With 8 tasks queued
  // over the lanes and 2 finished the result is 25.
  const int64_t queued = static_cast<int64_t>(t.RendersQueued) + t.RastersQueued + t.LoadsQueued;
  if (queued <= 0) return 0;
  const int64_t done = static_cast<int64_t>(t.RendersFinished) + t.RastersFinished + t.LoadsFinished;
  const float percent = static_cast<float>(done) * 100.0f / static_cast<float>(queued);
  return common::ClampLong(0, 100, common::round_long(percent));
}

void EventLog::add(ListState& list, const QString& text, const QDateTime& now) {
  // In a full list the oldest line holds the slot that is taken next, so it has to go before its
  // texts are overwritten.
  if (list.count() >= kLogLines) {
    list.lines.removeFirst();
    list.data.removeFirst();
    if (list.selected >= 0) --list.selected;
  }
  const int previous = slot_;
  // Runs from 1 to 200 and round again: 0 gives 1, 199 gives 200, 200 gives 1. No line gets slot
  // 0; it takes what store writes before the first line exists.
  slot_ = slot_ % kLogLines + 1;
  summaries_[static_cast<size_t>(slot_)] = summaries_[static_cast<size_t>(previous)];
  details_[static_cast<size_t>(slot_)] = details_[static_cast<size_t>(previous)];
  list.add(common::TimeStamp(now) + QLatin1Char(' ') + text, slot_);
  list.selected = list.count() - 1;
}

void EventLog::store(const QString& summary, const QString& details) {
  summaries_[static_cast<size_t>(slot_)] = summary;
  details_[static_cast<size_t>(slot_)] = details;
}

QString EventLog::summary(int slot) const {
  return slot >= 0 && slot <= kLogLines ? summaries_[static_cast<size_t>(slot)] : QString();
}

QString EventLog::details(int slot) const {
  return slot >= 0 && slot <= kLogLines ? details_[static_cast<size_t>(slot)] : QString();
}

}  // namespace schedule
