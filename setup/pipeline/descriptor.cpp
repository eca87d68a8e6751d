/*
 * Turns an overlay's fields into the descriptor text, and puts it on disk and into the workspace
 * state. A save writes the field file first, then refreshes the pipeline's product table from the
 * settings and fields, and only then builds the descriptor, which reads that table. The text is
 * built whole in memory, so the file and the copy kept in the state come from the same bytes.
 */
#include "setup/pipeline/descriptor.h"

#include <QStringList>

#include <algorithm>
#include <vector>

#include "common/descriptor_file.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/files.h"
#include "platform/paths.h"
#include "setup/pipeline/product_table.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace pipeline {

const QString kDescriptorHeader = common::kGeneratedDescriptorHeader;

namespace {

// The column stays with its key, so the value can still be looked up once sorting has moved the
// keys.
struct KeyColumn {
  QString key;
  int column = 0;
};

// Every column key but "template", sorted by key without regard to case
// (ordinal order of the lower-cased keys, ties in column order).
std::vector<KeyColumn> sorted_keys(const ProductFields& products) {
  std::vector<KeyColumn> keys;
  const auto& table = products.ProductFieldTable;
  // Row 0 supplies the keys, so a table without rows yields none and must not be indexed.
  if (table.empty()) return keys;
  const common::StringList& cells = table[0].Cells;
  for (int i = 1; i <= cells.upper_bound(); ++i) {
    if (cells[i].toLower() != QLatin1String("template")) keys.push_back({cells[i], i});
  }
  // Keys that differ only in case compare equal here: "Title" in column 2 stays before "TITLE" in
  // column 5 because the sort is stable.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const KeyColumn& a, const KeyColumn& b) { return a.key.toLower() < b.key.toLower(); });
  return keys;
}

}  // namespace

QDateTime newest_source_date(const workspace::WorkspaceSettings& settings, const QString& templateName) {
  const QString folder = platform::with_trailing_separator(settings.TemplatesFolder) + templateName;
  QDateTime newest = common::no_file_date();
  for (const char* pattern : {"*.psd", "*.gif", "*.png"}) {
    newest = std::max(newest, common::NewestFileDate(folder, QLatin1String(pattern), false));
  }
  return newest;
}

QByteArray save_tv_descr_ini(const workspace::Workspace& w, const ProductFields& products, int32_t entry,
                             const QString& templateName, const QString& tid) {
  common::DescriptorWriter text(kDescriptorHeader);
  for (const KeyColumn& k : sorted_keys(products)) {
    // Line breaks become blanks before the trim, so a break at either end of a value disappears
    // too: a break followed by "News" gives "News".
    const QString value = common::trim_blanks(workspace::one_line_value(product_value(products, entry, k.column)));
    text.add(workspace::one_line_value(k.key), value);
  }
  if (!tid.isEmpty()) text.add(common::kTemplateIdKey, workspace::one_line_value(tid));
  text.add(common::kTemplateKey, workspace::one_line_value(templateName.toLower()));
  text.add(common::kTemplateTimeStampKey, common::TimeStamp(newest_source_date(w.settings, templateName)));
  return text.text().bytes();
}

bool save_tv_descr(workspace::StateOwner& owner, const ProductFields& products, const QString& path, int32_t entry,
                   const QString& templateName, const QString& tid) {
  // Built before the state changes, because templateName and tid may refer to strings inside that
  // state, as they do when save_overlay_settings calls.
  const common::DescriptorText text(save_tv_descr_ini(owner.state(), products, entry, templateName, tid));
  if (platform::write_file_replacing(platform::resolve_for_write(path), text.bytes()) != platform::kFileOk)
    return false;
  // Reached only after a successful write, so a failed one leaves the state's text as it was.
  owner.change(workspace::Aspect::kOverlay, [&text](workspace::Workspace& w) { w.overlay.DescriptorText = text; });
  return true;
}

SettingsSave save_overlay_settings(workspace::StateOwner& owner, PipelineOwner& pipeline) {
  SettingsSave result;
  const workspace::CurrentOverlay& o = owner.state().overlay;
  if (o.OverlayFolder.isEmpty()) return result;
  const QString fields = o.OverlayFolder + workspace::kFieldsFileName;
  if (!workspace::save_fields_ini(owner.state(), fields)) result.unwritten << fields;
  // The table must be prepared and then filled before save_tv_descr reads entry 1 from it, or the
  // descriptor would carry values from before this save.
  prepare_product_entry(pipeline, owner.state().settings);
  process_field_table(pipeline, owner.state());
  const QString descriptor = o.OverlayFolder + common::kDescriptorFile;
  if (!save_tv_descr(owner, pipeline.state().products, descriptor, 1, o.TemplateName, o.TemplateTID))
    result.unwritten << descriptor;
  return result;
}

}  // namespace pipeline
