/*
 * Finds and reads the central directory of a zip file without unpacking anything. The search
 * starts from the end of the file: directory_place looks for the end record in the tail and turns
 * to the zip64 records when a field there is full, and read_records then walks the directory
 * itself. Sizes and counts stated by the archive are held against the caller's limits before
 * memory is taken for them. A failure at any stage gives a result that is not ok and has no
 * entries.
 */
#include "setup/packages/zip_directory.h"

#include <QFile>

#include <algorithm>
#include <climits>

namespace packages {

namespace {

// Signatures as number() returns them: the bytes 50 4B 05 06 in the file read as 0x06054b50.
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kDirectorySignature = 0x02014b50;
constexpr int kEndSize = 22;
constexpr int kZip64LocatorSize = 20;
constexpr int kZip64EndSize = 56;
constexpr int kDirectoryRecordSize = 46;
constexpr int kMaxComment = 0xFFFF;

constexpr quint32 kUnixTypeMask = 0xF000;
constexpr quint32 kUnixFile = 0x8000;
constexpr quint32 kUnixFolder = 0x4000;
constexpr quint32 kDosReparsePoint = 0x400;

// Little-endian numbers at an offset that the caller has checked.
quint64 number(const QByteArray& bytes, qint64 at, int size) {
  // Starts with the last byte, the highest: 34 12 gives 0x12 first, then 0x1234. The cast to
  // quint8 keeps bytes above 0x7F from being extended with their sign.
  quint64 v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | static_cast<quint8>(bytes[static_cast<int>(at) + i]);
  return v;
}

bool fits(const QByteArray& bytes, qint64 at, qint64 size) { return at >= 0 && size >= 0 && at + size <= bytes.size(); }

QByteArray read_at(QFile& file, qint64 at, qint64 size) {
  // An empty array stands for failure, a short read included. A request for 0 bytes gives the
  // same, so callers that allow this compare sizes.
  if (at < 0 || size < 0 || at + size > file.size() || !file.seek(at)) return QByteArray();
  QByteArray out = file.read(size);
  return out.size() == size ? out : QByteArray();
}

struct DirectoryPlace {
  bool ok = false;
  quint64 entries = 0;
  quint64 size = 0;
  quint64 offset = 0;
};

// The end record nearest the end of the file whose comment ends at or before it.
qint64 find_end_of_directory(const QByteArray& tail) {
  // Going backwards finds the last match first. The length test passes over signature bytes whose
  // supposed comment would run beyond the file, while bytes after the comment are allowed. A tail
  // under 22 bytes never enters the loop.
  for (qint64 at = tail.size() - kEndSize; at >= 0; --at) {
    if (number(tail, at, 4) != kEndSignature) continue;
    if (at + kEndSize + static_cast<qint64>(number(tail, at + 20, 2)) <= tail.size()) return at;
  }
  return -1;
}

DirectoryPlace zip64_place(QFile& file, const QByteArray& tail, qint64 end) {
  DirectoryPlace place;
  // The locator stands directly before the end record and gives the offset of the zip64 end
  // record.
  const qint64 locator = end - kZip64LocatorSize;
  if (!fits(tail, locator, kZip64LocatorSize) || number(tail, locator, 4) != kZip64LocatorSignature) return place;
  if (number(tail, locator + 4, 4) != 0 || number(tail, locator + 16, 4) > 1) return place;
  const QByteArray record = read_at(file, static_cast<qint64>(number(tail, locator + 8, 8)), kZip64EndSize);
  if (record.isEmpty() || number(record, 0, 4) != kZip64EndSignature) return place;
  // Disk numbers other than 0, or fewer entries on this disk than in total, mean an archive over
  // several disks, which is refused.
  if (number(record, 16, 4) != 0 || number(record, 20, 4) != 0 || number(record, 24, 8) != number(record, 32, 8)) {
    return place;
  }
  place.entries = number(record, 32, 8);
  place.size = number(record, 40, 8);
  place.offset = number(record, 48, 8);
  place.ok = true;
  return place;
}

DirectoryPlace directory_place(QFile& file) {
  // The longest comment puts the end record 22 + 65535 bytes before the end, and the locator needs
  // 20 more: 65577 bytes at most. A smaller file is read whole.
  const qint64 tailSize = std::min<qint64>(file.size(), kEndSize + kMaxComment + kZip64LocatorSize);
  const QByteArray tail = read_at(file, file.size() - tailSize, tailSize);
  const qint64 end = tail.isEmpty() ? -1 : find_end_of_directory(tail);
  if (end < 0) return DirectoryPlace();
  if (number(tail, end + 4, 2) != 0 || number(tail, end + 6, 2) != 0 ||
      number(tail, end + 8, 2) != number(tail, end + 10, 2)) {
    return DirectoryPlace();
  }
  DirectoryPlace place;
  place.entries = number(tail, end + 10, 2);
  place.size = number(tail, end + 12, 4);
  place.offset = number(tail, end + 16, 4);
  place.ok = true;
  // A field with all bits set refers to the zip64 record. One such field is enough, and then all
  // three values are taken from there.
  if (place.entries == 0xFFFF || place.size == 0xFFFFFFFFu || place.offset == 0xFFFFFFFFu) {
    return zip64_place(file, tail, end);
  }
  return place;
}

bool read_records(const QByteArray& directory, quint64 count, std::vector<ZipDirectoryEntry>& entries) {
  qint64 at = 0;
  for (quint64 i = 0; i < count; ++i) {
    // The fixed 46 bytes must be there before the three lengths are read from them, and `rest`
    // must fit before the name is cut out. With a name of 5 bytes, no extra field and no comment,
    // the next record starts 51 bytes on.
    if (!fits(directory, at, kDirectoryRecordSize) || number(directory, at, 4) != kDirectorySignature) return false;
    const qint64 nameSize = static_cast<qint64>(number(directory, at + 28, 2));
    const qint64 rest = nameSize + static_cast<qint64>(number(directory, at + 30, 2) + number(directory, at + 32, 2));
    if (!fits(directory, at + kDirectoryRecordSize, rest)) return false;
    ZipDirectoryEntry e;
    e.hostSystem = static_cast<quint8>(number(directory, at + 5, 1));
    e.externalAttributes = static_cast<quint32>(number(directory, at + 38, 4));
    e.name = directory.mid(static_cast<int>(at + kDirectoryRecordSize), static_cast<int>(nameSize));
    entries.push_back(e);
    at += kDirectoryRecordSize + rest;
  }
  // Bytes left over mean that the count and the size in the end record disagree, which fails as
  // well.
  return at == directory.size();
}

}  // namespace

ZipDirectory read_zip_directory(const QString& archive, qint64 maxBytes, int maxEntries) {
  ZipDirectory out;
  QFile file(archive);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const DirectoryPlace place = directory_place(file);
  // Negative limits count as 0. The size is also held to INT_MAX, as the offsets into the byte
  // array are cast to int.
  if (!place.ok || place.entries > static_cast<quint64>(std::max(maxEntries, 0)) ||
      place.size > static_cast<quint64>(std::clamp<qint64>(maxBytes, 0, INT_MAX)) ||
      place.offset + place.size > static_cast<quint64>(file.size())) {
    return out;
  }
  const QByteArray directory = read_at(file, static_cast<qint64>(place.offset), static_cast<qint64>(place.size));
  // Catches a failed read. An archive without entries has a directory of 0 bytes, passes here and
  // is ok with an empty list.
  if (directory.size() != static_cast<int>(place.size)) return out;
  out.entries.reserve(static_cast<size_t>(place.entries));
  out.ok = read_records(directory, place.entries, out.entries);
  // The records read before the failure are dropped, so no caller works with half a list.
  if (!out.ok) out.entries.clear();
  return out;
}

bool special_zip_entry(const ZipDirectoryEntry& entry) {
  // 0xA1FF0000 gives mode 0xA1FF and type 0xA000, a link, so it is special; mode 0x81A4 gives
  // 0x8000, a plain file. Type 0 passes, as an entry may store no unix mode at all.
  const quint32 type = (entry.externalAttributes >> 16) & kUnixTypeMask;
  if (type != 0 && type != kUnixFile && type != kUnixFolder) return true;
  return (entry.externalAttributes & kDosReparsePoint) != 0;
}

}  // namespace packages
