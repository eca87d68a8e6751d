#pragma once
// The language files on Qt windows. A window's chapter is its objectName and
// its caption the window title. Its controls are the named widgets and
// actions below it, in creation order (child windows other than menus and
// their contents are left out, as are Qt's own "qt_" objects):
// - a control array's elements share the array's objectName and carry their
//   index in the dynamic property "index" (an int);
// - the Tag is the dynamic property "tag" (a string), of windows too;
// - the caption is a label's or button's text, a group box's or menu's title,
//   an action's text; other widgets have none;
// - kinds: QLabel (Image when it shows a pixmap and no text), QGroupBox
//   (Frame), QCheckBox, QRadioButton (OptionButton), other buttons
//   (CommandButton), QMenu and QAction (Menu); everything else Other.

#include <QString>
#include <memory>
#include <vector>

#include "setup/workspace/languages.h"
#include "setup/workspace/owner.h"

class QObject;
class QWidget;

namespace workspace {

// A Qt window seen as a LanguageWindow; the control list is taken when the
// adapter is made.
class WidgetLanguageWindow : public LanguageWindow {
 public:
  explicit WidgetLanguageWindow(QWidget* window);
  ~WidgetLanguageWindow() override;
  QString name() const override;
  QString caption() const override;
  QString tag() const override;
  void set_caption(const QString& text) override;
  void set_tag(const QString& text) override;
  std::vector<LanguageControl*> controls() override;

 private:
  QWidget* window_;
  std::vector<std::unique_ptr<LanguageControl>> controls_;
};

// The kind a Qt object stands for.
ControlKind widget_control_kind(const QObject* object);

// translate_form, apply_language and save_language_chapter on a Qt window;
// a null window does nothing.
void translate_form(const LanguageState& language, QWidget* window);
void apply_language(StateOwner& owner, QWidget* window);
void save_language_chapter(StateOwner& owner, QWidget* window);

}  // namespace workspace
