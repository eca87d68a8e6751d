/*
 * Answers the text requests of one simulated machine from its profile and a table of parameter
 * values. A request is split at its first blank into a word and its arguments; the word picks the
 * handler, and the handler checks the arguments before it changes or reports anything. Register
 * reads and writes meet in params_, where a value is filed under its number, with an index added
 * for channel and output parameters. An address change is handed back to the caller, who confirms
 * it with moved().
 */
#include "tools/kx-sim/device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "common/kx_protocol.h"

namespace kxsim {

using namespace kxproto;  // NOLINT(google-build-using-namespace): the protocol's words

namespace {

const std::string kRegister = kRegisterWord;

// Used for an output that has no entry in the profile's monitors; an entry with an empty text
// means no display instead.
const char* const kDefaultMonitor = "KX-MON 24,1920x1080";

// "a,b,c" as whole numbers; false when a field is not one.
bool numbers(const std::string& text, std::vector<long>& out) {
  // A trailing comma fails, since "1,2," ends in an empty field. strtol takes leading blanks and a
  // sign, so "-1" passes and the callers must check the range themselves.
  out.clear();
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    const std::string field = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    if (field.empty()) return false;
    char* end = nullptr;
    const long v = std::strtol(field.c_str(), &end, 10);
    if (end == field.c_str() || *end != '\0') return false;
    out.push_back(v);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

bool whole_number(const std::string& text, long& value) {
  std::vector<long> v;
  if (!numbers(text, v) || v.size() != 1) return false;
  value = v[0];
  return true;
}

// whole_number alone would let "+1" or " 1" through, hence the digit test before it. The parts are
// counted to the end, so "1.2.3" and "1.2.3.4.5" both fail.
bool dotted_address(const std::string& text) {
  std::vector<long> parts;
  size_t start = 0;
  int count = 0;
  while (true) {
    const size_t dot = text.find('.', start);
    const std::string part = text.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    long v = 0;
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), ::isdigit) ||
        !whole_number(part, v) || v > 255)
      return false;
    ++count;
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return count == 4;
}

// The value range of a parameter ZEB-Setup or Pellam writes; false for a
// parameter the machine does not take.
bool write_range(int number, long& low, long& high) {
  // A number without a case here is refused for writing. readable builds on the same switch, so a
  // new case opens the parameter to both reads and writes.
  switch (number) {
    case kParamPlayback:
      low = kPlaybackStop;
      high = kPlaybackPause;
      return true;
    case kParamPlaybackLimit1:
    case kParamPlaybackLimit2:
      low = 0;
      high = 2147483647;
      return true;
    case kParamProgramNow:
    case kParamProgramNext:
      low = 0;
      high = 255;
      return true;
    case kParamInputHdcp:
      low = 0;
      high = 1;
      return true;  // 0 on, 1 off
    case kParamEdidType:
      low = 0;
      high = 255;
      return true;
    case kParamOutputMode:
      low = 0;
      high = 3;
      return true;
    case kParamStacking:
      low = 0;
      high = 65535;
      return true;  // output mask
    case kParamNoSignal:
      low = 0;
      high = 10;
      return true;
    default: return false;
  }
}

// The three numbers added here can be read and given a starting value by MachineProfile::set,
// while a register write to them is refused.
bool readable(int number) {
  long low = 0, high = 0;
  return write_range(number, low, high) || number == kParamInputMode || number == kParamTestPattern ||
         number == kParamInputHdcpSeen;
}

}  // namespace

bool is_output_parameter(int number) { return number == kParamOutputMode; }

std::string refusal(const std::string& requestText) { return std::string(kRefusalMark) + " 003 " + requestText; }

