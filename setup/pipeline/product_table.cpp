#include "setup/pipeline/product_table.h"

#include <algorithm>

#include "common/strings.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/state.h"

namespace pipeline {

const QString kEmptyKeyMarker = QChar(1) + QStringLiteral("empty") + QChar(1);

namespace {

using workspace::ProductFields;

// Runs `edit` on the product tables through the owner (announced as kFields).
template <typename Edit>
void change_products(workspace::StateOwner& owner, Edit&& edit) {
  owner.change(workspace::Aspect::kFields, [&edit](workspace::Workspace& w) { edit(w.pipeline.products, w.settings); });
}

workspace::ProductFieldEntry& entry(ProductFields& p, int n) { return p.ProductFieldTable[static_cast<size_t>(n)]; }

int key_count(const ProductFields& p) {
  return p.ProductFieldTable.empty() ? 0 : p.ProductFieldTable[0].Cells.upper_bound();
}

// Gives the entry as many texts as entry 0 has keys (never fewer than it has).
void widen(const ProductFields& p, workspace::ProductFieldEntry& e) {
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

void parse_keys(ProductFields& p, const workspace::WorkspaceSettings& s) {
  if (p.ProductFieldTable.empty()) workspace::reset_field_table(p, s.UniqueIndexName);
  const int pairs = p.PairKeys.upper_bound();
  p.PairColumns.clear();
  p.PairColumns.resize(pairs);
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
      if (key == uniqueName) p.UniqueKeyColumn = column;
    }
    p.PairColumns[i] = column;
    if (column == p.UniqueKeyColumn && p.UniquePosition < 0) p.UniquePosition = i;
  }
  p.ProductKeyCount = key_count(p);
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
  for (int n = 1; n < count; ++n) {
    if (product_value(p, n, column).isEmpty()) return n;
  }
  p.ProductFieldTable.emplace_back();
  return count;
}

void parse_values(ProductFields& p) {
  if (p.UniquePosition < 0 || p.UniquePosition > p.PairKeys.upper_bound() || p.ProductFieldTable.empty()) return;
  const int row = product_row(p, p.PairKeys[p.UniquePosition]);
  workspace::reset_field_entry(p, row);
  widen(p, entry(p, row));
  const int pairs = std::min(p.PairKeys.upper_bound(), p.PairColumns.upper_bound());
  for (int i = 1; i <= pairs; ++i) {
    const int column = p.PairColumns[i];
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

void init_ParseTVDB(workspace::StateOwner& owner) {
  change_products(owner, [](ProductFields& p, const workspace::WorkspaceSettings& s) {
    clear_pair_lists(p);
    p.PairColumns.clear();
    p.UniquePosition = -1;
    workspace::reset_field_table(p, s.UniqueIndexName);
  });
}

void clear_pairs(workspace::StateOwner& owner) {
  change_products(owner, [](ProductFields& p, const workspace::WorkspaceSettings&) { clear_pair_lists(p); });
}

void start_pairs(workspace::StateOwner& owner, const QString& firstValue) {
  change_products(owner, [&firstValue](ProductFields& p, const workspace::WorkspaceSettings& s) {
    clear_pair_lists(p);
    append_pair(p, s.UniqueIndexName, firstValue);
  });
}

void add_pair(workspace::StateOwner& owner, const QString& key, const QString& value) {
  change_products(owner, [&](ProductFields& p, const workspace::WorkspaceSettings&) { append_pair(p, key, value); });
}

void parse_tvdb_text(workspace::StateOwner& owner, int32_t pass) {
  change_products(owner, [pass](ProductFields& p, const workspace::WorkspaceSettings& s) { parse_pass(p, s, pass); });
}

void parse_pairs(workspace::StateOwner& owner) {
  change_products(owner, [](ProductFields& p, const workspace::WorkspaceSettings& s) { parse_pair_lists(p, s); });
}

void process_field_table(workspace::StateOwner& owner) {
  const workspace::Workspace& w = owner.state();
  change_products(owner, [&w](ProductFields& p, const workspace::WorkspaceSettings& s) {
    clear_pair_lists(p);
    append_pair(p, s.UniqueIndexName, product_value(p, p.CurrentProductEntry, p.UniqueKeyColumn));
    for (const workspace::OverlayField& field : w.fields.OverlayFields) {
      const bool selected = field.Selected >= 1 && field.Selected <= field.Texts.upper_bound();
      append_pair(p, field.Field, selected ? field.Texts[field.Selected] : QString());
    }
    parse_pair_lists(p, s);
  });
}

void prepare_product_entry(workspace::StateOwner& owner) {
  change_products(owner, [](ProductFields& p, const workspace::WorkspaceSettings& s) {
    workspace::reset_field_table(p, s.UniqueIndexName);
    workspace::reset_field_entry(p, 1);
    p.CurrentProductEntry = 1;
    widen(p, entry(p, 1));
  });
}

QString product_value(const ProductFields& p, int n, int column) {
  if (n < 0 || static_cast<size_t>(n) >= p.ProductFieldTable.size()) return QString();
  const common::StringList& cells = p.ProductFieldTable[static_cast<size_t>(n)].Cells;
  return column >= 0 && column <= cells.upper_bound() ? cells[column] : QString();
}

}  // namespace pipeline
