#pragma once
// What the overlay panel shows of the last render (show_rendered_list):
// the list lstRENDERED (first the fields the template cannot show, then a
// heading with the time stamp, the rendered frame files under "Images
// rendered:", the errors under "Rendering failed:", the font warnings
// last), the memory label labUSED and whether the export and show-rendered
// buttons are enabled. Logic only; the window draws it.

#include <QString>
#include <QStringList>

#include "setup/workspace/run_results.h"

namespace workspace {
struct MessageTable;
}

namespace pipeline {

struct RenderedPanel {
  QStringList lines;           // the entries of lstRENDERED
  bool memoryVisible = false;  // labUSED shown
  QString memoryText;          // "images use N% of memory"
  bool memoryWarning = false;  // above 99 %: the warning colour
  bool exportEnabled = true;   // cmdEXPORT_USB and cmdSHOW_RENDERED
};

// The texts come from `table`.
RenderedPanel rendered_panel(const workspace::MessageTable& table, const workspace::RenderResult& result);

}  // namespace pipeline