bool MachineProfile::set(const std::string& key, const std::string& value) {
  long n = 0;
  if (key == "model")
    model = value;
  else if (key == "version")
    version = value;
  else if (key == "sn")
    serial = value;
  else if (key == "mac")
    mac = value;
  else if (key == "name")
    name = value;
  else if (key == "mask")
    mask = value;
  else if (key == "gateway")
    gateway = value;
  else if (key == "dhcp") {
    if (!whole_number(value, n)) return false;
    dhcp = static_cast<int>(n);
  } else if (key == "outputs") {
    if (!whole_number(value, n) || n < 1 || n > 16) return false;
    outputs = static_cast<int>(n);
  } else if (key.rfind("monitor", 0) == 0) {
    long o = 0;
    if (!whole_number(key.substr(7), o) || o < 0 || o > 15) return false;
    monitors[static_cast<int>(o)] = value;
  } else {
    // "202.1" splits into parameter 202 and index 1. The whole key is stored as written, and
    // lookups go by the text Device::key builds. Any whole number will do as a starting value;
    // write_range's limits apply to register writes.
    const size_t dot = key.find('.');
    long number = 0, index = 0;
    if (!whole_number(key.substr(0, dot), number) || !readable(static_cast<int>(number))) return false;
    if (dot != std::string::npos && (!whole_number(key.substr(dot + 1), index) || index < 0 || index > 15))
      return false;
    if (!whole_number(value, n)) return false;
    params[key] = n;
  }
  return true;
}

// Register writes change params_, a copy, so profile_.params keeps the starting values.
Device::Device(const MachineProfile& profile, std::string address)
    : profile_(profile), address_(std::move(address)), params_(profile.params) {
  const std::string inputMode = std::to_string(kParamInputMode);
  if (params_.find(inputMode) == params_.end()) params_[inputMode] = 10;  // a video signal at the input
}

// For a parameter that is neither a channel's nor an output's the index is dropped, so reads and
// writes with different indexes share one value.
std::string Device::key(int number, long index) const {
  if (is_channel_parameter(number) || is_output_parameter(number))
    return std::to_string(number) + "." + std::to_string(index);
  return std::to_string(number);
}

long Device::param(int number, int index) const {
  const auto it = params_.find(key(number, index));
  return it == params_.end() ? 0 : it->second;
}

Device::Answer Device::answer(const std::string& request) {
  if (request.empty() || request[0] != kRequestStart) return {std::string(kRefusalMark) + " 001 " + request};
  const std::string text = request.substr(1);
  const size_t blank = text.find(' ');
  const std::string word = text.substr(0, blank);
  const std::string args = blank == std::string::npos ? "" : text.substr(blank + 1);
  // This must come before identity, which calls back() on the word and so needs at least one
  // character.
  if (word.empty()) return {kProbeReply};  // the liveness probe "# "
  if (word == kRegisterWord) return register_request(args);
  if (word == kMonitorTypeWord) return monitor(args);
  if (word == kCopyEdidWord) return copy_edid(args);
  return identity(word, args);
}

Device::Answer Device::identity(const std::string& word, const std::string& args) {
  const std::string bare = word.substr(0, word.size() - (word.back() == kQueryMark ? 1 : 0));
  // The word without its query mark sets the address; with the mark it goes on to the table below,
  // which reports it. address_ is left alone here, because the move can still fail: the caller
  // takes newAddress and calls moved() afterwards.
  if (word == kSetAddressWord) {
    if (!dotted_address(args)) return {refusal(word + " " + args)};
    Answer a{std::string(kSetAddressWord) + " " + args};
    a.newAddress = args;
    return a;
  }
  if (word.back() != kQueryMark || !args.empty()) return {std::string(kRefusalMark) + " 002 " + word};
  const std::map<std::string, std::string> values = {
      {kModelWord, profile_.model},     {kVersionWord, profile_.version},
      {kSerialWord, profile_.serial},   {kMacWord, profile_.mac},
      {kNameWord, profile_.name},       {kMaskWord, profile_.mask},
      {kGatewayWord, profile_.gateway}, {kDhcpWord, std::to_string(profile_.dhcp)},
      {kSetAddressWord, address_}};
  const auto it = values.find(bare);
  if (it == values.end()) return {std::string(kRefusalMark) + " 002 " + word};
  return {bare + " " + it->second};
}

