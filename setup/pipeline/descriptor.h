#pragma once
// "tv_descr.ini", the descriptor KX-Pictor reads for an overlay: the values
// of one product of the product-field table, the template and the time of
// its newest source. UTF-8 without byte-order mark, CR LF after every line.

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "setup/pipeline/pipeline_state.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace pipeline {

// The descriptor's first line.
extern const QString kDescriptorHeader;

// The newest modification time of the "*.psd", "*.gif" and "*.png" files
// directly in TemplatesFolder + templateName; 1917-01-01 00:00:00 when there
// is none.
QDateTime newest_source_date(const workspace::WorkspaceSettings& settings, const QString& templateName);

// The descriptor of product `entry` of `products`: the header, "[DATA]", key + " = " +
// value for every column key but "template" (sorted by key without regard
// to case), "TemplateTID = " + tid when there is one, "Template = " + the
// template name in lower case and "TemplateTimeStamp = " + the newest
// source's time stamp. Keys and values are kept on one line each (a line
// break becomes a blank); values are trimmed of blanks.
QByteArray save_tv_descr_ini(const workspace::Workspace& w, const ProductFields& products, int32_t entry,
                             const QString& templateName, const QString& tid);

// Writes that text as the whole file at `path` (an old one is replaced only
// by a complete new one) and keeps it as the overlay's DescriptorText. True
// when it was written.
[[nodiscard]] bool save_tv_descr(workspace::StateOwner& owner, const ProductFields& products, const QString& path,
                                 int32_t entry, const QString& templateName, const QString& tid);

// What a save of the overlay's settings could not write: the paths of its
// files, "fields.ini" before "tv_descr.ini". Each file is tried, also after
// the other failed; a file that failed keeps its old contents.
struct [[nodiscard]] SettingsSave {
  QStringList unwritten;
  bool ok() const { return unwritten.isEmpty(); }
};

// The data steps of saving the current overlay's settings: "fields.ini",
// the pipeline's product-field table from the fields and "tv_descr.ini"
// (entry 1, the current template and its id), in the overlay folder.
// Without an overlay folder nothing is written (and nothing failed).
SettingsSave save_overlay_settings(workspace::StateOwner& owner, PipelineOwner& pipeline);

}  // namespace pipeline
