/*
 * Cuts received bytes into reply lines, keeping an unfinished line in partial_ until a later read
 * ends it.
 */
#include "setup/devices/reply_collector.h"

#include "platform/cp1252.h"

namespace devices {

void ReplyCollector::append(const QByteArray& bytes) {
  const QString text = platform::from_ansi(bytes);
  for (const QChar c : text) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0)) {
      end_line();
      continue;
    }
    if (overlong_) continue;
    // A line of exactly 4096 characters is kept; the next character drops it, and overlong_ then
    // swallows the rest so its tail is not taken for a reply.
    if (partial_.size() >= kMaxLine) {
      overlong_ = true;
      partial_.clear();
      continue;
    }
    partial_.append(c);
  }
}

void ReplyCollector::end_line() {
  const bool keep = !overlong_ && !partial_.isEmpty();
  overlong_ = false;
  if (!keep) {
    partial_.clear();
    return;
  }
  lines_.push_back(partial_);
  partial_.clear();
  while (static_cast<int>(lines_.size()) > kMaxLines) lines_.pop_front();
}

QString ReplyCollector::take_line() {
  if (lines_.empty()) return QString();
  QString line = lines_.front();
  lines_.pop_front();
  return line;
}

void ReplyCollector::clear() {
  lines_.clear();
  partial_.clear();
  overlong_ = false;
}

}  // namespace devices
