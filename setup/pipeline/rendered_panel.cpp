#include "setup/pipeline/rendered_panel.h"

#include "common/strings.h"
#include "setup/workspace/messages.h"

namespace pipeline {

namespace {

constexpr int32_t kFullMemory = 99;

}  // namespace

RenderedPanel rendered_panel(const workspace::MessageTable& table, const workspace::RenderResult& r) {
  RenderedPanel panel;
  panel.exportEnabled = r.RenderErrors.is_empty();
  // What the template cannot show comes first, where it is read.
  for (const QString& w : r.FieldWarnings) panel.lines << w;
  if (r.RenderTime.isNull()) {
    panel.lines << workspace::MSG(table, workspace::msg::kNotRenderedYet);
  } else {
    // The share of memory only for a bank image that was measured: a
    // failed or stopped run has no figure to show.
    panel.memoryVisible = r.MemoryMeasured;
    panel.memoryText =
        workspace::MSG(table, workspace::msg::kImagesUseMemory).replace(QLatin1Char('$'), QString::number(r.MemoryUse));
    panel.memoryWarning = r.MemoryUse > kFullMemory;
    const QString stamp = common::TimeStamp(r.RenderTime) + QLatin1Char(' ');
    if (!r.RenderErrors.is_empty()) {
      panel.lines << stamp + workspace::MSG(table, workspace::msg::kRenderingFailed);
      for (const QString& e : r.RenderErrors) panel.lines << e;
    } else {
      panel.lines << stamp + workspace::MSG(table, r.RenderWarnings.is_empty() ? workspace::msg::kImagesRendered
                                                                               : workspace::msg::kRenderedWithErrors);
      // Under its heading, what the render made.
      panel.lines << r.RenderedImages;
    }
  }
  for (const QString& w : r.RenderWarnings) panel.lines << w;
  return panel;
}

}  // namespace pipeline
