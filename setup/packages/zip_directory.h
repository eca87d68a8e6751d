#pragma once
// The central directory of a zip archive, read by a bounded reader of our
// own: each entry's name, the system that wrote it and the attributes it
// stores. 7z's listing shows an entry's unix mode bits only for some
// writing systems; the import reads them here, whatever the system, so
// that a link is refused before anything is unpacked.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace packages {

struct ZipDirectoryEntry {
  QByteArray name;
  quint8 hostSystem = 0;  // the high byte of "version made by": 0 FAT, 3 Unix, ...
  quint32 externalAttributes = 0;
};

struct ZipDirectory {
  bool ok = false;  // the end record and every directory record read
  std::vector<ZipDirectoryEntry> entries;
};

// Reads the directory (zip64 included). Not ok for a file that holds no end
// record, spans several disks, or whose directory lies outside the file,
// holds more than `maxEntries` records, is larger than `maxBytes` or does
// not hold the records its end record counts.
ZipDirectory read_zip_directory(const QString& archive, qint64 maxBytes, int maxEntries);

// True when the entry's unix mode bits (the high 16 bits of its external
// attributes) name anything but a plain file or a folder, or its DOS bits
// mark a reparse point: a link, device, pipe or socket.
bool special_zip_entry(const ZipDirectoryEntry& entry);

}  // namespace packages