Device::Answer Device::monitor(const std::string& args) {
  long o = 0;
  if (!whole_number(args, o) || o < 0 || o >= profile_.outputs)
    return {refusal(std::string(kMonitorTypeWord) + " " + args)};
  const auto it = profile_.monitors.find(static_cast<int>(o));
  const std::string display = it == profile_.monitors.end() ? kDefaultMonitor : it->second;
  // sizeof counts the closing zero, so taking off 2 drops that and the question mark. This needs
  // the word to be a char array; for a pointer, sizeof would give the pointer's size.
  const std::string echo = std::string(kMonitorTypeWord, sizeof(kMonitorTypeWord) - 2) + " " + args;  // without '?'
  if (display.empty()) return {echo + " 0 NONE"};
  return {echo + " 1 " + display};
}

Device::Answer Device::copy_edid(const std::string& args) {
  long o = 0;
  if (!whole_number(args, o) || o < 0 || o >= profile_.outputs)
    return {refusal(std::string(kCopyEdidWord) + " " + args)};
  const auto it = profile_.monitors.find(static_cast<int>(o));
  const std::string echo = std::string(kCopyEdidWord) + " " + args + ",";
  // Here the refusal follows the echo of the request instead of replacing it, and the EDID type
  // stays as it was.
  if (it != profile_.monitors.end() && it->second.empty()) return {echo + kRefusalMark + " 005 no display"};
  // A later read of the EDID type gives 255, whichever output was copied from.
  params_[std::to_string(kParamEdidType)] = 255;
  return {echo + kProbeReply};
}

Device::Answer Device::register_request(const std::string& args) {
  std::vector<long> v;
  // v holds the operation and the parameter number, then for a read an optional index, or for a
  // write the value and an optional index.
  if (!numbers(args, v) || v.size() < 2 || (v[0] != kRegisterWrite && v[0] != kRegisterRead))
    return {refusal(kRegister + " " + args)};
  const int number = static_cast<int>(v[1]);
  return v[0] == kRegisterRead ? answer_register_read(number, v, args) : answer_register_write(number, v, args);
}

Device::Answer Device::answer_register_read(int number, const std::vector<long>& v, const std::string& args) {
  if (!readable(number) || v.size() > 3) return {refusal(kRegister + " " + args)};
  const long index = v.size() > 2 ? v[2] : 0;
  if (index < 0 || (is_channel_parameter(number) && index >= kMaxChannels) ||
      (is_output_parameter(number) && index >= profile_.outputs))
    return {refusal(kRegister + " " + args)};
  std::string body = kRegister + " " + std::to_string(kRegisterRead) + "," + std::to_string(number) + "," +
                     std::to_string(param(number, static_cast<int>(index)));
  // The index comes last, after the value, and is echoed when the request named one: a read of
  // index 3 gets a reply ending in ",3", a read without an index ends with the value.
  if (v.size() > 2) body += "," + std::to_string(index);
  return {body};
}

Device::Answer Device::answer_register_write(int number, const std::vector<long>& v, const std::string& args) {
  long low = 0, high = 0;
  if (!write_range(number, low, high) || v.size() < 3 || v.size() > 4) return {refusal(kRegister + " " + args)};
  const long value = v[2];
  const long index = v.size() > 3 ? v[3] : 0;
  // Everything is checked before the first change, so a refused write leaves the parameters as
  // they were. Both limits belong to the range.
  if (value < low || value > high || index < 0 || (is_channel_parameter(number) && index >= kMaxChannels) ||
      (is_output_parameter(number) && index >= profile_.outputs))
    return {refusal(kRegister + " " + args)};
  params_[key(number, index)] = value;
  if (number == kParamProgramNow) params_[key(kParamPlayback, index)] = kPlaybackPlay;  // a programme started now plays
  return {kRegister + " " + args};
}

}  // namespace kxsim
