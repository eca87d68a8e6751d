// libFuzzer target: what a device sends, in pieces of the size the first
// byte gives. The reply lines do not depend on how the bytes were cut, stay
// within their bounds, and every reply parser takes every line.

#include <QStringList>

#include "setup/devices/device_commands.h"
#include "setup/devices/reply_collector.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Feeds the same bytes to two collectors, one in a single append and one piece by piece, and
// demands equal results. The unended text is compared first, then lines_of drains both collectors
// and the lines are compared. Each line finally goes through parse, which runs the value parsers
// on it whether or not a prefix fits.
QStringList lines_of(devices::ReplyCollector& c) {
  QStringList lines;
  while (c.has_line()) lines << c.take_line();
  return lines;
}

void parse(const QString& line) {
  using namespace devices;
  const QString prefixes[] = {identity_prefix(QStringLiteral("MODEL ")), read_reply_prefix(kParamPlayback),
                              write_reply_prefix(kParamPlayback), read_reply_prefix(kParamOutputMode),
                              QStringLiteral("~01@MON_TYPE ")};
  for (const QString& prefix : prefixes) {
    const QString value = after_prefix(line, prefix);
    fuzz::require(value.size() <= line.size(), "a value is part of its line");
    const int32_t counted = counted_from_one(register_value(value));
    fuzz::require(counted >= 0, "a value counted from 1 is never below 0");
    number_value(value);
  }
  // Holds both ways: a refusal without text and a text without a refusal both stop the run.
  fuzz::require(is_refusal(line) == !error_text(line).isEmpty(), "a refusal has its error text");
  // "~01@NET-DHCP " is 13 characters long; on a shorter line mid gives an empty string.
  number_value(line.mid(13));  // the network scan's DHCP reply
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || size > 256 * 1024) return 0;
  // Gives 1 to 256, never 0, so the loop below always advances.
  const int piece = 1 + data[0];
  const QByteArray bytes = fuzz::bytes_of(data + 1, size - 1);

  devices::ReplyCollector whole;
  whole.append(bytes);
  devices::ReplyCollector pieces;
  for (int at = 0; at < bytes.size(); at += piece) {
    pieces.append(bytes.mid(at, piece));
    // Checked after every piece, because a limit exceeded midway could be hidden by the end.
    fuzz::require(pieces.lineCount() <= devices::ReplyCollector::kMaxLines, "waiting lines are bounded");
    fuzz::require(pieces.partial().size() <= devices::ReplyCollector::kMaxLine, "an unended line is bounded");
  }
  fuzz::require(pieces.partial() == whole.partial(), "the same unended line");
  const QStringList lines = lines_of(pieces);
  fuzz::require(lines == lines_of(whole), "the same lines however the bytes were cut");
  for (const QString& line : lines) {
    fuzz::require(!line.isEmpty() && line.size() <= devices::ReplyCollector::kMaxLine, "a line is bounded");
    fuzz::require(!line.contains(QLatin1Char('\r')) && !line.contains(QLatin1Char('\n')) && !line.contains(QChar(0)),
                  "a line holds no line end");
    parse(line);
  }
  return 0;
}
