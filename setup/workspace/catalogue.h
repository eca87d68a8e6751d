#pragma once
// The package catalogue "ZEB-Setup_Exported.ini" (the state's PackageCatalogue).

#include <QString>

#include <cstdint>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;

// The items of the file's "Playlist=", "Event=", "Overlay=" and "Template="
// lines (keys in any case), in file order. A missing or unreadable file (or
// an empty path) gives none.
List<CatalogueItem> read_catalogue_ini(const QString& path);
// The catalogue = read_catalogue_ini(path); announces kCatalogue.
void restore_catalogue_ini(StateOwner& owner, const QString& path);

// One item of the kind from a catalogue line's value: number "," name, or
// with the second number: number "," number "," name. The name is the rest
// after the consumed commas, left-trimmed; it may hold commas itself.
CatalogueItem catalogue_item(CatalogueKind kind, const QString& value, bool withSecondNumber);
// Appends catalogue_item(...) to the catalogue; announces kCatalogue.
void add_catalogue_item(StateOwner& owner, CatalogueKind kind, const QString& value, bool withSecondNumber);

}  // namespace workspace
