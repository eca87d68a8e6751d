#pragma once
// The workspace tree's commands as a part of the main window: the menu's
// and the shortcuts' commands run over the window's tree.

#include <QObject>

#include <memory>

#include "setup/mainwindow/main_parts.h"
#include "setup/templates/templates_state.h"

namespace templates {
class WizardServices;
}
namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;
class NewOverlayPart;
class TreeCommands;
class TreePart;

// The window's child.
class TreeCommandsPart : public QObject, public TreeCommandOps {
  Q_OBJECT

 public:
  // The commands on `owner`'s state over the tree of `tree`; the template
  // wizard they open works on its own `wizardState` with `wizard`; the
  // menu's "Add Overlay" entries are the clicks of `newOverlays` (all four
  // outlive the part).
  TreeCommandsPart(frmMAIN& window, workspace::StateOwner& owner, templates::TemplatesOwner& wizardState,
                   TreePart& tree, templates::WizardServices& wizard, NewOverlayPart& newOverlays);
  ~TreeCommandsPart() override;

  void run_tree_command(TreeCommand command) override;

 private:
  struct Host;
  TreePart& tree_;
  std::unique_ptr<Host> host_;
  std::unique_ptr<TreeCommands> commands_;
};

}  // namespace mainwindow
