#pragma once
// The external-control protocol's text layer: what the connection's bytes
// become in the receive buffer, how a request is cut from the buffer and
// parsed into its command word and parameters, the escaping of texts, and
// the reply line. Every text here is in wire form: one character per byte
// (Latin-1), so the bytes on the connection come back exactly.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace control {

// A received request: the command word upper-cased, up to three parameters
// (missing ones empty) in wire form.
struct ControlRequest {
  QString Word;
  QString P1;
  QString P2;
  QString P3;
};

// Received bytes as the receive buffer takes them: every CR becomes "|",
// every LF and every "#" is dropped.
QString frame_received(const QByteArray& bytes);

// The first request of the buffer (the text before its first "|"), which the
// buffer loses together with that "|". False, and the buffer untouched, when
// it holds no complete request.
bool take_request(QString& buffer, QString& request);

// The length of the text after the buffer's last request end.
int unended_length(const QString& buffer);

// The command word and parameters of a request.
ControlRequest parse_control_request(const QString& request);

// A parameter's leading number, rounded to a whole number (0 for none).
int32_t number_parameter(const QString& parameter);

// Every "\" becomes "\\", then every double quote "\22".
QString escape_control_text(const QString& text);
// Every "\22" becomes a double quote, then every "\\" becomes "\".
QString unescape_control_text(const QString& text);

// Wire forms of a text: its UTF-8 bytes, or its ANSI bytes, up to the first
// NUL (a reply line never carries one).
QString utf8_wire(const QString& text);
QString ansi_wire(const QString& text);
// The text of a received parameter that was sent as UTF-8 / as ANSI bytes.
QString from_utf8_wire(const QString& wire);
QString from_ansi_wire(const QString& wire);

// How a reply's text is framed: as one line, or (the help text alone) as
// the lines its own CR LF pairs separate.
enum class ReplyLines { kOne, kHelpText };

// The line sent for a reply text: "~01@" + text + CR LF. A reply is one
// line: every CR and every LF of the text becomes a blank, so that no text
// it carries (a message of the language file, a file or machine name, a
// field's value, a machine's reply) can end it early or add a line that
// reads as a reply of its own. The help text keeps the line breaks between
// its lines; any other CR or LF in it becomes a blank too.
QByteArray reply_line(const QString& replyText, ReplyLines lines = ReplyLines::kOne);

// True for the words answered in every app state.
bool is_query(const QString& word);

}  // namespace control
