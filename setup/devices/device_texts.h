#pragma once
// The few texts of the device side that the message table does not hold.

#include <QString>

namespace devices {

// A status line of the device link for an action that was not sent.
inline QString not_sent_text(const QString& action) { return action + QStringLiteral(" - not sent"); }

}  // namespace devices
