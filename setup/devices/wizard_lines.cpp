/*
 * Received bytes pass through three strings: new arrivals, the buffer and the one line waiting.
 * append() fills the first and split() moves text onward, cutting nothing while a line waits.
 * Taking a line does not cut the next; split() must run again.
 */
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
  receivedText_ += platform::from_ansi(bytes);
  split();
}

void WizardLines::split() {
  lineBuffer_ += receivedText_;
  receivedText_.clear();
  if (lineBuffer_.size() > kMaxBuffer) lineBuffer_.remove(0, lineBuffer_.size() - kMaxBuffer);
  if (!replyLine_.isEmpty()) return;  // one line waits at a time
  if (!lineBuffer_.contains(QLatin1Char('\r')) && !lineBuffer_.contains(kBar)) return;
  mark_separators(lineBuffer_);
  // A bar surely exists here. "AB\r\nCD" has become "AB|CD", so bar is 2, "AB" waits and "CD"
  // stays buffered.
  const int bar = lineBuffer_.indexOf(kBar);
  replyLine_ = lineBuffer_.left(bar);
  lineBuffer_.remove(0, bar + 1);
}

QString WizardLines::take_line() {
  QString line = replyLine_;
  replyLine_.clear();
  return line;
}

void WizardLines::before_request() {
  receivedText_.clear();
  replyLine_.clear();
}

void WizardLines::clear() {
  receivedText_.clear();
  lineBuffer_.clear();
  replyLine_.clear();
}

}  // namespace devices
