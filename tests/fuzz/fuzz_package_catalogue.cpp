// libFuzzer target: a package catalogue "ZEB-Setup_Exported.ini" of arbitrary
// bytes. Every item has a known kind, and a name the import takes as valid
// stays inside the folder it is deployed to.

#include <QDir>

#include "setup/packages/package_layout.h"
#include "setup/workspace/catalogue.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const QString path = fuzz::input_file(QStringLiteral("ZEB-Setup_Exported.ini"), data, size);
  const workspace::List<workspace::CatalogueItem> items = workspace::read_catalogue_ini(path);
  const QString root = QStringLiteral("/labels/");
  for (const workspace::CatalogueItem& item : items) {
    fuzz::require(item.Kind >= workspace::CatalogueKind::kPlaylist && item.Kind <= workspace::CatalogueKind::kTemplate,
                  "an item has a known kind");
    if (!packages::valid_item_name(item.Name)) continue;
    const QString target = QDir::cleanPath(root + packages::item_path(item.Name));
    fuzz::require(target.startsWith(root) && target.size() > root.size(), "a valid name stays inside its folder");
  }
  return 0;
}
