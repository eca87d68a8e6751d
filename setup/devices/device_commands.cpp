#include "setup/devices/device_commands.h"

#include "common/strings.h"
#include "platform/cp1252.h"

namespace devices {

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

QString number(int value) { return QString::number(value); }

}  // namespace

QByteArray frame(const QString& command) { return platform::to_ansi(command + kLineEnd); }

QByteArray probe_request() {
  QByteArray bytes = frame(QStringLiteral("# "));
  bytes.append('\0');
  return bytes;
}

QString identity_query(const QString& word) { return QLatin1Char('#') + word + QLatin1Char('?'); }

QString monitor_type_query(int output) { return QStringLiteral("#MON_TYPE? ") + number(output); }

QString set_address_command(const QString& address) { return QStringLiteral("#NET-IP ") + address; }

QString copy_edid_command(int output) { return QStringLiteral("#CPEDID ") + number(output); }

QString read_register(int parameter) { return QStringLiteral("#Y 1,") + number(parameter); }

QString read_register(int parameter, int index) {
  return read_register(parameter) + QLatin1Char(',') + number(index);
}

QString write_register(int parameter, int value) {
  return QStringLiteral("#Y 0,") + number(parameter) + QLatin1Char(',') + number(value);
}

QString write_register(int parameter, int value, int index) {
  return write_register(parameter, value) + QLatin1Char(',') + number(index);
}

QString pending_action_command(int32_t action, int32_t programme, int32_t channel) {
  switch (action) {
    case 1: return write_register(kParamPlayback, kPlaybackPlay, channel);
    case 2: return write_register(kParamPlayback, kPlaybackStop, channel);
    case 3: return write_register(kParamPlayback, kPlaybackPause, channel);
    case 4: return write_register(kParamPlayback, kPlaybackResume, channel);
    case 5: return write_register(kParamProgramNext, programme, channel);
    case 6: return write_register(kParamProgramNow, programme, channel);
    default: return QString();
  }
}

QString identity_prefix(const QString& word) { return kReplyStart + word; }

QString read_reply_prefix(int parameter) {
  return kReplyStart + QStringLiteral("Y 1,") + number(parameter) + QLatin1Char(',');
}

QString write_reply_prefix(int parameter) {
  return kReplyStart + QStringLiteral("Y 0,") + number(parameter) + QLatin1Char(',');
}

int32_t number_value(const QString& text) { return common::RoundLong(common::LeadingNumber(text)); }

int32_t register_value(const QString& textAfterPrefix) {
  QString rest = textAfterPrefix;
  QString field;
  common::TakeToken(rest, field, QStringLiteral(","));
  return number_value(field);
}

QString after_prefix(const QString& line, const QString& prefix) { return line.mid(prefix.size()); }

bool is_refusal(const QString& reply) { return reply.contains(QLatin1String("ERR")); }

QString error_text(const QString& reply) {
  const int at = reply.indexOf(QLatin1String("ERR"));
  return at < 0 ? QString() : reply.mid(at);
}

}  // namespace devices
