/*
 * Turns typed address text into four numbers and derives hints, defaults and proposals from them.
 * The caller's parts array carries over between calls, since a failing first part leaves parts[0]
 * as it was, and the address parsed last decides what it holds afterwards.
 */
#include "setup/devices/address_entry.h"

#include <QRegularExpression>
#include <QStringList>

#include "common/strings.h"

namespace devices {

namespace {

// A part of an address: a whole number with blanks around it.
bool part_number(const QString& text, int32_t& value) {
  static const QRegularExpression kWhole(QStringLiteral("^[+-]?[0-9]+$"));
  const QString t = common::trim_blanks(text);
  if (!kWhole.match(t).hasMatch()) return false;
  bool ok = false;
  const qlonglong v = t.toLongLong(&ok);
  // ok is false for a number too big for 64 bits. The pattern lets a sign through, so +5 gives 5
  // while -1 fails here.
  if (!ok || v < 0 || v > 255) return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool last_number_outside(int32_t n) { return n < 1 || n > 254; }

QString subnet_with(const AddressParts& p, int32_t last) {
  return QStringLiteral("%1.%2.%3.%4").arg(p[0]).arg(p[1]).arg(p[2]).arg(last);
}

}  // namespace

bool ip_to_parts(const QString& text, AddressParts& parts) {
  QString rest = common::trim_blanks(text);
  bool ok = true;
  for (int i = 0; i < 4; ++i) {
    QString token;
    common::TakeToken(rest, token, QStringLiteral("."));
    int32_t value = 0;
    const bool converts = part_number(token, value) && (i > 0 || value != 0);
    if (converts) {
      parts[i] = value;
    } else {
      ok = false;
      if (i > 0) parts[i] = 0;
    }
  }
  return ok;
}

QString parts_to_ip(const AddressParts& parts) { return subnet_with(parts, parts[3]); }

RangeHints scan_range_hints(bool manualChosen, const QString& start, bool rangeTicked, const QString& end,
                            AddressParts& parts) {
  RangeHints h;
  if (manualChosen) return h;
  const bool startOk = ip_to_parts(start, parts);
  // A copy, because parsing the end address overwrites parts.
  const AddressParts s = parts;
  h.startWrong = last_number_outside(s[3]) || !startOk;
  if (rangeTicked) {
    const bool endOk = ip_to_parts(end, parts);
    const AddressParts& e = parts;
    h.endWrong = !endOk;
    if (e[0] != s[0] || e[1] != s[1] || e[2] != s[2]) {
      h.otherSubnet = true;
    } else if (s[3] > 254 || e[3] > 254 || s[3] < 1) {
      h.lastNumber = true;
    } else if (s[3] >= e[3]) {
      h.notHigher = true;
    }
    if (h.otherSubnet || h.lastNumber || h.notHigher) h.endWrong = true;
  } else if (last_number_outside(s[3])) {
    h.lastNumber = true;
  }
  h.nextEnabled = !h.startWrong && !h.endWrong;
  return h;
}

QString end_after_start_change(const QString& start, const QString& end, AddressParts& parts) {
  ip_to_parts(end, parts);
  int32_t e = parts[3];
  ip_to_parts(start, parts);
  const int32_t s = parts[3];
  if (e <= s) e = s + 1;
  return subnet_with(parts, e);
}

QString default_end_address(const QString& start, AddressParts& parts) {
  ip_to_parts(start, parts);
  parts[3] = 254;
  return parts_to_ip(parts);
}

QString propose_pc_address(const QString& address, AddressParts& parts) {
  ip_to_parts(address, parts);
  return subnet_with(parts, parts[3] == 1 ? 2 : 1);
}

}  // namespace devices
