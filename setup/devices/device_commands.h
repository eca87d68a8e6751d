#pragma once
// The device text protocol as ZEB-Setup speaks it: request framing, the
// requests it sends, the reply prefixes it waits for and how a value is
// taken out of a reply. Requests begin with "#", replies with "~01@".

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace devices {

// The start of every reply line.
inline const QString kReplyStart = QStringLiteral("~01@");

// Framing: the command text and CR LF, one byte per character (ANSI).
QByteArray frame(const QString& command);
// The liveness probe: "# ", CR LF and a NUL byte.
QByteArray probe_request();

// Identity and network queries: "#" + word + "?" ("#MODEL?", "#NET-DHCP?").
QString identity_query(const QString& word);
// "#MON_TYPE? " + output (counted from 0).
QString monitor_type_query(int output);
// "#NET-IP " + the new address.
QString set_address_command(const QString& address);
// "#CPEDID " + output (counted from 0).
QString copy_edid_command(int output);

// Register reads: "#Y 1," + parameter, then "," + index where given.
QString read_register(int parameter);
QString read_register(int parameter, int index);
// Register writes: "#Y 0," + parameter + "," + value, then "," + index.
QString write_register(int parameter, int value);
QString write_register(int parameter, int value, int index);

// Parameters.
enum Parameter : int {
  kParamPlayback = 150,     // per channel: 0 stop, 1 play, 2 resume, 3 pause (reads 1/2 playing)
  kParamProgramNow = 154,   // per channel: programme counted from 0
  kParamProgramNext = 155,  // per channel
  kParamInputHdcp = 105,    // index 0: 0 enabled, 1 disabled
  kParamEdidType = 201,
  kParamOutputMode = 202,   // per output: 0-3
  kParamStacking = 212,     // bit mask
  kParamInputMode = 301,    // index 0: video mode at the input
  kParamTestPattern = 334,  // index 0
  kParamInputHdcpSeen = 335,  // index 0
  kParamNoSignal = 343,     // 0-10
};

// Values written to kParamPlayback.
enum PlaybackValue : int {
  kPlaybackStop = 0,
  kPlaybackPlay = 1,
  kPlaybackResume = 2,
  kPlaybackPause = 3,
};

// The command a pending action sends to a channel (workspace
// PendingActionCode 1-6; the programme counted from 0 for 5 and 6); ""
// for any other action.
QString pending_action_command(int32_t action, int32_t programme, int32_t channel);

// Reply prefixes: "~01@" + word ("~01@MODEL"), "~01@Y 1," + parameter + ","
// and "~01@Y 0," + parameter + ",".
QString identity_prefix(const QString& word);
QString read_reply_prefix(int parameter);
QString write_reply_prefix(int parameter);

// The number value of a text: its leading decimal number taken to the
// nearest whole number (halves to the even one), 0 when it has none.
int32_t number_value(const QString& text);

// A register value: the text up to the first "," (the whole text when there
// is none) as a number value.
int32_t register_value(const QString& textAfterPrefix);

// The reply line without the prefix (the line when it is shorter).
QString after_prefix(const QString& line, const QString& prefix);

// A device's refusal: the reply holds "ERR". error_text is the part from
// "ERR" on ("" when there is none).
bool is_refusal(const QString& reply);
QString error_text(const QString& reply);

}  // namespace devices
