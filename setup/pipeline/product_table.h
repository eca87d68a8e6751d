#pragma once
// The product-list tables (the state's pipeline.products): a list of
// key/value pairs turned into the column keys of entry 0 and one product's
// values. Keys are trimmed and lower-cased; a new key adds a column; the
// product's row is found by the value of the unique key column (the setting
// UniqueIndexName, "barcode" by default). Each change goes through the
// owner, announced as kFields.

#include <QString>

#include <cstdint>

#include "setup/workspace/owner.h"
#include "setup/workspace/pipeline_tables.h"

namespace pipeline {

// The key of a pair whose key is empty: character 1, "empty", character 1.
extern const QString kEmptyKeyMarker;

// Empties the pair lists and the table (entry 0 keeps the unique key).
void init_ParseTVDB(workspace::StateOwner& owner);

void clear_pairs(workspace::StateOwner& owner);
// The pair lists hold one pair: (unique key name, value).
void start_pairs(workspace::StateOwner& owner, const QString& firstValue);
void add_pair(workspace::StateOwner& owner, const QString& key, const QString& value);
// Pass 0 on the keys, then pass 1 on the values (nothing for no keys).
void parse_pairs(workspace::StateOwner& owner);

enum ParsePass : int32_t { kParseKeys = 0, kParseValues = 1 };
// One pass over the pair lists.
void parse_tvdb_text(workspace::StateOwner& owner, int32_t pass);

// The pairs of the overlay's fields: (unique key, the current product's
// unique value), then (field key, the field's selected text) per field.
void process_field_table(workspace::StateOwner& owner);

// The table as the settings save prepares it: reset, entries 0 and 1, the
// current product 1 with one empty value per key.
void prepare_product_entry(workspace::StateOwner& owner);

// The value of `column` in `entry` ("" when either is missing).
QString product_value(const workspace::ProductFields& products, int entry, int column);

}  // namespace pipeline
