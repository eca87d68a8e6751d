// libFuzzer target: an event file "<name>.KXeve" of arbitrary bytes. The read
// event, saved and read again, must give the same file.

#include <algorithm>
#include <cstdio>

#include "setup/schedule/event_file.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/ini_io.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const QDateTime now(QDate(2026, 3, 14), QTime(9, 26, 53));
  workspace::Environment env;
  env.now = [now] { return now; };
  const QString path = fuzz::input_file(QStringLiteral("Fuzzed.KXeve"), data, size);
  const schedule::EventFileRead first = schedule::read_event_file(path, now);
  fuzz::require(first.found && first.readable, "an existing small file is read");
  QStringList lines = schedule::event_file_lines(env, first.event);

  const QString saved = fuzz::scratch_folder() + QStringLiteral("Saved.KXeve");
  fuzz::require(workspace::write_line_file(saved, lines), "the event is saved");
  const schedule::EventFileRead again = schedule::read_event_file(saved, now);
  fuzz::require(again.badLines.isEmpty(), "a saved event has no bad lines");
  // Past the header line, which carries the time of writing.
  QStringList back = schedule::event_file_lines(env, again.event);
  back.removeFirst();
  lines.removeFirst();
  if (back != lines) {
    for (int i = 0; i < std::max(back.size(), lines.size()); ++i) {
      const QString a = lines.value(i);
      const QString b = back.value(i);
      if (a != b) std::fprintf(stderr, "saved:    %s\nread back: %s\n", qPrintable(a), qPrintable(b));
    }
  }
  fuzz::require(back == lines, "a saved event reads back as saved");
  return 0;
}
