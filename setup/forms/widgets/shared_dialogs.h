#pragma once
// The small shared dialogs as calls: each shows its window modally with the
// given arguments and hands back what the operator chose.

#include <QDate>
#include <QString>

#include <optional>

#include "setup/forms/dialogs.h"

class QWidget;

namespace workspace {
struct LanguageState;
struct Workspace;
}  // namespace workspace

namespace forms {

// frmINPUTBOX over `state` (its language and message table): the text
// trimmed and cut to the limit after OK; nullopt after Cancel, Escape or the
// close box.
std::optional<QString> show_input_box(QWidget* parent, const workspace::Workspace& state, const InputBoxArgs& args);

// frmCALENDAR in `language`, opened at `start` (`today` when it is not valid;
// its Today button goes to `today`): the chosen date after OK; nullopt after
// Cancel.
std::optional<QDate> pick_date(QWidget* parent, const workspace::LanguageState& language, const QDate& start,
                               const QDate& today);

// frmINFO_SMALL, closing itself after `args.seconds` (never by itself for 0).
void show_info_small(QWidget* parent, const InfoBoxArgs& args);

// frmABOUT in `language`: true when it was closed with OK or by its
// count-down.
bool show_about(QWidget* parent, const workspace::LanguageState& language, const AboutBoxArgs& args);

// The dialogs over the windows, opened over `parent` (the active window
// when it is null), on `state` (their language and message table).
class WidgetDialogs : public Dialogs {
 public:
  WidgetDialogs(QWidget* parent, const workspace::Workspace& state) : parent_(parent), state_(state) {}
  // The dialogs open over `parent` from now on.
  void open_over(QWidget* parent) { parent_ = parent; }
  std::optional<QString> input_box(const InputBoxArgs& args) override;
  std::optional<QDate> pick_date(const QDate& start, const QDate& today) override;
  void show_info(const InfoBoxArgs& args) override;

 private:
  QWidget* parent_;
  const workspace::Workspace& state_;
};

}  // namespace forms
