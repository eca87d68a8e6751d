/*
 * Checks a package archive before it is unpacked and the resulting folder afterwards. list_archive
 * runs the 7-Zip program and parse_listing turns its output into entries, which check_listing
 * tests against the layout and the limits. check_entry_modes reads the zip directory directly
 * instead of relying on the listing, and check_unpacked applies the same layout rules to the real
 * files. Each check stops at the first violation and returns its message, or an empty message when
 * it found none.
 */
#include "setup/packages/archive_check.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>

#include <sys/stat.h>

#include "common/linefiles.h"
#include "setup/packages/package_layout.h"
#include "setup/packages/zip_directory.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/messages.h"

namespace packages {

using workspace::MessageText;
namespace msg = workspace::msg;

namespace {

constexpr int kListingWaitMs = 100;
constexpr int kListingTimeoutMs = 120000;

const QString kLinkWords[] = {QStringLiteral("Symbolic Link"), QStringLiteral("Hard Link"), QStringLiteral("Link")};

// A component of an entry path: no empty, "." or ".." part, no control
// character and none of the characters a Windows name cannot hold.
bool plain_component(const QString& part) {
  if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")) return false;
  for (const QChar c : part) {
    if (c.unicode() < 32 || c.unicode() == 127) return false;
    if (QStringLiteral("\\:*?\"<>|").contains(c)) return false;
  }
  return true;
}

bool is_numbered_kind(const QString& top) {
  return top == QLatin1String("playlists") || top == QLatin1String("overlays") || top == QLatin1String("templates");
}

// Why the entry path is outside the layout; empty when it is allowed.
MessageText layout_violation(QString path, bool folder) {
  if (path.startsWith(QLatin1Char('/'))) return MessageText{msg::kPackageAbsolutePath, {path}};
  // Only one final slash is dropped. "overlays//" still splits into "overlays" and an empty part,
  // which plain_component refuses. An empty path also yields one empty part, so parts[0] exists
  // below.
  if (folder && path.endsWith(QLatin1Char('/'))) path.chop(1);
  const QStringList parts = path.split(QLatin1Char('/'));
  for (const QString& part : parts) {
    // plain_component would refuse ".." too; testing it first gives the more exact message.
    if (part == QLatin1String("..")) return MessageText{msg::kPackagePathLeavesItsFolder, {path}};
    if (!plain_component(part)) return MessageText{msg::kPackageNameNotAllowed, {path}};
  }
  const MessageText outside = MessageText{msg::kPackageEntryOutsideItsFolders, {path}};
  const QString& top = parts[0];
  if (parts.size() == 1) {
    if (!folder && top == QLatin1String(kCatalogueFile)) return {};
    if (folder && (is_numbered_kind(top) || top == QLatin1String("events"))) return {};
    return outside;
  }
  if (top == QLatin1String("events")) {
    if (parts.size() != 2 || folder) return outside;
    const QString& name = parts[1];
    if (!name.endsWith(QLatin1String(".KXeve"), Qt::CaseInsensitive)) return outside;
    // The extension has six characters, so "12.KXeve" passes "12" to package_number.
    return package_number(name.left(name.size() - 6)) > 0 ? MessageText() : outside;
  }
  // A number of 0 passes here, unlike for events, but listed_items leaves such a folder out.
  if (!is_numbered_kind(top) || package_number(parts[1]) < 0) return outside;
  if (parts.size() == 2) return folder ? MessageText() : outside;
  // Files sit exactly one level below the numbered folder: "overlays/3/a.png" is allowed, a folder
  // "overlays/3/sub" is not.
  if (parts.size() == 3 && !folder) return {};
  return outside;
}

bool link_attributes(const QString& attributes) {
  // Matches a type character followed by nine permission characters, so "lrwxrwxrwx" captures "l"
  // and "-rw-r--r--" captures "-".
  static const QRegularExpression kMode(QStringLiteral("(?:^|\\s)([^\\s])[rwxsStT-]{9}(?:\\s|$)"));
  const QRegularExpressionMatch m = kMode.match(attributes);
  if (m.hasMatch()) {
    // 'l' a link; 'c', 'b', 'p', 's' devices, pipes and sockets. A mode
    // without its type ('0') is a plain file, as '-' is.
    if (QStringLiteral("lcbps").contains(m.captured(1))) return true;
  }
  static const QRegularExpression kHex(QStringLiteral("(?:^|\\s)([0-9A-Fa-f]{8})(?:\\s|$)"));
  auto it = kHex.globalMatch(attributes);
  while (it.hasNext()) {
    const quint32 v = it.next().captured(1).toUInt(nullptr, 16);
    const quint32 unixType = (v >> 16) & 0xF000u;
    // The upper half is read as a Unix mode only when bit 0x8000 is set. A1FF8000 gives unixType
    // 0xA000, which is none of the accepted values, so it counts as a link; 81A48000 gives 0x8000
    // and passes.
    if ((v & 0x8000u) != 0 && unixType != 0 && unixType != 0x8000u && unixType != 0x4000u) return true;
    if ((v & 0x400u) != 0) return true;  // a reparse point
  }
  return false;
}

}  // namespace

// Works in two phases. Up to the line of dashes only the archive type and error marks are read;
// after it, each "Path" line opens a new entry and the following "key = value" lines describe that
// entry.
ArchiveListing parse_listing(const QByteArray& output, int exitCode) {
  ArchiveListing listing;
  const QStringList lines = common::Utf8Decode(output).split(QLatin1Char('\n'));
  bool inEntries = false;
  bool headerErrors = false;
  ArchiveEntry* current = nullptr;
  for (QString line : lines) {
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (!inEntries) {
      if (line == QLatin1String("----------")) {
        inEntries = true;
      } else if (line.startsWith(QLatin1String("Type = "))) {
        listing.type = line.mid(7);
      } else if (line == QLatin1String("ERRORS:") || line.startsWith(QLatin1String("Errors:"))) {
        headerErrors = true;
      }
      continue;
    }
    // Errors can also be reported after the entries, and they spoil the listing just the same.
    if (line.startsWith(QLatin1String("Errors:")) || line == QLatin1String("ERRORS:")) headerErrors = true;
    // Splits at the first " = ", so "Path = a = b" keeps the whole path "a = b".
    const int eq = line.indexOf(QLatin1String(" = "));
    if (eq < 0) continue;
    const QString key = line.left(eq);
    const QString value = line.mid(eq + 3);
    if (key == QLatin1String("Path")) {
      listing.entries.emplace_back();
      // Taken again after each emplace_back, because growing the vector can move the entries.
      current = &listing.entries.back();
      current->path = value;
      continue;
    }
    if (current == nullptr) continue;
    if (key == QLatin1String("Folder")) {
      current->folder = value == QLatin1String("+");
    } else if (key == QLatin1String("Size")) {
      // An empty or unreadable number becomes 0 here.
      current->size = value.toLongLong();
    } else if (key == QLatin1String("Attributes")) {
      // Keeps a mark already set by another line of the same entry.
      current->link = current->link || link_attributes(value);
    } else if (key == QLatin1String("Encrypted")) {
      current->encrypted = value == QLatin1String("+");
    } else {
      for (const QString& word : kLinkWords) {
        if (key == word && !value.trimmed().isEmpty()) current->link = true;
      }
    }
  }
  listing.ok = exitCode == 0 && inEntries && !headerErrors;
  return listing;
}

ArchiveListing list_archive(const QString& sevenZipProgram, const QString& archive, const ArchiveLimits& limits) {
  if (sevenZipProgram.isEmpty()) return ArchiveListing();
  QProcess process;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
  process.setProcessEnvironment(env);
  process.setProgram(sevenZipProgram);
  // "--" ends the switches, so an archive name that begins with "-" is still taken as a name.
  process.setArguments(
      {QStringLiteral("l"), QStringLiteral("-slt"), QStringLiteral("-sccUTF-8"), QStringLiteral("--"), archive});
  // With no input to read, a program that asks a question gets end of file instead of waiting for
  // an answer.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setProcessChannelMode(QProcess::SeparateChannels);
  process.start();
  if (!process.waitForStarted(-1)) return ArchiveListing();
  QByteArray output;
  int waited = 0;
  const qint64 limit = limits.maxListingBytes;
  // Reads in steps of 100 ms to bound the output while the listing grows. The processEvents call
  // can let the process end between two steps, after which waitForFinished keeps returning false;
  // the NotRunning test gets the loop out. It also means that other event handlers may run during
  // this call.
  while (!process.waitForFinished(kListingWaitMs)) {
    output += process.readAllStandardOutput();
    process.readAllStandardError();
    waited += kListingWaitMs;
    if (output.size() > limit || waited > kListingTimeoutMs || process.state() == QProcess::NotRunning) break;
    QCoreApplication::processEvents();
  }
  if (process.state() != QProcess::NotRunning) {
    process.kill();
    process.waitForFinished(-1);
    return ArchiveListing();
  }
  output += process.readAllStandardOutput();
  // The last read can add more output after the loop, so the limit is tested again.
  if (output.size() > limit) return ArchiveListing();
  // A crash has no usable exit code; 255 makes parse_listing report failure.
  const int code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : 255;
  return parse_listing(output, code);
}

MessageText check_listing(const ArchiveListing& listing, const ArchiveLimits& limits) {
  if (!listing.ok) return MessageText{msg::kPackageNotReadBy7z};
  if (listing.type != QLatin1String("zip")) return MessageText{msg::kPackageNotAZipArchive};
  if (static_cast<int>(listing.entries.size()) > limits.maxEntries) {
    return MessageText{msg::kPackageTooManyEntries, {QString::number(limits.maxEntries)}};
  }
  std::set<QString> seen;
  qint64 total = 0;
  for (const ArchiveEntry& e : listing.entries) {
    if (e.link) return MessageText{msg::kPackageLink, {e.path}};
    if (e.encrypted) return MessageText{msg::kPackageEncryptedEntry, {e.path}};
    const MessageText why = layout_violation(e.path, e.folder);
    if (!why.empty()) return why;
    // Lower case without the final slash, so "overlays/3/A.png" and "overlays/3/a.png" collide,
    // and so do a file and a folder of one name. An exact duplicate is refused by the same test.
    QString key = e.path.toLower();
    if (key.endsWith(QLatin1Char('/'))) key.chop(1);
    if (!seen.insert(key).second) return MessageText{msg::kPackageNamesDifferInCase, {e.path}};
    // Negative sizes are refused before the sum, where they would hide the size of other entries.
    if (e.size < 0 || e.size > limits.maxEntryBytes) {
      return MessageText{msg::kPackageEntryTooLarge, {QString::number(limits.maxEntryBytes), e.path}};
    }
    total += e.size;
    if (total > limits.maxTotalBytes) {
      return MessageText{msg::kPackageUnpacksTooLarge, {QString::number(limits.maxTotalBytes)}};
    }
  }
  return {};
}

MessageText check_entry_modes(const QString& archive, const ArchiveLimits& limits) {
  const ZipDirectory directory = read_zip_directory(archive, limits.maxListingBytes, limits.maxEntries);
  if (!directory.ok) return MessageText{msg::kPackageZipDirectoryDamaged};
  for (const ZipDirectoryEntry& e : directory.entries) {
    if (special_zip_entry(e)) return MessageText{msg::kPackageLink, {common::Utf8Decode(e.name)}};
  }
  return {};
}

std::set<std::pair<workspace::CatalogueKind, int32_t>> listed_items(const ArchiveListing& listing) {
  std::set<std::pair<workspace::CatalogueKind, int32_t>> items;
  const std::pair<workspace::CatalogueKind, QString> kinds[] = {
      {workspace::CatalogueKind::kPlaylist, QStringLiteral("playlists")},
      {workspace::CatalogueKind::kOverlay, QStringLiteral("overlays")},
      {workspace::CatalogueKind::kTemplate, QStringLiteral("templates")}};
  for (const ArchiveEntry& e : listing.entries) {
    const QStringList parts = e.path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.size() < 2) continue;
    for (const auto& [kind, folder] : kinds) {
      const int32_t n = package_number(parts[1]);
      // The set keeps one item per numbered folder: "overlays/3/a.png" and "overlays/3/b.png" give
      // a single overlay 3.
      if (parts[0] == folder && n > 0) items.insert({kind, n});
    }
  }
  return items;
}

