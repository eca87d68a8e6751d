#pragma once
// Captions that a window shows cut off: every shown button, check box,
// label, group box title, drop-down text and list box entry below `root`
// measured in the widget's own font against the room the widget gives it;
// and shown texts whose places overlap.

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <vector>

namespace testsupport {

// The caption as drawn: "&&" is an ampersand, a single "&" marks the
// shortcut and takes no room.
inline QString shown_caption(QString text) {
  text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
  text.remove(QLatin1Char('&'));
  text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
  return text;
}

// "name: what" for each caption that does not fit; empty when all do.
// `drawings` names widgets whose text is part of a scaled drawing.
inline QStringList clipped_captions(QWidget* root, const QStringList& drawings = QStringList()) {
  QStringList clipped;
  const auto check = [&](QWidget* w, bool fits, const char* what) {
    if (!fits) clipped << w->objectName() + QStringLiteral(": ") + QLatin1String(what);
  };
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->objectName().isEmpty() || drawings.contains(w->objectName())) continue;
    const QFontMetrics fm = w->fontMetrics();
    if (auto* b = qobject_cast<QPushButton*>(w)) {
      const QString text = shown_caption(b->text());
      if (text.isEmpty()) continue;
      // The bevel takes a few pixels on each side.
      check(w, fm.horizontalAdvance(text) + 8 <= b->width(), "too narrow");
      check(w, fm.height() <= b->height(), "too low");
    } else if (auto* c = qobject_cast<QAbstractButton*>(w)) {
      if (c->text().isEmpty()) continue;
      check(w, c->sizeHint().width() <= c->width(), "too narrow");
      check(w, fm.height() <= c->height(), "too low");
    } else if (auto* l = qobject_cast<QLabel*>(w)) {
      if (l->text().isEmpty() || l->textFormat() == Qt::RichText) continue;
      if (l->wordWrap()) {
        check(w, l->heightForWidth(l->width()) <= l->height(), "wraps past its height");
      } else {
        check(w, l->sizeHint().width() <= l->width(), "too narrow");
        check(w, l->sizeHint().height() <= l->height() + 2, "too low");
      }
    } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
      if (!g->title().isEmpty()) check(w, fm.horizontalAdvance(g->title()) + 16 <= g->width(), "title too long");
    } else if (auto* list = qobject_cast<QListWidget*>(w)) {
      // Each entry in the room its row gives it (the view's text margins
      // take a few pixels).
      for (int i = 0; i < list->count(); ++i) {
        const QString text = list->item(i)->text();
        if (text.isEmpty()) continue;
        const QRect row = list->visualItemRect(list->item(i));
        const int room = std::min(row.width(), list->viewport()->width()) - 6;
        const QRect needed = fm.boundingRect(QRect(0, 0, room, 100000),
                                             list->wordWrap() ? Qt::TextWrapAnywhere : Qt::TextSingleLine, text);
        check(w, needed.width() <= room && needed.height() <= row.height(), "entry cut off");
      }
    } else if (auto* box = qobject_cast<QComboBox*>(w)) {
      if (box->currentText().isEmpty()) continue;
      QStyleOptionComboBox option;
      option.initFrom(box);
      option.editable = box->isEditable();
      const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
      check(w, fm.horizontalAdvance(box->currentText()) <= field.width(), "text cut off");
    }
  }
  return clipped;
}

// "first / second" for each two shown texts below `root` (labels with a
// text, the widgets of `lines`) whose places overlap; empty when none do.
inline QStringList overlapping_texts(QWidget* root, const QStringList& lines = {"lineDONE", "lineNOTDONE"}) {
  std::vector<QWidget*> shown;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (!w->isVisibleTo(root) || w->objectName().isEmpty() || w->width() <= 0 || w->height() <= 0) continue;
    auto* l = qobject_cast<QLabel*>(w);
    if ((l != nullptr && !l->text().isEmpty()) || lines.contains(w->objectName())) shown.push_back(w);
  }
  QStringList overlapping;
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t k = i + 1; k < shown.size(); ++k)
      if (shown[i]->parentWidget() == shown[k]->parentWidget() && shown[i]->geometry().intersects(shown[k]->geometry()))
        overlapping << shown[i]->objectName() + QStringLiteral(": over ") + shown[k]->objectName();
  return overlapping;
}

}  // namespace testsupport
