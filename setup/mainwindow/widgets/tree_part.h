#pragma once
// The workspace tree and the overlay panel as parts of the main window.

namespace mainwindow {

class frmMAIN;

// Puts the tree's and the overlay panel's operations in place (hosted()):
// fillTree, selectCurrentNode, currentNodeIsOverlay, showCurrentNode,
// selectTreeNode, selectTreeOverlay, currentNodePath, showOverlayProperties
// and showLoadResults.
void install_tree_part(frmMAIN& window);

}  // namespace mainwindow
