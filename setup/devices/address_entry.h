#pragma once
// Dotted IPv4 addresses as the machine wizard's pages enter them: the four
// numbers of an address, the scan range with its hints, and the computer's
// address proposed for a device's subnet.

#include <QString>

#include <array>
#include <cstdint>

namespace devices {

using AddressParts = std::array<int32_t, 4>;

// Splits the trimmed text at "." into four parts (one leading "." skipped,
// text after the fourth part ignored). Each part must be a whole number 0 to
// 255 (blanks around it allowed), the first not 0. A part that converts is
// stored in `parts`; a failing first part leaves parts[0] as it was, a
// failing later part sets its number to 0. True when all four converted.
bool ip_to_parts(const QString& text, AddressParts& parts);

// The four numbers joined with ".".
QString parts_to_ip(const AddressParts& parts);

// The hints of the scan range on the method page, and whether NEXT may be
// used.
struct RangeHints {
  bool startWrong = false;   // labIP1_WRONG
  bool endWrong = false;     // labIP2_WRONG
  bool notHigher = false;    // labIP2_WRONG2 "Must be higher than the start address"
  bool otherSubnet = false;  // labIP2_WRONG3 "Must be in the same subnet ..."
  bool lastNumber = false;   // labIP2_WRONG4 "Allowed last number of IP address is 1 to 254 "
  bool nextEnabled = true;
};

// Validates the range: with manual addition chosen every hint is hidden and
// NEXT enabled; otherwise the start (and, when the range box is ticked, the
// end) address. `parts` ends holding the last address parsed.
RangeHints scan_range_hints(bool manualChosen, const QString& start, bool rangeTicked, const QString& end,
                            AddressParts& parts);

// The end address after the start address changed: the start's first three
// numbers and the end's last number, raised to the start's last + 1 when it
// is not above it.
QString end_after_start_change(const QString& start, const QString& end, AddressParts& parts);

// The end box's default: the start's first three numbers and 254.
QString default_end_address(const QString& start, AddressParts& parts);

// The computer's address for a device subnet: the first three numbers of
// the address and 1, or 2 when its last number is 1.
QString propose_pc_address(const QString& address, AddressParts& parts);

// The network mask the pages propose.
inline const QString kProposedMask = QStringLiteral("255.255.255.0");

}  // namespace devices
