/*
 * Spells the folders, numbers and extensions of a package archive and decides which item names may
 * become workspace paths. Whether a name is valid and whether the workspace reserves it are
 * separate questions: neither check calls the other, so a caller that needs both must ask both.
 * Each yes-or-no test only looks at whether its reason function returned an empty MessageText,
 * which keeps the verdict and the text shown to the operator in step. Nothing here holds state.
 */
#include "setup/packages/package_layout.h"

#include "common/pathnames.h"
#include "platform/paths.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/workspace_folders.h"

namespace packages {

using workspace::MessageText;
namespace msg = workspace::msg;

namespace {

// The largest package number the layout accepts.
constexpr int32_t kMaxPackageNumber = 1000000;

}  // namespace

QString package_extension(PackageKind kind) {
  switch (kind) {
    case PackageKind::kTemplate: return QStringLiteral(".t.zeb");
    case PackageKind::kOverlay: return QStringLiteral(".ot.zeb");
    case PackageKind::kPlaylist: return QStringLiteral(".peot.zeb");
  }
  return QString();
}

QString kind_folder(workspace::CatalogueKind kind) {
  switch (kind) {
    case workspace::CatalogueKind::kPlaylist: return QStringLiteral("playlists");
    case workspace::CatalogueKind::kEvent: return QStringLiteral("events");
    case workspace::CatalogueKind::kOverlay: return QStringLiteral("overlays");
    case workspace::CatalogueKind::kTemplate: return QStringLiteral("templates");
    default: return QString();
  }
}

// Item 3 of the playlists gives "playlists/3/". A kind without a folder name would give "/3/",
// which begins with a separator, so pass only the four kinds that kind_folder knows.
QString numbered_folder(workspace::CatalogueKind kind, int32_t number) {
  return kind_folder(kind) + QLatin1Char('/') + QString::number(number) + QLatin1Char('/');
}

MessageText invalid_name_reason(const QString& name) {
  if (name.isEmpty()) return MessageText{msg::kItemNameEmpty};
  if (name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/'))) {
    return MessageText{msg::kItemNameBeginsWithSeparator};
  }
  if (name.contains(QLatin1Char(':'))) return MessageText{msg::kItemNameHoldsColon};
  // From here on only '/' separates. split keeps empty components, so a doubled or final separator
  // is refused below.
  const QStringList parts = platform::native_separators(name).split(QLatin1Char('/'));
  for (const QString& part : parts) {
    if (part.isEmpty()) return MessageText{msg::kItemNamePartEmpty};
    if (part.startsWith(QLatin1Char('.'))) return MessageText{msg::kItemNamePartBeginsWithDot};
    const QString safe = common::SafeFileName(part);
    for (int i = 0; i < part.size(); ++i) {
      // The first position where SafeFileName changed the character supplies the reason. A
      // printable character is quoted as it is; a control character is given by its code, so a tab
      // reads U+0009.
      if (safe[i] == part[i]) continue;
      const QChar c = part[i];
      if (c.unicode() >= 32) return MessageText{msg::kItemNameHoldsCharacter, {QString(c)}};
      return MessageText{msg::kItemNameHoldsControlCharacter,
                         {QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper()}};
    }
  }
  return {};
}

bool valid_item_name(const QString& name) { return invalid_name_reason(name).empty(); }

MessageText reserved_name_reason(workspace::CatalogueKind kind, const QString& name) {
  const QString first = item_path(name).section(QLatin1Char('/'), 0, 0);
  if (first.compare(QLatin1String(kRecycleFolder), Qt::CaseInsensitive) == 0) {
    return MessageText{msg::kItemNameKeptForRecycling, {QLatin1String(kRecycleFolder)}};
  }
  // Only a name of a single component can meet a file lying directly in the labels folder, hence
  // the comparison of the first component with the whole path.
  if (kind == workspace::CatalogueKind::kOverlay && first == item_path(name) &&
      workspace::kept_labels_files().contains(first, Qt::CaseInsensitive)) {
    return MessageText{msg::kItemNameKeptByLabelsFolder};
  }
  return {};
}

bool reserved_item_name(workspace::CatalogueKind kind, const QString& name) {
  return !reserved_name_reason(kind, name).empty();
}

QString item_path(const QString& name) { return platform::native_separators(name); }

bool same_item_name(const QString& a, const QString& b) { return item_key(a) == item_key(b); }

// Case folding rather than lowering makes the key suit comparison; it is not meant to be shown or
// used as a path.
QString item_key(const QString& name) { return item_path(name).toCaseFolded(); }

bool template_file_packed(const QString& fileName) {
  const QString ext = common::GetExt(fileName).toLower();
  return ext != QLatin1String("tid") && ext != QLatin1String("zip") && ext != QLatin1String("rar");
}

int32_t package_number(const QString& text) {
  // Seven digits are enough for the limit of 1000000 and keep toInt from overflowing: "9999999"
  // converts and is then refused by the range, while "0" and "007" fail on the leading zero.
  if (text.isEmpty() || text.size() > 7 || text.at(0) == QLatin1Char('0')) return -1;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
  }
  const int32_t n = text.toInt();
  return n >= 1 && n <= kMaxPackageNumber ? n : -1;
}

}  // namespace packages
