#pragma once
// The device text protocol as ZEB-Setup speaks it: the words, parameters,
// framing and reply forms of the protocol's one vocabulary
// (common/kx_requests.h), and the requests and read-outs only ZEB-Setup
// uses. Requests begin with "#", replies with "~01@".

#include <QByteArray>
#include <QString>

#include <cstdint>

#include "common/kx_requests.h"
#include "setup/workspace/tables.h"

namespace devices {

// The vocabulary: frame, probe_request, read_register, write_register, the
// reply prefixes, is_refusal, the parameters and the playback values.
using namespace kxproto;  // NOLINT(google-build-using-namespace): the protocol's words are ours

// The start of every reply line.
inline const QString kReplyStart = QLatin1String(kxproto::kReplyStart);

// Identity and network queries: "#" + word + "?" ("#MODEL?", "#NET-DHCP?").
QString identity_query(const QString& word);
// "#MON_TYPE? " + output (counted from 0).
QString monitor_type_query(int output);
// "#NET-IP " + the new address.
QString set_address_command(const QString& address);
// "#CPEDID " + output (counted from 0).
QString copy_edid_command(int output);

// The command a pending action sends to a channel (the programme counted
// from 0 for kPlayNext and kPlayNow); "" for none.
QString pending_action_command(workspace::PendingActionCode action, int32_t programme, int32_t channel);

// "~01@" + word ("~01@MODEL").
QString identity_prefix(const QString& word);

// The number value of a text: its leading decimal number taken to the
// nearest whole number (halves to the even one), 0 when it has none.
int32_t number_value(const QString& text);

// A register value: the text up to the first "," (the whole text when there
// is none) as a number value.
int32_t register_value(const QString& textAfterPrefix);

// A register value counted from 0 (a programme, an input mode) counted from
// 1; 0 (none) for a value that counts nothing: below 0, or 2147483647 and
// beyond, where number_value holds a longer number.
int32_t counted_from_one(int32_t fromZero);

// The reply line without the prefix (the line when it is shorter).
QString after_prefix(const QString& line, const QString& prefix);

// The part of a refusal from "ERR" on ("" when there is none).
QString error_text(const QString& reply);

}  // namespace devices
