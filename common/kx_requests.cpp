/*
 * Builds the machines' request texts and the prefixes their replies are matched against, and tests
 * replies for failure marks. The builders return plain text without a line end; frame() adds it
 * and makes the bytes, so it is applied once, last.
 */
#include "common/kx_requests.h"

#include "platform/cp1252.h"

namespace kxproto {

namespace {

QString number(qint64 value) { return QString::number(value); }

QString register_request(int direction, int parameter) {
  return QLatin1Char(kRequestStart) + QLatin1String(kRegisterWord) + QLatin1Char(' ') + number(direction) +
         QLatin1Char(',') + number(parameter);
}

QString register_reply(int direction, int parameter) {
  // The closing comma ends the parameter number: without it the prefix for parameter 15 would also
  // match a reply about 150.
  return QLatin1String(kReplyStart) + QLatin1String(kRegisterWord) + QLatin1Char(' ') + number(direction) +
         QLatin1Char(',') + number(parameter) + QLatin1Char(',');
}

}  // namespace

QByteArray frame(const QString& request) { return platform::to_ansi(request + QLatin1String(kLineEnd)); }

QByteArray probe_request() {
  QByteArray bytes = frame(QLatin1String(kProbeText));
  // Appended after framing, so the NUL follows CR LF: five bytes in all.
  bytes.append('\0');
  return bytes;
}

QString query_word(const QString& word) { return word + QLatin1Char(kQueryMark); }

QString read_register(int parameter) { return register_request(kRegisterRead, parameter); }

QString read_register(int parameter, int index) { return read_register(parameter) + QLatin1Char(',') + number(index); }

QString write_register(int parameter, int value) {
  return register_request(kRegisterWrite, parameter) + QLatin1Char(',') + number(value);
}

QString write_register(int parameter, int value, int index) {
  // The index goes last, after the value: parameter 150, value 1, index 2 gives "#Y 0,150,1,2".
  return write_register(parameter, value) + QLatin1Char(',') + number(index);
}

QString upload_request(const char* word, qint64 size, int bank) {
  return QLatin1Char(kRequestStart) + QLatin1String(word) + QLatin1Char(' ') + number(size) + QLatin1Char(',') +
         number(bank);
}

QString reply_prefix(const QString& word) { return QLatin1String(kReplyStart) + word; }

QString read_reply_prefix(int parameter) { return register_reply(kRegisterRead, parameter); }

QString write_reply_prefix(int parameter) { return register_reply(kRegisterWrite, parameter); }

// "ERROR" contains "ERR", so a failed upload acknowledgement counts as a refusal here too; ask
// is_upload_error first where the two must be told apart.
bool is_refusal(const QString& reply) { return reply.contains(QLatin1String(kRefusalMark)); }

QString refusal_text(const QString& reply) {
  const int at = reply.indexOf(QLatin1String(kRefusalMark));
  return at < 0 ? QString() : reply.mid(at);
}

bool is_upload_error(const QString& reply) { return reply.contains(QLatin1String(kUploadErrorMark)); }

}  // namespace kxproto
