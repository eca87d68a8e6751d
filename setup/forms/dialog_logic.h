#pragma once
// The rules of the small shared dialogs, apart from their windows: the input
// box's length limit, and the count-down of the information and about boxes.

#include <QChar>
#include <QString>

#include <cstdint>

namespace workspace {
struct MessageTable;
}

namespace forms {

// The input box (frmINPUTBOX).
namespace input_box {
// The limit actually used: the request's maximum, at least 1.
int32_t limit(int32_t maxLength);
// The text the box starts with: the default cut to the limit.
QString initial_text(const QString& text, int32_t maxLength);
// A typed character passes when it is a control key, or while the text holds
// fewer than the limit.
bool accepts(QChar typed, int currentLength, int32_t maxLength);
// The hint under the box: message 1 of `table` with "$" = the limit once the
// text holds the limit or more, else "".
QString hint(const workspace::MessageTable& table, int currentLength, int32_t maxLength);
// The result of OK: the text cut to the limit, blanks trimmed at both ends.
QString result(const QString& text, int32_t maxLength);
}  // namespace input_box

// The count-down of a box that closes itself. Each tick lowers the count by
// one; the tick that finds it at 0 closes the box. A start value below 1
// gives a box that never closes by itself, unless `evenAtZero` is given
// (the about box: its first tick then closes it).
class CountDown {
 public:
  // (Re)starts from the given number of seconds.
  void start(int32_t seconds, bool evenAtZero = false);
  // One second passed: true when the box must close now.
  bool tick();
  // Restarts from the value the box was started with.
  void restart() { start(from_, evenAtZero_); }

  int32_t count() const { return count_; }
  bool running() const { return running_; }

 private:
  int32_t from_ = 0;
  bool evenAtZero_ = false;
  int32_t count_ = 0;
  bool running_ = false;
};

// The OK captions: the information box "OK (n)" while counting, else "OK";
// the about box "&1. OK (n)".
QString info_ok_caption(const CountDown& c);
QString about_ok_caption(const CountDown& c);

}  // namespace forms
