#pragma once
// The frame lists of a template without rendering its frames: the target
// folder (an overlay folder or the wizard's scratch folder) gets an
// up-to-date times file for every graphic of the template. GIF animations
// go through Framesplit, PSD templates through KX-Pictor's analysis run
// (which also refreshes "keys.used" and "fonts-dic.used" in the template
// folder); plain PNG graphics get a one-frame times file in the template
// folder, and the size of the last one timed is in the run's result. Both
// programs run minimised in the target folder and are waited for while the
// message loop runs.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "setup/workspace/owner.h"

namespace pipeline {

struct TemplateRenderRun {
  bool framesplitRan = false;
  bool pictorRan = false;
  // A plain PNG got a new times file: the size of the last one timed.
  bool pngTimed = false;
  int32_t pngWidth = 0;
  int32_t pngHeight = 0;
  // Times files (and the preview's descriptor) that could not be written;
  // each is in the debug log. Their graphics show as not found.
  QStringList unwritten;
};

// The width and height of a PNG file from its header; false when the file
// is not a PNG.
bool png_size(const QString& path, int32_t& width, int32_t& height);

// Does nothing when the root or the name is empty, or the name leaves the
// root.
TemplateRenderRun render_template(workspace::StateOwner& owner, const QString& templateRoot,
                                  const QString& templateName, const QString& target);

// The descriptor of a template without an overlay: "[DATA]", "",
// "template = " + name, "" (each line ended by CR LF, UTF-8).
QByteArray preview_descriptor(const QString& templateName);

// Empties the target folder (it must lie inside the workspace's temp
// folder), writes the preview descriptor into it, lets the message loop
// run once, then render_template.
TemplateRenderRun render_template_preview(workspace::StateOwner& owner, const QString& templateRoot,
                                          const QString& templateName, const QString& target);

}  // namespace pipeline
