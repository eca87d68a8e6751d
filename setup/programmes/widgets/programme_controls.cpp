#include "setup/programmes/widgets/programme_controls.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include "setup/forms/widgets/form_controls.h"

namespace programmes {

int px(int twips) { return qRound(twips / double(forms::kTwipsPerPixel)); }
QRect px_rect(const QRect& r) { return QRect(px(r.left()), px(r.top()), px(r.width()), px(r.height())); }
int twips(int pixels) { return pixels * forms::kTwipsPerPixel; }

QLineEdit* make_box(QWidget* parent, const char* name, int maxLength, int left, int top, int width) {
  return forms::make_text_box(parent, name, QString(), maxLength, left, top, width, 315);
}

QComboBox* make_list(QWidget* parent, const char* name, int left, int top, int width) {
  return forms::named(new QComboBox(parent), name, left, top, width, 315);
}

QPushButton* arrow(QWidget* parent, const char* name, bool up, int left, int top, int code) {
  QPushButton* b =
      forms::make_button(parent, name, up ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"), left, top, 255, 150);
  b->setFocusPolicy(Qt::NoFocus);
  b->setStyleSheet(QStringLiteral("font-size: 6pt; padding: 0px;"));
  b->setProperty("repeatCode", code);
  return b;
}

void show_lines(QComboBox* list, const QStringList& lines, int index) {
  const QSignalBlocker block(list);
  list->clear();
  list->addItems(lines);
  list->setCurrentIndex(index);
}

void show_lines(QListWidget* list, const QStringList& lines, int row) {
  const QSignalBlocker block(list);
  QStringList shown;
  for (int i = 0; i < list->count(); ++i) shown << list->item(i)->text();
  if (shown != lines) {
    list->clear();
    list->addItems(lines);
  }
  list->setCurrentRow(row);
}

void show_text(QLineEdit* box, const QString& text) {
  if (box->text() != text) box->setText(text);
  box->setModified(false);
}

}  // namespace programmes
