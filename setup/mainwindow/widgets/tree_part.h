#pragma once
// The workspace tree and the overlay panel as a part of the main window.

#include <QObject>

#include "setup/mainwindow/main_parts.h"

namespace workspace {
class StateOwner;
}

namespace mainwindow {

class frmMAIN;

// The window's child. The overlay panel's bound machines follow the owner's
// announcements of the machines.
class TreePart : public QObject, public TreeOps {
  Q_OBJECT

 public:
  TreePart(frmMAIN& window, workspace::StateOwner& owner);

  void fill_tree(const QString& keyToSelect) override;
  void select_current_node() override;
  bool current_node_is_overlay() override;
  void show_current_node() override;
  bool select_tree_node(const QString& path) override;
  bool select_tree_overlay(const QString& path) override;
  QString current_node_path() override;
  void show_overlay_properties() override;
  // The load summary is the load part's: asked for with load_results_wanted.
  void show_load_results() override;

 signals:
  void load_results_wanted();

 private:
  bool select_path(const QString& path, bool overlayOnly);

  frmMAIN& w_;
};

// The window's tree part; nullptr in a window without one.
TreePart* tree_part(frmMAIN& window);

}  // namespace mainwindow
