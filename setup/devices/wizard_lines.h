#pragma once
// The machine wizard's reply lines: received text is cut into lines one at
// a time. A line is cut only once the buffer holds a CR or a "|"; then every
// CR, LF and NUL becomes "|", runs of separators shrink ("||" to "|", twice
// over), and the text before the first "|" is the line waiting to be taken.
// So a "|" inside a reply ends the line there, and lines that end in LF only
// wait until a CR or a "|" arrives. A request forgets the line waiting but
// not the buffer: a complete line received before it still comes first.
//
// What a device sends is bounded: beyond kMaxBuffer characters the oldest
// part of the buffer is dropped.

#include <QByteArray>
#include <QString>

namespace devices {

class WizardLines {
 public:
  static constexpr int kMaxBuffer = 256 * 1024;

  // Bytes arrived (one character per byte, ANSI): into the received text,
  // then one run of the splitter.
  void append(const QByteArray& bytes);
  // One run of the splitter (also on every tick of the line timer).
  void split();

  bool has_line() const { return !replyLine_.isEmpty(); }
  // The line waiting, which is then no longer waiting; "" when none is.
  QString take_line();
  // Before a request: the received text and the line waiting are forgotten.
  void before_request();
  // Forgets everything (a new connection).
  void clear();

  const QString& line_buffer() const { return lineBuffer_; }

 private:
  QString receivedText_;
  QString lineBuffer_;
  QString replyLine_;
};

}  // namespace devices
