#include "setup/pipeline/product_table.h"

#include <algorithm>

#include "common/strings.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/state.h"

namespace pipeline {

const QString kEmptyKeyMarker = QChar(1) + QStringLiteral("empty") + QChar(1);

namespace {

workspace::ProductFields& products() { return workspace::workspace().pipeline.products; }

workspace::ProductFieldEntry& entry(int n) { return products().ProductFieldTable[static_cast<size_t>(n)]; }

int keyCount() { return products().ProductFieldTable.empty() ? 0 : entry(0).Cells.upperBound(); }

// Gives the entry as many texts as entry 0 has keys (never fewer than it has).
void widen(workspace::ProductFieldEntry& e) {
  if (e.Cells.upperBound() < keyCount()) e.Cells.resize(keyCount());
}

QString normalisedKey(const QString& key) {
  const QString k = common::TrimBlanks(key).toLower();
  return k.isEmpty() ? kEmptyKeyMarker : k;
}

void parseKeys() {
  workspace::ProductFields& p = products();
  if (p.ProductFieldTable.empty()) workspace::reset_field_table(p, workspace::settings().UniqueIndexName);
  const int pairs = p.PairKeys.upperBound();
  p.PairColumns.clear();
  p.PairColumns.resize(pairs);
  p.UniquePosition = -1;
  const QString uniqueName = workspace::settings().UniqueIndexName;
  for (int i = 1; i <= pairs; ++i) {
    const QString key = normalisedKey(p.PairKeys[i]);
    common::StringList& keys = entry(0).Cells;
    int column = -1;
    for (int j = 1; j <= keys.upperBound(); ++j) {
      if (keys[j] == key) {
        column = j;
        break;
      }
    }
    if (column < 0) {
      keys.append(key);
      column = keys.upperBound();
      if (key == uniqueName) p.UniqueKeyColumn = column;
    }
    p.PairColumns[i] = column;
    if (column == p.UniqueKeyColumn && p.UniquePosition < 0) p.UniquePosition = i;
  }
  p.ProductKeyCount = keyCount();
  for (size_t n = 1; n < p.ProductFieldTable.size(); ++n) widen(p.ProductFieldTable[n]);
}

// The row of the product whose unique value is `value`: that entry, else
// the first with an empty unique value, else a new one.
int productRow(const QString& value) {
  workspace::ProductFields& p = products();
  const int column = p.UniqueKeyColumn;
  const int count = static_cast<int>(p.ProductFieldTable.size());
  for (int n = 1; n < count; ++n) {
    if (product_value(n, column) == value) return n;
  }
  for (int n = 1; n < count; ++n) {
    if (product_value(n, column).isEmpty()) return n;
  }
  p.ProductFieldTable.emplace_back();
  return count;
}

void parseValues() {
  workspace::ProductFields& p = products();
  if (p.UniquePosition < 0 || p.UniquePosition > p.PairKeys.upperBound() || p.ProductFieldTable.empty()) return;
  const int row = productRow(p.PairKeys[p.UniquePosition]);
  workspace::reset_field_entry(p, row);
  widen(entry(row));
  const int pairs = std::min(p.PairKeys.upperBound(), p.PairColumns.upperBound());
  for (int i = 1; i <= pairs; ++i) {
    const int column = p.PairColumns[i];
    if (column > 0 && column <= entry(row).Cells.upperBound()) entry(row).Cells[column] = p.PairKeys[i];
  }
}

}  // namespace

void init_ParseTVDB() {
  clear_pairs();
  workspace::ProductFields& p = products();
  p.PairColumns.clear();
  p.UniquePosition = -1;
  workspace::reset_field_table(p, workspace::settings().UniqueIndexName);
}

void clear_pairs() {
  products().PairKeys.clear();
  products().PairValues.clear();
}

void start_pairs(const QString& firstValue) {
  clear_pairs();
  add_pair(workspace::settings().UniqueIndexName, firstValue);
}

void add_pair(const QString& key, const QString& value) {
  products().PairKeys.append(key);
  products().PairValues.append(value);
}

void parse_tvdb_text(int32_t pass) {
  if (pass == kParseKeys) {
    parseKeys();
  } else {
    parseValues();
  }
}

void parse_pairs() {
  workspace::ProductFields& p = products();
  if (!p.PairKeys.isEmpty()) parse_tvdb_text(kParseKeys);
  // The value list takes the key list's place for the value pass.
  p.PairKeys = p.PairValues;
  parse_tvdb_text(kParseValues);
}

void process_field_table() {
  const workspace::ProductFields& p = products();
  clear_pairs();
  start_pairs(product_value(p.CurrentProductEntry, p.UniqueKeyColumn));
  for (const workspace::OverlayField& field : workspace::workspace().fields.OverlayFields) {
    const bool selected = field.Selected >= 1 && field.Selected <= field.Texts.upperBound();
    add_pair(field.Field, selected ? field.Texts[field.Selected] : QString());
  }
  parse_pairs();
}

void prepare_product_entry() {
  workspace::reset_field_table(products(), workspace::settings().UniqueIndexName);
  workspace::reset_field_entry(products(), 1);
  products().CurrentProductEntry = 1;
  widen(entry(1));
}

QString product_value(int n, int column) {
  const workspace::ProductFields& p = products();
  if (n < 0 || static_cast<size_t>(n) >= p.ProductFieldTable.size()) return QString();
  const common::StringList& cells = p.ProductFieldTable[static_cast<size_t>(n)].Cells;
  return column >= 0 && column <= cells.upperBound() ? cells[column] : QString();
}

}  // namespace pipeline
