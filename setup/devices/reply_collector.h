#pragma once
// Reply lines of a device connection, collected across reads: a reply that
// comes in pieces is taken once its line end has arrived, several replies in
// one read are taken one after the other. A line ends at CR, LF or NUL (CR
// LF counts once); empty lines are skipped. What a device sends is bounded:
// a line longer than kMaxLine is dropped whole, and of more than kMaxLines
// waiting lines the oldest go first.

#include <QByteArray>
#include <QString>

#include <deque>

namespace devices {

class ReplyCollector {
 public:
  static constexpr int kMaxLine = 4096;
  static constexpr int kMaxLines = 64;

  // Adds received bytes (one character per byte, ANSI).
  void append(const QByteArray& bytes);

  bool has_line() const { return !lines_.empty(); }
  int line_count() const { return static_cast<int>(lines_.size()); }
  // The next complete line without its end; "" when there is none.
  QString take_line();
  // Text of a line that has not ended yet.
  const QString& partial() const { return partial_; }

  // Forgets the complete lines only (the partial line may still end).
  void drop_lines() { lines_.clear(); }
  // Forgets everything.
  void clear();

 private:
  void end_line();

  std::deque<QString> lines_;
  QString partial_;
  bool overlong_ = false;  // the partial line passed kMaxLine and is dropped at its end
};

}  // namespace devices