namespace {

// Shared by all levels of the check_folder recursion, so names, sizes and the count cover the
// whole tree and an error ends every level.
struct TreeCheck {
  const ArchiveLimits& limits;
  std::set<QString> seen;
  qint64 total = 0;
  int count = 0;
  MessageText error;
};

void check_folder(const QString& root, const QString& rel, TreeCheck& check) {
  const QString folder = rel.isEmpty() ? root : root + QLatin1Char('/') + rel;
  // Hidden and System make the list include dot files, broken links, pipes and sockets, which
  // would otherwise go unexamined.
  const QStringList names =
      QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names) {
    if (!check.error.empty()) return;
    const QString path = rel.isEmpty() ? name : rel + QLatin1Char('/') + name;
    struct stat st {};
    // lstat describes a link itself and not its target, so a link is seen as one.
    if (::lstat(QFile::encodeName(root + QLatin1Char('/') + path).constData(), &st) != 0) {
      check.error = MessageText{msg::kPackageEntryNotExamined, {path}};
      return;
    }
    const bool folderEntry = S_ISDIR(st.st_mode);
    // A link count above 1 means that the file has another name, possibly outside this folder.
    // Folders are exempt because their count normally exceeds 1.
    if (!folderEntry && !(S_ISREG(st.st_mode) && st.st_nlink == 1)) {
      check.error = MessageText{msg::kPackageLink, {path}};
      return;
    }
    const MessageText why = layout_violation(path, folderEntry);
    if (!why.empty()) {
      check.error = why;
      return;
    }
    if (!check.seen.insert(path.toLower()).second) {
      check.error = MessageText{msg::kPackageNamesDifferInCase, {path}};
      return;
    }
    if (++check.count > check.limits.maxEntries) {
      check.error = MessageText{msg::kPackageTooManyEntries, {QString::number(check.limits.maxEntries)}};
      return;
    }
    if (folderEntry) {
      check_folder(root, path, check);
      continue;
    }
    // Adds the sizes found on disk, independent of what the archive declared.
    check.total += st.st_size;
    if (st.st_size > check.limits.maxEntryBytes || check.total > check.limits.maxTotalBytes) {
      check.error = MessageText{msg::kPackageUnpacksTooLarge, {QString::number(check.limits.maxTotalBytes)}};
      return;
    }
  }
}

}  // namespace

MessageText check_unpacked(const QString& folder, const ArchiveLimits& limits) {
  // With a final slash, lstat would follow a link to a folder and the test below would accept it.
  // A lone "/" is kept.
  QString root = folder;
  while (root.size() > 1 && root.endsWith(QLatin1Char('/'))) root.chop(1);
  struct stat st {};
  // A folder that cannot be examined, such as one that does not exist, yields no message.
  if (::lstat(QFile::encodeName(root).constData(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode)) return MessageText{msg::kPackageUnpackedFolderNotPlain};
  TreeCheck check{limits, {}, 0, 0, MessageText()};
  check_folder(root, QString(), check);
  return check.error;
}

}  // namespace packages
