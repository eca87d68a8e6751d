/*
 * Turns the lines of an exported catalogue file into items and puts them into the workspace state.
 * Reading and single additions share one value parser, so an item added by hand has the same shape
 * as one read from the file. The parser takes commas from the left only, which lets a name hold
 * commas of its own. Changes to the state go through the owner under the catalogue aspect.
 */
#include "setup/workspace/catalogue.h"

#include "common/linefiles.h"
#include "common/strings.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

List<CatalogueItem> read_catalogue_ini(const QString& path) {
  List<CatalogueItem> items;
  if (path.isEmpty()) return items;
  // The export's header line is a comment, or (without its ";") a key that
  // names no item.
  read_ini_lines(path, common::kTextDetect, [&](const QString& key, const QString& value) {
    if (key == QLatin1String("playlist")) {
      items.append(catalogue_item(CatalogueKind::kPlaylist, value, false));
    } else if (key == QLatin1String("event")) {
      items.append(catalogue_item(CatalogueKind::kEvent, value, false));
    } else if (key == QLatin1String("overlay")) {
      items.append(catalogue_item(CatalogueKind::kOverlay, value, true));
    } else if (key == QLatin1String("template")) {
      items.append(catalogue_item(CatalogueKind::kTemplate, value, false));
    }
  });
  return items;
}

void restore_catalogue_ini(StateOwner& owner, const QString& path) {
  const List<CatalogueItem> items = read_catalogue_ini(path);
  // The whole list is replaced, so a missing file clears a catalogue that was loaded before.
  owner.change(Aspect::kCatalogue, [&](Workspace& w) { w.PackageCatalogue = items; });
}

CatalogueItem catalogue_item(CatalogueKind kind, const QString& value, bool withSecondNumber) {
  CatalogueItem item;
  item.Kind = kind;
  QString rest = value;
  // Each GetToken call also cuts its token from rest, so the order of the calls is the order in
  // the line: "12,3,Logo" gives 12, 3 and "Logo" with a second number.
  item.Number = whole_number(common::GetToken(rest, QStringLiteral(",")));
  item.SecondNumber = withSecondNumber ? whole_number(common::GetToken(rest, QStringLiteral(","))) : 0;
  item.Name = rest;
  item.RenameOnConflict = 1;
  return item;
}

void add_catalogue_item(StateOwner& owner, CatalogueKind kind, const QString& value, bool withSecondNumber) {
  const CatalogueItem item = catalogue_item(kind, value, withSecondNumber);
  owner.change(Aspect::kCatalogue, [&](Workspace& w) { w.PackageCatalogue.append(item); });
}

}  // namespace workspace
