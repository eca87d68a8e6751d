#pragma once
// The product-list tables (the pipeline's products): a list of key/value
// pairs turned into the column keys of entry 0 and one product's values.
// Keys are trimmed and lower-cased; a new key adds a column; the product's
// row is found by the value of the unique key column (the setting
// UniqueIndexName, "barcode" by default). Each change goes through the
// pipeline's holder, announced as kProducts.

#include <QString>

#include <cstdint>

#include "setup/pipeline/pipeline_state.h"
#include "setup/workspace/state.h"

namespace pipeline {

// The key of a pair whose key is empty: character 1, "empty", character 1.
extern const QString kEmptyKeyMarker;

// Empties the pair lists and the table (entry 0 keeps the unique key).
void init_ParseTVDB(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings);

void clear_pairs(PipelineOwner& pipeline);
// The pair lists hold one pair: (unique key name, value).
void start_pairs(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings, const QString& firstValue);
void add_pair(PipelineOwner& pipeline, const QString& key, const QString& value);
// Pass 0 on the keys, then pass 1 on the values (nothing for no keys).
void parse_pairs(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings);

enum ParsePass : int32_t { kParseKeys = 0, kParseValues = 1 };
// One pass over the pair lists.
void parse_tvdb_text(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings, int32_t pass);

// The pairs of the overlay's fields (of `w`): (unique key, the current
// product's unique value), then (field key, the field's selected text) per
// field.
void process_field_table(PipelineOwner& pipeline, const workspace::Workspace& w);

// The table as the settings save prepares it: reset, entries 0 and 1, the
// current product 1 with one empty value per key.
void prepare_product_entry(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings);

// The value of `column` in `entry` ("" when either is missing).
QString product_value(const ProductFields& products, int entry, int column);

// The table back to entry 0 alone, holding one key: the settings'
// UniqueIndexName. A step of an edit of the product fields.
void reset_field_table(ProductFields& products, const QString& uniqueIndexName);

// Entry n emptied: Cells positions 0 and 1 empty, Indexes only position 0.
// The table grows to hold entry n; a negative n is ignored.
void reset_field_entry(ProductFields& products, int n);

}  // namespace pipeline
