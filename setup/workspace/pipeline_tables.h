#pragma once
// Program-wide data of the render and load pipeline: the result lines of the
// last end state read, the outcome of the overlay's last render, the fonts
// of the current template and the product-field table that the overlay's
// descriptor is written from. The routines that fill them live in
// setup/pipeline/.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <vector>

#include "common/lists.h"

namespace workspace {

// The "ERROR:" and "done:" texts of the last end-state file read, each
// trimmed, in file order (entries from 1).
struct StateLines {
  common::StringList StateErrors;
  common::StringList StateDoneLines;
};

// The outcome of the current overlay's last render (check_render_result).
struct RenderResult {
  QDateTime RenderTime;  // of "pictor1.end.state"; null: never rendered
  common::StringList RenderErrors;
  common::StringList RenderWarnings;  // unreadable fonts of a complete render
  int32_t MemoryUse = 0;  // whole percentage of the bank-image limit
};

// One font of the current template, as the analysis run reported it.
struct TemplateFont {
  QString FontName;  // the font's name, the key of a dictionary line
  QString FontPath;  // the value as reported, every "/" turned into "\"
  QString FontFile;  // the part of FontPath after its last "\", lower-cased
};

// The field processing's product-field table (entries from 0). Entry 0
// holds the column keys, entry n product n's values in the same columns.
struct ProductFieldEntry {
  common::StringList Cells;
  common::LongList Indexes;
};
struct ProductFields {
  std::vector<ProductFieldEntry> ProductFieldTable;
  int32_t ProductKeyCount = 0;     // keys in entry 0
  int32_t CurrentProductEntry = 0;
  int32_t UniqueKeyColumn = 1;     // the column of the unique key in entry 0
  // The pair lists the parser runs on (entries from 1).
  common::StringList PairKeys;
  common::StringList PairValues;
  // The key pass's result for the value pass: the column of every pair
  // position, and the position of the unique key's pair (-1: none).
  common::LongList PairColumns;
  int32_t UniquePosition = -1;
};

struct PipelineTables {
  StateLines state;
  RenderResult render;
  common::List<TemplateFont> TemplateFonts;
  ProductFields products;
};

}  // namespace workspace
