#pragma once
// The external-control settings as the settings window edits them, and the
// rule which peers may control the program.

#include <QHostAddress>
#include <QString>

#include <cstdint>

#include "setup/workspace/startup_settings.h"

namespace workspace {
struct Workspace;
}

namespace control {

// True when the peer's address is one of the allowed list's addresses or
// lies in one of its subnets (blank- or comma-separated; an IPv4 peer seen
// as an IPv6-mapped address counts as IPv4). Entries that are no address
// allow nothing.
bool controller_allowed(const QHostAddress& peer, const QString& allowedList);

// True when every entry of the list is an address or a subnet.
bool allowed_list_valid(const QString& allowedList);

// The peer's address as the status shows it (IPv4 without the mapping).
QString peer_text(const QHostAddress& peer);

// txtCONTROL_PORT_Validate: the leading number, rounded, held to 1..65535.
int32_t port_from_text(const QString& text);

// The key rules of the two boxes: whether a typed character is taken, given
// the box's length in characters (common::character_count) and whether text
// is selected. Backspace always passes. The identifier box's text is held to
// its length by workspace::control_sn_from_text when it is left.
bool port_key_accepted(QChar key, int length, bool selection);
bool identifier_key_accepted(QChar key, int length, bool selection);

// The protocol document of the data folder in the language of the
// settings (a language code of letters only), else the English one.
QString control_document_path(const workspace::Workspace& w);

inline constexpr int kPortDigits = 5;
inline constexpr int kIdentifierLength = workspace::kControlSNLength;

}  // namespace control
