#pragma once
// The template tree, the graphic kinds' pictures and the picture boxes of
// the wizard's windows.

#include <QIcon>
#include <QRect>
#include <QString>

#include <QHash>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace templates {

class TemplateTree;

// The item data role that holds a tree item's node key.
inline constexpr int kTreeKeyRole = Qt::UserRole;

// Fills the tree widget with the nodes of `tree` (folder and template
// icons, the root expanded); `items` maps each key to its item.
void fill_tree_widget(QTreeWidget* widget, const TemplateTree& tree, QHash<QString, QTreeWidgetItem*>& items);

// The picture of a graphic kind (templates::GraphicKind, 1 to 6) in the
// graphics lists: the format's name on its colour, a strip of frames below
// it for an animation.
QIcon graphic_kind_icon(int kind);

// Shows the picture file in the box at `rect`; an empty or unreadable file
// empties the box.
void show_picture(QLabel* box, const QString& file, const QRect& rect);

}  // namespace templates
