/*
 * Runs each shared dialog as a local object: built, shown with exec(), which blocks until it
 * closes, then asked for its result. The WidgetDialogs methods forward to these functions with the
 * stored parent and state.
 */
#include "setup/forms/widgets/shared_dialogs.h"

#include "setup/forms/widgets/frm_calendar.h"
#include "setup/forms/widgets/frm_info_small.h"
#include "setup/forms/widgets/frm_inputbox.h"
#include "setup/workspace/state.h"

namespace forms {

std::optional<QString> show_input_box(QWidget* parent, const workspace::Workspace& state, const InputBoxArgs& args) {
  frmINPUTBOX box(parent, state, args);
  box.exec();
  // Returned by value, so the text is copied out before the box is destroyed.
  return box.text();
}

std::optional<QDate> pick_date(QWidget* parent, const workspace::LanguageState& language, const QDate& start,
                               const QDate& today) {
  frmCALENDAR picker(parent, language, start, today);
  picker.exec();
  return picker.date();
}

void show_info_small(QWidget* parent, const InfoBoxArgs& args) {
  frmINFO_SMALL box(parent, args);
  box.exec();
}

bool show_about(QWidget* parent, const workspace::LanguageState& language, const AboutBoxArgs& args) {
  frmABOUT about(parent, language, args);
  about.exec();
  return about.closed();
}

std::optional<QString> WidgetDialogs::input_box(const InputBoxArgs& args) {
  return show_input_box(parent_, state_, args);
}

std::optional<QDate> WidgetDialogs::pick_date(const QDate& start, const QDate& today) {
  // The forms:: is needed: inside the class the plain name finds this two-argument method, which
  // hides the free function.
  return forms::pick_date(parent_, state_.language, start, today);
}

void WidgetDialogs::show_info(const InfoBoxArgs& args) { show_info_small(parent_, args); }

}  // namespace forms
