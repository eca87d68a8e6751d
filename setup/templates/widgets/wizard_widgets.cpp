/*
 * Turns the wizard's data into what its widgets show: tree nodes into items, a graphic kind into a
 * drawn icon, and a picture file into a label's pixmap. The tree filler also rebuilds the
 * key-to-item map, so that callers can find an item again by its node key.
 */
#include "setup/templates/widgets/wizard_widgets.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>

#include <functional>

#include "setup/templates/template_preview.h"
#include "setup/templates/template_tree.h"

namespace templates {

void fill_tree_widget(QTreeWidget* widget, const TemplateTree& tree, QHash<QString, QTreeWidgetItem*>& items) {
  widget->clear();
  // Clearing the widget deletes its items, so the map is emptied with it or it would hold dangling
  // pointers.
  items.clear();
  const QIcon folderIcon = widget->style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon templateIcon = widget->style()->standardIcon(QStyle::SP_FileDialogDetailedView);
  // A std::function lets the lambda call itself; each call adds one node's children, found by key,
  // and goes down into each of them.
  std::function<void(QTreeWidgetItem*, const TreeNode&)> addChildren = [&](QTreeWidgetItem* parent,
                                                                           const TreeNode& node) {
    for (const TreeNode* child : tree.children(node.key)) {
      auto* item = new QTreeWidgetItem(parent, QStringList(child->text));
      item->setData(0, kTreeKeyRole, child->key);
      // Tag 't' gets the template icon; every other tag is shown as a folder.
      item->setIcon(0, child->tag == QLatin1Char('t') ? templateIcon : folderIcon);
      items.insert(child->key, item);
      addChildren(item, *child);
    }
  };
  const TreeNode* root = tree.node(tree.root_key());
  // A tree without a root leaves both the widget and the map empty.
  if (root == nullptr) return;
  auto* rootItem = new QTreeWidgetItem(widget, QStringList(root->text));
  rootItem->setData(0, kTreeKeyRole, root->key);
  rootItem->setIcon(0, folderIcon);
  items.insert(root->key, rootItem);
  addChildren(rootItem, *root);
  rootItem->setExpanded(true);
}

QIcon graphic_kind_icon(int kind) {
  struct Look {
    const char* text;
    QColor colour;
    bool animated;
  };
  static const Look kLooks[] = {
      {"PNG", QColor(40, 140, 60), false}, {"PNG", QColor(40, 140, 60), true},  {"GIF", QColor(170, 80, 10), false},
      {"GIF", QColor(170, 80, 10), true},  {"PSD", QColor(30, 80, 170), false}, {"PSD", QColor(30, 80, 170), true},
  };
  // Kinds start at 1 and the table at 0, so kind 4 reads entry 3, the animated GIF. A kind outside
  // 1 to 6 gets the first look.
  const Look& look = kLooks[kind >= 1 && kind <= 6 ? kind - 1 : 0];
  QPixmap pixmap(48, 48);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(look.colour);
  p.drawRoundedRect(QRectF(4, 4, 40, look.animated ? 30 : 40), 5, 5);
  if (look.animated) {
    // The four frames start at x 4, 14.5, 25 and 35.5; the last ends at 43.5, inside the block's
    // right edge at 44. They start at y 37, 3 below the shortened block.
    for (int i = 0; i < 4; ++i) p.drawRect(QRectF(4 + i * 10.5, 37, 8, 7));
  }
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(13);
  p.setFont(font);
  p.setPen(Qt::white);
  p.drawText(QRectF(4, 4, 40, look.animated ? 30 : 40), Qt::AlignCenter, QString::fromLatin1(look.text));
  // Painting must end before the pixmap is copied into the icon.
  p.end();
  return QIcon(pixmap);
}

void show_picture(QLabel* box, const QString& file, const QRect& rect) {
  const QImage image = read_picture(file);
  if (image.isNull()) {
    box->clear();
    return;
  }
  box->setGeometry(rect);
  box->setPixmap(QPixmap::fromImage(image));
}

}  // namespace templates
