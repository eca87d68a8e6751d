/*
 * Decides which peers may control the program, holds typed ports and identifiers to their limits,
 * and finds the protocol document. Checking a list and applying it share one splitter and the same
 * parsing, so a list that passes the check has no entry that is dropped when a peer is tested. An
 * empty list passes the check but admits nobody.
 */
#include "setup/control/control_settings.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/strings.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/state.h"

namespace control {

namespace {

QStringList entries(const QString& list) {
  return list.split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
}

QHostAddress plain(const QHostAddress& address) {
  bool mapped = false;
  const quint32 v4 = address.toIPv4Address(&mapped);
  return mapped ? QHostAddress(v4) : address;
}

// Expects a peer that plain() has already reduced, since only a single-address entry is reduced
// here.
bool matches(const QHostAddress& peer, const QString& entry) {
  if (entry.contains(QLatin1Char('/'))) {
    const QPair<QHostAddress, int> subnet = QHostAddress::parseSubnet(entry);
    return !subnet.first.isNull() && peer.isInSubnet(subnet);
  }
  const QHostAddress address(entry);
  return !address.isNull() && plain(address) == peer;
}

bool valid_entry(const QString& entry) {
  if (entry.contains(QLatin1Char('/'))) return !QHostAddress::parseSubnet(entry).first.isNull();
  return !QHostAddress(entry).isNull();
}

}  // namespace

bool controller_allowed(const QHostAddress& peer, const QString& allowedList) {
  const QHostAddress who = plain(peer);
  if (who.isNull()) return false;
  for (const QString& entry : entries(allowedList)) {
    if (matches(who, entry)) return true;
  }
  return false;
}

bool allowed_list_valid(const QString& allowedList) {
  for (const QString& entry : entries(allowedList)) {
    if (!valid_entry(entry)) return false;
  }
  return true;
}

QString peer_text(const QHostAddress& peer) { return plain(peer).toString(); }

int32_t port_from_text(const QString& text) {
  const double number = common::leading_number(text);
  // Cut off before rounding, so a huge number does not reach round_long.
  if (number > 65535) return 65535;
  return common::ClampLong(1, 65535, common::round_long(number));
}

bool port_key_accepted(QChar key, int length, bool selection) {
  if (key == QChar(8)) return true;
  if (key < QLatin1Char('0') || key > QLatin1Char('9')) return false;
  return length < kPortDigits || selection;
}

bool identifier_key_accepted(QChar key, int length, bool selection) {
  if (key == QChar(8)) return true;
  if (key.unicode() < 32) return false;
  return length < kIdentifierLength || selection;
}

QString control_document_path(const workspace::Workspace& w) {
  const QString tongue = w.startup.Tongue;
  const auto document = [&](const QString& code) {
    return platform::join_path(w.env.dataFolder,
                               QStringLiteral("ZEB-Setup-ExternalControl_") + code + QStringLiteral(".pdf"));
  };
  // Only letters may enter the file name, so a code with a dot or a slash goes straight to the
  // English document.
  const bool letters = !tongue.isEmpty() && QRegularExpression(QStringLiteral("^[A-Za-z]+$")).match(tongue).hasMatch();
  if (letters) {
    const QString own = platform::existing_file(document(tongue));
    if (!own.isEmpty()) return own;
  }
  // Returned without a look at the disk, so the caller must test that it exists.
  return document(QStringLiteral("EN"));
}

}  // namespace control
