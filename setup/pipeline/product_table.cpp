/*
 * Turns key and value pairs into a product table whose entry 0 holds the column keys and whose
 * later entries hold one product each. Callers collect pairs; then a key pass maps each pair to a
 * column, and a value pass finds the product's row and fills it. The passes hand over through
 * PairColumns and UniquePosition, so the key pass has to come first. The value pass also reads
 * PairKeys, which by then holds the values, so the pair lists need clearing before new pairs are
 * collected.
 */
#include "setup/pipeline/product_table.h"

#include <algorithm>

#include "common/strings.h"

namespace pipeline {

const QString kEmptyKeyMarker = QChar(1) + QStringLiteral("empty") + QChar(1);

namespace {

// Runs `edit` on the product tables, with the settings, through the
// pipeline's holder (announced as kProducts).
template <typename Edit>
void change_products(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings, Edit&& edit) {
  pipeline.change(PipelineAspect::kProducts, [&](PipelineState& p) { edit(p.products, settings); });
}

ProductFieldEntry& entry(ProductFields& p, int n) { return p.ProductFieldTable[static_cast<size_t>(n)]; }

int key_count(const ProductFields& p) {
  return p.ProductFieldTable.empty() ? 0 : p.ProductFieldTable[0].Cells.upper_bound();
}

// Gives the entry as many texts as entry 0 has keys (never fewer than it has).
void widen(const ProductFields& p, ProductFieldEntry& e) {
  if (e.Cells.upper_bound() < key_count(p)) e.Cells.resize(key_count(p));
}

QString normalised_key(const QString& key) {
  const QString k = common::trim_blanks(key).toLower();
  return k.isEmpty() ? kEmptyKeyMarker : k;
}

void clear_pair_lists(ProductFields& p) {
  p.PairKeys.clear();
  p.PairValues.clear();
}

void append_pair(ProductFields& p, const QString& key, const QString& value) {
  p.PairKeys.append(key);
  p.PairValues.append(value);
}

// With barcode as the one key in the table, the pairs Barcode=123 and Name=Tea give PairColumns 1
// and 2, append the key name, and set UniquePosition to 1 and ProductKeyCount to 2.
void parse_keys(ProductFields& p, const workspace::WorkspaceSettings& s) {
  if (p.ProductFieldTable.empty()) reset_field_table(p, s.UniqueIndexName);
  const int pairs = p.PairKeys.upper_bound();
  p.PairColumns.clear();
  p.PairColumns.resize(pairs);
  // UniquePosition is an index into the pair list, not a column; left at -1 it makes the value
  // pass do nothing.
  p.UniquePosition = -1;
  const QString uniqueName = s.UniqueIndexName;
  for (int i = 1; i <= pairs; ++i) {
    const QString key = normalised_key(p.PairKeys[i]);
    common::StringList& keys = entry(p, 0).Cells;
    int column = -1;
    for (int j = 1; j <= keys.upper_bound(); ++j) {
      if (keys[j] == key) {
        column = j;
        break;
      }
    }
    if (column < 0) {
      keys.append(key);
      column = keys.upper_bound();
      // Reached when the setting names a key the table does not hold yet, as after a change of the
      // setting; the new column then identifies the products.
      if (key == uniqueName) p.UniqueKeyColumn = column;
    }
    p.PairColumns[i] = column;
    if (column == p.UniqueKeyColumn && p.UniquePosition < 0) p.UniquePosition = i;
  }
  p.ProductKeyCount = key_count(p);
  // New keys lengthen entry 0, so the product rows are brought to the same width with empty texts.
  for (size_t n = 1; n < p.ProductFieldTable.size(); ++n) widen(p, p.ProductFieldTable[n]);
}

// The row of the product whose unique value is `value`: that entry, else
// the first with an empty unique value, else a new one.
int product_row(ProductFields& p, const QString& value) {
  const int column = p.UniqueKeyColumn;
  const int count = static_cast<int>(p.ProductFieldTable.size());
  for (int n = 1; n < count; ++n) {
    if (product_value(p, n, column) == value) return n;
  }
  // A row too short to have the column counts as empty too, since product_value gives an empty
  // text for it. The blank row of prepare_product_entry is thus taken by the first real product
  // instead of staying beside it.
  for (int n = 1; n < count; ++n) {
    if (product_value(p, n, column).isEmpty()) return n;
  }
  p.ProductFieldTable.emplace_back();
  return count;
}

void parse_values(ProductFields& p) {
  if (p.UniquePosition < 0 || p.UniquePosition > p.PairKeys.upper_bound() || p.ProductFieldTable.empty()) return;
  const int row = product_row(p, p.PairKeys[p.UniquePosition]);
  // The row is emptied first, so a key this product does not name ends up empty instead of keeping
  // an older value.
  reset_field_entry(p, row);
  widen(p, entry(p, row));
  const int pairs = std::min(p.PairKeys.upper_bound(), p.PairColumns.upper_bound());
  for (int i = 1; i <= pairs; ++i) {
    const int column = p.PairColumns[i];
    // Two pairs with the same key write the same cell, and the later value stays.
    if (column > 0 && column <= entry(p, row).Cells.upper_bound()) entry(p, row).Cells[column] = p.PairKeys[i];
  }
}

void parse_pass(ProductFields& p, const workspace::WorkspaceSettings& s, int32_t pass) {
  if (pass == kParseKeys) {
    parse_keys(p, s);
  } else {
    parse_values(p);
  }
}

void parse_pair_lists(ProductFields& p, const workspace::WorkspaceSettings& s) {
  if (!p.PairKeys.is_empty()) parse_pass(p, s, kParseKeys);
  // The value list takes the key list's place for the value pass.
  p.PairKeys = p.PairValues;
  parse_pass(p, s, kParseValues);
}

}  // namespace

void init_ParseTVDB(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings) {
  change_products(pipeline, settings, [](ProductFields& p, const workspace::WorkspaceSettings& s) {
    clear_pair_lists(p);
    p.PairColumns.clear();
    p.UniquePosition = -1;
    reset_field_table(p, s.UniqueIndexName);
  });
}

void clear_pairs(PipelineOwner& pipeline) {
  pipeline.change(PipelineAspect::kProducts, [](PipelineState& p) { clear_pair_lists(p.products); });
}

void start_pairs(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings, const QString& firstValue) {
  change_products(pipeline, settings, [&firstValue](ProductFields& p, const workspace::WorkspaceSettings& s) {
    clear_pair_lists(p);
    append_pair(p, s.UniqueIndexName, firstValue);
  });
}

void add_pair(PipelineOwner& pipeline, const QString& key, const QString& value) {
  pipeline.change(PipelineAspect::kProducts, [&](PipelineState& p) { append_pair(p.products, key, value); });
}

// A pass number other than kParseKeys runs the value pass. It takes the values from PairKeys, and
// unlike parse_pairs nothing here copies them there.
void parse_tvdb_text(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings, int32_t pass) {
  change_products(pipeline, settings,
                  [pass](ProductFields& p, const workspace::WorkspaceSettings& s) { parse_pass(p, s, pass); });
}

void parse_pairs(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings) {
  change_products(pipeline, settings,
                  [](ProductFields& p, const workspace::WorkspaceSettings& s) { parse_pair_lists(p, s); });
}

void process_field_table(PipelineOwner& pipeline, const workspace::Workspace& w) {
  change_products(pipeline, w.settings, [&w](ProductFields& p, const workspace::WorkspaceSettings& s) {
    clear_pair_lists(p);
    // The current unique value leads, so the value pass finds the same row again. If the overlay
    // also has a field with the unique key, that later pair overwrites the cell, and a changed
    // barcode stays in its row.
    append_pair(p, s.UniqueIndexName, product_value(p, p.CurrentProductEntry, p.UniqueKeyColumn));
    for (const workspace::OverlayField& field : w.fields.OverlayFields) {
      // Selected counts from 1; a number outside the texts gives an empty value, but the pair is
      // still added so that its column exists.
      const bool selected = field.Selected >= 1 && field.Selected <= field.Texts.upper_bound();
      append_pair(p, field.Field, selected ? field.Texts[field.Selected] : QString());
    }
    parse_pair_lists(p, s);
  });
}

void prepare_product_entry(PipelineOwner& pipeline, const workspace::WorkspaceSettings& settings) {
  change_products(pipeline, settings, [](ProductFields& p, const workspace::WorkspaceSettings& s) {
    reset_field_table(p, s.UniqueIndexName);
    reset_field_entry(p, 1);
    p.CurrentProductEntry = 1;
    widen(p, entry(p, 1));
  });
}

QString product_value(const ProductFields& p, int n, int column) {
  if (n < 0 || static_cast<size_t>(n) >= p.ProductFieldTable.size()) return QString();
  const common::StringList& cells = p.ProductFieldTable[static_cast<size_t>(n)].Cells;
  return column >= 0 && column <= cells.upper_bound() ? cells[column] : QString();
}

void reset_field_table(ProductFields& p, const QString& uniqueIndexName) {
  p.ProductFieldTable.assign(1, ProductFieldEntry());
  p.CurrentProductEntry = 0;
  reset_field_entry(p, 0);
  p.ProductKeyCount = 1;
  p.UniqueKeyColumn = 1;
  p.ProductFieldTable[0].Cells[1] = uniqueIndexName;
}

void reset_field_entry(ProductFields& p, int n) {
  if (n < 0) return;
  auto& table = p.ProductFieldTable;
  // Growing the table may move its entries, so a reference taken before this call must not be used
  // after it.
  if (static_cast<size_t>(n) >= table.size()) table.resize(static_cast<size_t>(n) + 1);
  ProductFieldEntry& emptied = table[static_cast<size_t>(n)];
  emptied.Cells.clear();
  emptied.Cells.resize(1);
  emptied.Indexes.clear();
}

}  // namespace pipeline
