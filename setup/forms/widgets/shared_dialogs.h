#pragma once
// The small shared dialogs as calls: each fills its request value, shows the
// dialog modally and hands back the result read from the request.

#include <QDate>
#include <QString>

class QWidget;

namespace mainwindow {

// frmINPUTBOX: the text trimmed and cut to `maxLength`, or "" after Cancel.
QString show_input_box(QWidget* parent, const QString& title, const QString& prompt, const QString& text,
                       int maxLength);

// frmCALENDAR opened at `date` (today when it is not valid): true and the
// chosen date after OK; `date` unchanged after Cancel.
bool show_calendar(QWidget* parent, QDate& date);

// frmINFO_SMALL with the caption and text, closing itself after `seconds`
// (never by itself for 0).
void show_info_small(QWidget* parent, const QString& caption, const QString& text, int seconds);

}  // namespace mainwindow
