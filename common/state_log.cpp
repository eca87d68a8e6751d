/*
 * Reads a state file into a StateLog in one pass: the path is resolved without regard to case, the
 * bytes are read whole, and each line goes to the error lists, to the done list or nowhere. A
 * return before the parsing leaves the lists empty and only the status tells why.
 */
#include "common/state_log.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include "common/state_file.h"
#include "common/strings.h"
#include "platform/cp1252.h"
#include "platform/names.h"

namespace common {

StateLog read_state_log(const QString& path) {
  StateLog log;
  const QString real = path.isEmpty() ? QString() : platform::resolve_case(path);
  if (real.isEmpty()) return log;
  if (!QFileInfo(real).isFile()) {
    log.status = StateLog::kUnreadable;  // a folder or a special file of that name
    return log;
  }
  QFile file(real);
  if (!file.open(QIODevice::ReadOnly)) {
    log.status = StateLog::kUnreadable;
    return log;
  }
  const QByteArray data = file.readAll();
  // readAll gives back what it got before a failure, so without this test a partly read file would
  // pass as kRead.
  if (file.error() != QFileDevice::NoError) {
    log.status = StateLog::kUnreadable;
    return log;
  }
  log.status = StateLog::kRead;

  static const QString kError = QLatin1String(kErrorLinePrefix);
  static const QString kDone = QLatin1String(kDoneLinePrefix);
  QStringList codes;
  int pos = 0;
  while (pos < data.size()) {
    int end = data.indexOf('\r', pos);
    if (end < 0) end = data.size();
    const QString line = platform::from_ansi(data.mid(pos, end - pos));
    pos = end + 1;
    if (pos < data.size() && data[pos] == '\n') ++pos;

    const int at = line.indexOf(kError);
    if (at >= 0) {
      const QString after = trim_blanks(line.mid(at + kError.size()));
      // The code is the first word: a text that begins with digits stays out.
      codes.append(QString::number(round_long(leading_number(after.section(QLatin1Char(' '), 0, 0)))));
      // Codes and texts grow together: "ERROR:04 no link" adds the code "4" and the text "04 no
      // link"; a text without a number adds "0".
      log.errors.append(after);
      continue;
    }
    const int doneAt = line.indexOf(kDone);
    if (doneAt >= 0) log.done.append(trim_blanks(line.mid(doneAt + kDone.size())));
  }
  log.codes = codes.join(QLatin1Char(' '));
  return log;
}

}  // namespace common
