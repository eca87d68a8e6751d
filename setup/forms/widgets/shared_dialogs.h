#pragma once
// The small shared dialogs as calls: each shows its window modally with the
// given arguments and hands back what the operator chose.

#include <QDate>
#include <QString>

#include <optional>

#include "setup/forms/dialogs.h"

class QWidget;

namespace mainwindow {

// frmINPUTBOX: the text trimmed and cut to the limit after OK; nullopt
// after Cancel, Escape or the close box.
std::optional<QString> show_input_box(QWidget* parent, const InputBoxArgs& args);

// frmCALENDAR opened at `start` (`today` when it is not valid; its Today
// button goes to `today`): the chosen date after OK; nullopt after Cancel.
std::optional<QDate> pick_date(QWidget* parent, const QDate& start, const QDate& today);

// frmINFO_SMALL, closing itself after `args.seconds` (never by itself for 0).
void show_info_small(QWidget* parent, const InfoBoxArgs& args);

// frmABOUT: true when it was closed with OK or by its count-down.
bool show_about(QWidget* parent, const AboutBoxArgs& args);

// The dialogs over the windows, opened over `parent` (the active window
// when it is null).
class WidgetDialogs : public Dialogs {
 public:
  explicit WidgetDialogs(QWidget* parent) : parent_(parent) {}
  // The dialogs open over `parent` from now on.
  void open_over(QWidget* parent) { parent_ = parent; }
  std::optional<QString> input_box(const InputBoxArgs& args) override;
  std::optional<QDate> pick_date(const QDate& start, const QDate& today) override;
  void show_info(const InfoBoxArgs& args) override;

 private:
  QWidget* parent_;
};

}  // namespace mainwindow
