#include "setup/packages/event_refs.h"

#include <QFile>
#include <QFileInfo>

#include "common/linefiles.h"
#include "common/strings.h"
#include "platform/files.h"

namespace packages {

namespace {

// Event files are small; a larger file is not one.
constexpr qint64 kMaxEventFileBytes = qint64(1) << 20;

bool readBytes(const QString& path, QByteArray* bytes) {
  QFile file(path);
  if (!QFileInfo(path).isFile() || QFileInfo(path).isSymLink() || QFileInfo(path).size() > kMaxEventFileBytes) {
    return false;
  }
  if (!file.open(QIODevice::ReadOnly)) return false;
  *bytes = file.read(kMaxEventFileBytes + 1);
  return bytes->size() <= kMaxEventFileBytes;
}

bool overlayLine(const QString& line, int* valueStart) {
  const int eq = line.indexOf(QLatin1Char('='));
  if (eq < 0) return false;
  if (common::TrimBlanks(line.left(eq)).compare(QLatin1String("overlay"), Qt::CaseInsensitive) != 0) return false;
  int v = eq + 1;
  while (v < line.size() && line.at(v) == QLatin1Char(' ')) ++v;
  *valueStart = v;
  return true;
}

// The file's lines (UTF-8 behind a byte-order mark, else ANSI) with the
// line ends kept apart.
struct EventText {
  bool bom = false;
  QStringList lines;
};

EventText decode(const QByteArray& bytes) {
  EventText t;
  t.bom = bytes.startsWith("\xEF\xBB\xBF");
  const QString text = t.bom ? common::Utf8Decode(bytes.mid(3)) : common::AnsiText(bytes);
  t.lines = text.split(QStringLiteral("\r\n"));
  return t;
}

QByteArray encode(const EventText& t) {
  const QString text = t.lines.join(QStringLiteral("\r\n"));
  return t.bom ? QByteArray("\xEF\xBB\xBF") + common::Utf8Encode(text) : common::AnsiBytes(text);
}

}  // namespace

EventFileAccess default_event_file_access() {
  EventFileAccess access;
  access.readOverlays = [](const QString& path, QStringList* overlays) {
    QByteArray bytes;
    if (!readBytes(path, &bytes)) return false;
    overlays->clear();
    for (const QString& line : decode(bytes).lines) {
      int v = 0;
      if (overlayLine(line, &v)) overlays->append(common::TrimBlanks(line.mid(v)));
    }
    return true;
  };
  access.renameOverlays = [](const QString& path, const std::function<QString(const QString&)>& rename) {
    QByteArray bytes;
    if (!readBytes(path, &bytes)) return false;
    EventText text = decode(bytes);
    bool changed = false;
    for (QString& line : text.lines) {
      int v = 0;
      if (!overlayLine(line, &v)) continue;
      const QString name = common::TrimBlanks(line.mid(v));
      const QString renamed = rename(name);
      if (renamed == name) continue;
      line = line.left(v) + renamed;
      changed = true;
    }
    if (!changed) return true;
    return platform::writeFileReplacing(path, encode(text)) == platform::kFileOk;
  };
  return access;
}

EventFileAccess& event_file_access() {
  static EventFileAccess access = default_event_file_access();
  return access;
}

}  // namespace packages
