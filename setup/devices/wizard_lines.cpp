#include "setup/devices/wizard_lines.h"

#include "platform/cp1252.h"

namespace devices {

namespace {

const QChar kBar = QLatin1Char('|');

// Every CR, LF and NUL as "|", then "||" as "|" twice over the whole text.
void mark_separators(QString& text) {
  text.replace(QLatin1Char('\r'), kBar).replace(QLatin1Char('\n'), kBar).replace(QChar(0), kBar);
  for (int pass = 0; pass < 2; ++pass) text.replace(QStringLiteral("||"), QStringLiteral("|"));
}

}  // namespace

void WizardLines::append(const QByteArray& bytes) {
  received_text_ += platform::from_ansi(bytes);
  split();
}

void WizardLines::split() {
  line_buffer_ += received_text_;
  received_text_.clear();
  if (line_buffer_.size() > kMaxBuffer) line_buffer_.remove(0, line_buffer_.size() - kMaxBuffer);
  if (!reply_line_.isEmpty()) return;  // one line waits at a time
  if (!line_buffer_.contains(QLatin1Char('\r')) && !line_buffer_.contains(kBar)) return;
  mark_separators(line_buffer_);
  const int bar = line_buffer_.indexOf(kBar);
  reply_line_ = line_buffer_.left(bar);
  line_buffer_.remove(0, bar + 1);
}

QString WizardLines::take_line() {
  QString line = reply_line_;
  reply_line_.clear();
  return line;
}

void WizardLines::before_request() {
  received_text_.clear();
  reply_line_.clear();
}

void WizardLines::clear() {
  received_text_.clear();
  line_buffer_.clear();
  reply_line_.clear();
}

}  // namespace devices
