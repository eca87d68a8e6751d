#pragma once
// The workspace tree's commands in the main window: the menu's and the
// shortcuts' commands (hosted().treeCommand) run over the window's tree.

namespace mainwindow {

class frmMAIN;

void install_tree_commands_part(frmMAIN& window);

}  // namespace mainwindow
