/*
 * Builds the request texts for a device and reads numbers out of its replies, without sending or
 * receiving anything. Pending actions become register writes; the other requests begin with a
 * start character and a word, some with an argument after a blank.
 */
#include "setup/devices/device_commands.h"

#include <limits>

#include "common/strings.h"

namespace devices {

namespace {

QString request(const char* word, const QString& argument) {
  return QLatin1Char(kRequestStart) + QLatin1String(word) + QLatin1Char(' ') + argument;
}

}  // namespace

QString identity_query(const QString& word) { return QLatin1Char(kRequestStart) + query_word(word); }

QString monitor_type_query(int output) { return request(kMonitorTypeWord, QString::number(output)); }

QString set_address_command(const QString& address) { return request(kSetAddressWord, address); }

QString copy_edid_command(int output) { return request(kCopyEdidWord, QString::number(output)); }

// Play, stop, pause and resume write different values to one register and ignore the programme,
// while the two programme actions write its number. kNone gives a null string, which is no
// command.
QString pending_action_command(workspace::PendingActionCode action, int32_t programme, int32_t channel) {
  using Action = workspace::PendingActionCode;
  switch (action) {
    case Action::kPlay: return write_register(kParamPlayback, kPlaybackPlay, channel);
    case Action::kStop: return write_register(kParamPlayback, kPlaybackStop, channel);
    case Action::kPause: return write_register(kParamPlayback, kPlaybackPause, channel);
    case Action::kResume: return write_register(kParamPlayback, kPlaybackResume, channel);
    case Action::kPlayNext: return write_register(kParamProgramNext, programme, channel);
    case Action::kPlayNow: return write_register(kParamProgramNow, programme, channel);
    case Action::kNone: break;
  }
  return QString();
}

QString identity_prefix(const QString& word) { return reply_prefix(word); }

int32_t number_value(const QString& text) { return common::round_long(common::leading_number(text)); }

// Cuts at the first comma before converting, so "12,3" gives 12 whatever follows.
int32_t register_value(const QString& textAfterPrefix) {
  QString rest = textAfterPrefix;
  QString field;
  common::TakeToken(rest, field, QStringLiteral(","));
  return number_value(field);
}

int32_t counted_from_one(int32_t fromZero) {
  // A negative number gives 0, so -1, 0 and 4 become 0, 1 and 5. The largest value gives 0 too, as
  // adding 1 would overflow.
  if (fromZero < 0 || fromZero >= std::numeric_limits<int32_t>::max()) return 0;
  return fromZero + 1;
}

// Cuts by length alone, so the caller must already know that the line starts with the prefix; a
// shorter line gives an empty text.
QString after_prefix(const QString& line, const QString& prefix) { return line.mid(prefix.size()); }

QString error_text(const QString& reply) { return refusal_text(reply); }

}  // namespace devices
