/*
 * Holds the arithmetic of the shared dialogs without any window. The input box functions keep no
 * state and all pass the maximum through limit(), so they agree on it even when it is zero or
 * negative. CountDown does keep state: start() arms it, and tick() must then be called once a
 * second.
 */
#include "setup/forms/dialog_logic.h"

#include "common/strings.h"
#include "setup/workspace/messages.h"

namespace forms {

namespace input_box {

int32_t limit(int32_t maxLength) { return maxLength < 1 ? 1 : maxLength; }

QString initial_text(const QString& text, int32_t maxLength) { return text.left(limit(maxLength)); }

bool accepts(QChar typed, int currentLength, int32_t maxLength) {
  // Control codes pass even in a full box, so Backspace (8) still works there.
  if (typed.unicode() < 32) return true;
  return currentLength < limit(maxLength);
}

QString hint(const workspace::MessageTable& table, int currentLength, int32_t maxLength) {
  if (currentLength < limit(maxLength)) return QString();
  return workspace::MSG(table, workspace::msg::kMaximumCharactersAllowedText)
      .replace(QLatin1Char('$'), QString::number(limit(maxLength)));
}

QString result(const QString& text, int32_t maxLength) { return common::trim_blanks(text.left(limit(maxLength))); }

}  // namespace input_box

void CountDown::start(int32_t seconds, bool evenAtZero) {
  from_ = seconds;
  evenAtZero_ = evenAtZero;
  count_ = seconds < 0 ? 0 : seconds;
  running_ = seconds >= 1 || evenAtZero;
}

bool CountDown::tick() {
  if (!running_) return false;
  // start(2) needs three ticks: 2 to 1, 1 to 0, then true.
  if (count_ == 0) {
    running_ = false;
    return true;
  }
  --count_;
  return false;
}

QString info_ok_caption(const CountDown& c) {
  return c.running() ? QStringLiteral("OK (") + QString::number(c.count()) + QLatin1Char(')') : QStringLiteral("OK");
}

QString about_ok_caption(const CountDown& c) {
  return QStringLiteral("&1. OK (") + QString::number(c.count()) + QLatin1Char(')');
}

}  // namespace forms
