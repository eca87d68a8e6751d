#pragma once
// What a package may hold before any of it is unpacked, and what an unpacked
// tree may hold before any of it is deployed. An archive is listed by 7z
// first, and its own directory read for the entries' stored modes; a single
// entry that is absolute, holds "..", is a link, lies outside the numbered
// folders of the layout, or would exceed the size limits refuses the whole
// package.
//
// The layout: "ZEB-Setup_Exported.ini" at the top; "playlists/n/FILE",
// "overlays/n/FILE", "templates/n/FILE" and "events/n.KXeve", with their
// folders; n a package number. No deeper folders, no other top-level entry.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "setup/workspace/messages.h"
#include "setup/workspace/tables.h"

namespace packages {

// Limits against archives that expand past what a workspace can hold.
// 7z writes no more of an entry than the size its listing declares.
struct ArchiveLimits {
  qint64 maxTotalBytes = qint64(16) << 30;  // all entries together
  qint64 maxEntryBytes = qint64(4) << 30;   // one entry
  int maxEntries = 200000;
  qint64 maxListingBytes = qint64(256) << 20;  // 7z's listing output
};

struct ArchiveEntry {
  QString path;
  bool folder = false;
  qint64 size = 0;
  bool link = false;  // a symbolic or hard link, by mode or property
  bool encrypted = false;
};

struct ArchiveListing {
  bool ok = false;  // 7z listed the archive without error
  QString type;     // "zip" for a package
  std::vector<ArchiveEntry> entries;
};

// Parses the output of "7z l -slt".
ArchiveListing parse_listing(const QByteArray& output, int exitCode);

// Runs "7z l -slt" on the archive (7z's own process, no shell) and parses
// it; not ok when 7z cannot be run, fails, or talks past the listing limit
// of `limits`.
ArchiveListing list_archive(const QString& sevenZipProgram, const QString& archive, const ArchiveLimits& limits);

// Why the listing refuses the package (a message of the table); empty when
// every entry is allowed.
workspace::MessageText check_listing(const ArchiveListing& listing, const ArchiveLimits& limits);

// Why the entries' stored modes refuse the archive: an entry whose unix
// mode bits or DOS attributes make it a link or special file, whatever
// system wrote it, or a zip directory that cannot be read within the
// limits. Empty when every entry is a plain file or folder.
workspace::MessageText check_entry_modes(const QString& archive, const ArchiveLimits& limits);

// The items (kind, number) whose numbered folder the listing holds (a
// folder entry or a file below it).
std::set<std::pair<workspace::CatalogueKind, int32_t>> listed_items(const ArchiveListing& listing);

// Why an unpacked tree is refused: anything that is not a plain folder or a
// plain file with one name (links, devices, hard-linked files), any path
// outside the layout, names that differ only in case, or more bytes than
// the limits allow. Nothing is followed. Empty when the tree is fine; a
// missing folder is an empty tree.
workspace::MessageText check_unpacked(const QString& folder, const ArchiveLimits& limits);

}  // namespace packages
