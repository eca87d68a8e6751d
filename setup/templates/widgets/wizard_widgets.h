#pragma once
// Small control makers and the picture box of the wizard's windows.

#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace templates {

// A word-wrapping label named `name`.
QLabel* wizard_label(QWidget* parent, const char* name, const QString& text = QString());

// A picture box: a label that scales its picture to its own size.
QLabel* wizard_picture(QWidget* parent, const char* name);

// Shows the picture file in the box at `rect`; an empty or unreadable file
// empties the box.
void show_picture(QLabel* box, const QString& file, const QRect& rect);

}  // namespace templates
