/*
 * Turns received bytes into parsed requests and reply texts into the bytes to send. The receive
 * buffer belongs to the caller: frame_received() yields the text to append, take_request() cuts
 * one request off the front, and parse_control_request() splits it into word and parameters. On
 * the way back, utf8_wire() or ansi_wire() puts a text in wire form before reply_line() frames it.
 */
#include "setup/control/control_protocol.h"

#include <QSet>

#include "common/kx_requests.h"
#include "common/linefiles.h"
#include "common/strings.h"

namespace control {

// Works byte by byte, so a CR LF pair split over two reads still gives one "|": "HELP" CR LF
// becomes "HELP|". A "|" that was sent as such passes through and ends a request too.
QString frame_received(const QByteArray& bytes) {
  QString text;
  text.reserve(bytes.size());
  for (const char byte : bytes) {
    if (byte == '\r') {
      text.append(QLatin1Char('|'));
    } else if (byte != '\n' && byte != '#') {
      // char may be signed; the cast keeps bytes from 0x80 up at their Latin-1 values 128 to 255.
      text.append(QChar(static_cast<uchar>(byte)));
    }
  }
  return text;
}

// "HELP|ZEB" gives "HELP" and leaves "ZEB". A buffer that begins with "|" gives an empty request
// and still returns true.
bool take_request(QString& buffer, QString& request) {
  const int end = buffer.indexOf(QLatin1Char('|'));
  if (end < 0) return false;
  request = buffer.left(end);
  buffer.remove(0, end + 1);
  return true;
}

// Without any "|" lastIndexOf gives -1, so the whole size counts. "HELP|ZEB" gives 8 - (4 + 1) =
// 3.
int unended_length(const QString& buffer) { return buffer.size() - (buffer.lastIndexOf(QLatin1Char('|')) + 1); }

namespace {

// Cuts one parameter off `rest`, so the order of the calls decides which is P1, P2 or P3. One that
// opens with a double quote is cut at quotes, not commas, and may thus hold commas; the comma
// after it is then removed so that the next parameter does not start with it.
QString take_parameter(QString& rest) {
  if (!rest.startsWith(QLatin1Char('"'))) return common::GetToken(rest, QStringLiteral(","));
  const QString quoted = common::GetToken(rest, QStringLiteral("\""));
  rest = common::trim_blanks(rest);
  if (rest.startsWith(QLatin1Char(','))) rest.remove(0, 1);
  return quoted;
}

}  // namespace

ControlRequest parse_control_request(const QString& request) {
  QString rest = request;
  ControlRequest r;
  r.Word = common::GetToken(rest, QStringLiteral(" ")).toUpper();
  r.P1 = take_parameter(rest);
  r.P2 = take_parameter(rest);
  r.P3 = take_parameter(rest);
  return r;
}

int32_t number_parameter(const QString& parameter) { return common::round_long(common::leading_number(parameter)); }

QString escape_control_text(const QString& text) {
  QString out = text;
  // Backslashes go first; otherwise the one in each inserted "\22" would be doubled as well.
  out.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  out.replace(QLatin1Char('"'), QStringLiteral("\\22"));
  return out;
}

QString unescape_control_text(const QString& text) {
  QString out = text;
  out.replace(QStringLiteral("\\22"), QStringLiteral("\""));
  out.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
  return out;
}

QString utf8_wire(const QString& text) {
  return QString::fromLatin1(common::text_before_nul(common::Utf8Encode(text)));
}
QString ansi_wire(const QString& text) { return QString::fromLatin1(common::text_before_nul(common::AnsiBytes(text))); }
QString from_utf8_wire(const QString& wire) { return common::Utf8Decode(wire.toLatin1()); }
QString from_ansi_wire(const QString& wire) { return common::ansi_text(wire.toLatin1()); }

namespace {

// toLatin1 gives one byte per character, so the text must already be in wire form; characters
// above 255 would be lost.
QByteArray one_reply_line(QString text) {
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.toLatin1();
}

}  // namespace

QByteArray reply_line(const QString& replyText, ReplyLines lines) {
  QByteArray text;
  if (lines == ReplyLines::kHelpText) {
    QList<QByteArray> parts;
    // The split comes before the blanking, which would otherwise turn the line breaks into blanks.
    for (const QString& line : replyText.split(QStringLiteral("\r\n"))) parts << one_reply_line(line);
    text = parts.join("\r\n");
  } else {
    text = one_reply_line(replyText);
  }
  return QByteArray(kxproto::kReplyStart) + text + QByteArray(kxproto::kLineEnd);
}

// The match is case-sensitive and relies on the upper-casing in parse_control_request(). The empty
// word is in the set, so a bare request end counts as a query.
bool is_query(const QString& word) {
  static const QSet<QString> kQueries = {QString(),
                                         QStringLiteral("BUILD-DATE?"),
                                         QStringLiteral("FACTORY"),
                                         QStringLiteral("HELP"),
                                         kxproto::query_word(QLatin1String(kxproto::kModelWord)),
                                         QStringLiteral("PROT-VER?"),
                                         QStringLiteral("RESET"),
                                         kxproto::query_word(QLatin1String(kxproto::kSerialWord)),
                                         kxproto::query_word(QLatin1String(kxproto::kVersionWord)),
                                         QStringLiteral("ZEB-APP-STATE?"),
                                         QStringLiteral("ZEB-OVERLAY?"),
                                         QStringLiteral("ZEB-BIND?"),
                                         QStringLiteral("ZEB-RENDERED?"),
                                         QStringLiteral("ZEB-LOADED?"),
                                         QStringLiteral("ZEB-MACHINE-STATE?"),
                                         QStringLiteral("ZEB-PROGRAM?"),
                                         QStringLiteral("ZEB-PROGRAMS?"),
                                         QStringLiteral("ZEB-PROGRAM-DETAILS?")};
  return kQueries.contains(word);
}

}  // namespace control
