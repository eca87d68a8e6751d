// The main window's overlay panel as the tree, the external control and the
// field panel show it: the tree part's panel, then the load part's rendered
// list and load summary.

#include "setup/mainwindow/widgets/frm_main.h"

#include "setup/mainwindow/field_editor.h"
#include "setup/mainwindow/workspace_tree.h"

namespace mainwindow {

frmMAIN::~frmMAIN() = default;

void frmMAIN::show_overlay_properties() {
  parts_.tree->show_overlay_properties();
  parts_.load->show_rendered_list();
  parts_.tree->show_load_results();
}

}  // namespace mainwindow
