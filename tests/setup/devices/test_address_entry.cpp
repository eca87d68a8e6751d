// Dotted addresses as the wizard enters them: ip_to_parts, the scan range
// with its hints, the end address following the start, the computer's
// proposed address.

#include <gtest/gtest.h>

#include "setup/devices/address_entry.h"

namespace {

using namespace devices;

// The parts start at 9 so that a part left alone can be told from one written as 0. A bad first
// part keeps the 9, while a bad or absent later part becomes 0: "10.x.2.300" fails and leaves {10,
// 0, 2, 0}. A failed call therefore still changes the parts, and a caller must go by the returned
// flag.
TEST(AddressEntry, IpToPartsAgainstATableOfTexts) {
  struct Case {
    const char* text;
    bool ok;
    AddressParts parts;  // from {9, 9, 9, 9}
  };
  const Case cases[] = {
      {"127.0.0.2", true, {127, 0, 0, 2}},
      {"  10.1.2.3  ", true, {10, 1, 2, 3}},
      {".10.1.2.3", true, {10, 1, 2, 3}},     // one leading dot skipped
      {"10.1.2.3.99", true, {10, 1, 2, 3}},   // the rest ignored
      {"10. 1 . 2 .3", true, {10, 1, 2, 3}},  // blanks around the numbers
      {"255.255.255.255", true, {255, 255, 255, 255}},
      {"0.1.2.3", false, {9, 1, 2, 3}},  // first part 0: kept as it was
      {"256.1.2.3", false, {9, 1, 2, 3}},
      {"10.1.2", false, {10, 1, 2, 0}},  // three numbers
      {"10.x.2.300", false, {10, 0, 2, 0}},
      {"10..2.3", false, {10, 2, 3, 0}},  // the empty part is skipped by the token split
      {"", false, {9, 0, 0, 0}},
      {"-1.2.3.4", false, {9, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    AddressParts p{9, 9, 9, 9};
    EXPECT_EQ(ip_to_parts(c.text, p), c.ok) << c.text;
    EXPECT_EQ(p, c.parts) << c.text;
  }
  EXPECT_EQ(parts_to_ip({127, 0, 0, 9}), "127.0.0.9");
}

// The end text counts only when the range is ticked, so "garbage" passes in the first case. In a
// ticked range a wrong start marks the end wrong as well, even when the end is a good address.
// Texts of three numbers are judged by the parts ip_to_parts leaves: the start "127.0.5" becomes
// {127, 0, 5, 0} and raises lastNumber, while the end "127.0.0" becomes {127, 0, 0, 0} and counts
// as not higher than 127.0.0.2.
TEST(AddressEntry, ScanRangeHintsAgainstATableOfInputs) {
  struct Case {
    const char* what;
    bool manual;
    const char* start;
    bool ticked;
    const char* end;
    RangeHints hints;  // startWrong, endWrong, notHigher, otherSubnet, lastNumber, nextEnabled
  };
  const Case cases[] = {
      {"valid single", false, "127.0.0.5", false, "garbage", {false, false, false, false, false, true}},
      {"valid range", false, "127.0.0.2", true, "127.0.0.9", {false, false, false, false, false, true}},
      {"start ends in 0", false, "127.0.0.0", false, "", {true, false, false, false, true, false}},
      {"start ends in 255", false, "127.0.0.255", false, "", {true, false, false, false, true, false}},
      {"start 0 in a range", false, "127.0.0.0", true, "127.0.0.9", {true, true, false, false, true, false}},
      {"end 255", false, "127.0.0.2", true, "127.0.0.255", {false, true, false, false, true, false}},
      {"other subnet", false, "127.0.0.2", true, "127.0.1.9", {false, true, false, true, false, false}},
      {"end before start", false, "127.0.0.9", true, "127.0.0.3", {false, true, true, false, false, false}},
      {"end equal to start", false, "127.0.0.9", true, "127.0.0.9", {false, true, true, false, false, false}},
      {"end does not parse", false, "127.0.0.2", true, "127.0.0", {false, true, true, false, false, false}},
      {"start first part 0", false, "0.0.0.5", false, "", {true, false, false, false, false, false}},
      {"start of three numbers", false, "127.0.5", false, "", {true, false, false, false, true, false}},
      {"manual addition", true, "x", true, "y", {false, false, false, false, false, true}},
  };
  for (const Case& c : cases) {
    AddressParts p{};
    const RangeHints h = scan_range_hints(c.manual, c.start, c.ticked, c.end, p);
    EXPECT_EQ(h.startWrong, c.hints.startWrong) << c.what;
    EXPECT_EQ(h.endWrong, c.hints.endWrong) << c.what;
    EXPECT_EQ(h.notHigher, c.hints.notHigher) << c.what;
    EXPECT_EQ(h.otherSubnet, c.hints.otherSubnet) << c.what;
    EXPECT_EQ(h.lastNumber, c.hints.lastNumber) << c.what;
    EXPECT_EQ(h.nextEnabled, c.hints.nextEnabled) << c.what;
  }
}

TEST(AddressEntry, TheEndFollowsTheStartAndTheProposals) {
  AddressParts p{};
  EXPECT_EQ(end_after_start_change("127.0.1.5", "127.0.0.9", p), "127.0.1.9");
  EXPECT_EQ(end_after_start_change("127.0.0.9", "127.0.0.3", p), "127.0.0.10");
  EXPECT_EQ(end_after_start_change("127.0.0.254", "127.0.0.254", p), "127.0.0.255");
  EXPECT_EQ(default_end_address("127.0.3.7", p), "127.0.3.254");
  // The proposal must differ from the device's own address: a device at 1 gives 2, while one at 77
  // leaves 1 free to propose.
  EXPECT_EQ(propose_pc_address("127.0.0.1", p), "127.0.0.2");
  EXPECT_EQ(propose_pc_address("127.0.0.77", p), "127.0.0.1");
}

}  // namespace
