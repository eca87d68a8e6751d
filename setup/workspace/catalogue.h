#pragma once
// The package catalogue "ZEB-Setup_Exported.ini" (the state's PackageCatalogue)
// and the product-field table of the field processing (pipeline.products).

#include <QString>

#include <cstdint>

#include "setup/workspace/tables.h"

namespace workspace {

struct ProductFields;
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

// The table back to entry 0 alone, holding one key: the settings'
// UniqueIndexName. A step of an edit of the product fields.
void reset_field_table(ProductFields& products, const QString& uniqueIndexName);

// Entry n emptied: Cells positions 0 and 1 empty, Indexes only position 0.
// The table grows to hold entry n; a negative n is ignored.
void reset_field_entry(ProductFields& products, int n);

}  // namespace workspace
