/*
 * Lets the language routines read and change a Qt form through the LanguageWindow and
 * LanguageControl interfaces. Making a WidgetLanguageWindow walks the object tree below the window
 * once and wraps the accepted widgets and actions; the three free functions at the end build such
 * an adapter on the stack for a single call. The wrappers hold plain pointers to objects they do
 * not own, so an adapter must not be used after its window or one of its controls is deleted.
 */
#include "setup/workspace/widgets/language_widgets.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QRadioButton>
#include <QVariant>
#include <QWidget>

namespace workspace {

namespace {

const char kTagProperty[] = "tag";
const char kIndexProperty[] = "index";

class ObjectControl : public LanguageControl {
 public:
  explicit ObjectControl(QObject* object) : object_(object) {}

  QString name() const override { return object_->objectName(); }
  // Returns -1 when the property is missing or does not convert to a number. QVariant converts
  // text too, so "3" gives 3 while "abc" gives -1.
  int index() const override {
    const QVariant v = object_->property(kIndexProperty);
    bool ok = false;
    const int i = v.toInt(&ok);
    return v.isValid() && ok ? i : -1;
  }
  ControlKind kind() const override { return widget_control_kind(object_); }

  // The type tests must match those of set_caption(), so that a text read here is written back to
  // the same place. QAbstractButton covers check boxes and radio buttons as well.
  QString caption() const override {
    if (auto* w = qobject_cast<QLabel*>(object_)) return w->text();
    if (auto* w = qobject_cast<QAbstractButton*>(object_)) return w->text();
    if (auto* w = qobject_cast<QGroupBox*>(object_)) return w->title();
    if (auto* w = qobject_cast<QMenu*>(object_)) return w->title();
    if (auto* a = qobject_cast<QAction*>(object_)) return a->text();
    return QString();
  }
  void set_caption(const QString& text) override {
    if (auto* label = qobject_cast<QLabel*>(object_))
      label->setText(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(object_))
      button->setText(text);
    else if (auto* box = qobject_cast<QGroupBox*>(object_))
      box->setTitle(text);
    else if (auto* menu = qobject_cast<QMenu*>(object_))
      menu->setTitle(text);
    else if (auto* action = qobject_cast<QAction*>(object_))
      action->setText(text);
  }

  QString tooltip() const override {
    // An action's toolTip() falls back to its text; menu items keep no tooltip.
    if (auto* w = qobject_cast<QWidget*>(object_)) return w->toolTip();
    return QString();
  }
  void set_tooltip(const QString& text) override {
    if (auto* w = qobject_cast<QWidget*>(object_))
      w->setToolTip(text);
    else if (auto* a = qobject_cast<QAction*>(object_))
      a->setToolTip(text);
  }

  QString tag() const override { return object_->property(kTagProperty).toString(); }
  void set_tag(const QString& text) override { object_->setProperty(kTagProperty, text); }

 private:
  QObject* object_;
};

// The objectName is what a control is known by, so an unnamed object cannot be one. collect()
// still looks below the objects refused here.
bool is_control(const QObject* o) {
  if (o->objectName().isEmpty() || o->objectName().startsWith(QLatin1String("qt_"))) return false;
  return qobject_cast<const QWidget*>(o) != nullptr || qobject_cast<const QAction*>(o) != nullptr;
}

// Parents come before their children in the list. The recursion does not depend on is_control(),
// so a named button inside an unnamed container is found.
void collect(QObject* parent, std::vector<std::unique_ptr<LanguageControl>>& out) {
  for (QObject* child : parent->children()) {
    auto* w = qobject_cast<QWidget*>(child);
    // A QMenu is a popup and so counts as a window itself, hence the exception. For other windows
    // the skip drops the whole subtree, not just the window.
    if (w != nullptr && w->isWindow() && qobject_cast<QMenu*>(w) == nullptr) continue;
    if (is_control(child)) out.push_back(std::make_unique<ObjectControl>(child));
    collect(child, out);
  }
}

}  // namespace

// QCheckBox and QRadioButton derive from QAbstractButton, so they have to be tested before it or
// they would come out as command buttons.
ControlKind widget_control_kind(const QObject* object) {
  if (auto* l = qobject_cast<const QLabel*>(object)) {
    return !l->pixmap(Qt::ReturnByValue).isNull() && l->text().isEmpty() ? ControlKind::kImage : ControlKind::kLabel;
  }
  if (qobject_cast<const QGroupBox*>(object)) return ControlKind::kFrame;
  if (qobject_cast<const QCheckBox*>(object)) return ControlKind::kCheckBox;
  if (qobject_cast<const QRadioButton*>(object)) return ControlKind::kOptionButton;
  if (qobject_cast<const QAbstractButton*>(object)) return ControlKind::kCommandButton;
  if (qobject_cast<const QMenu*>(object) || qobject_cast<const QAction*>(object)) return ControlKind::kMenu;
  return ControlKind::kOther;
}

WidgetLanguageWindow::WidgetLanguageWindow(QWidget* window) : window_(window) { collect(window_, controls_); }

WidgetLanguageWindow::~WidgetLanguageWindow() = default;

QString WidgetLanguageWindow::name() const { return window_->objectName(); }
QString WidgetLanguageWindow::caption() const { return window_->windowTitle(); }
QString WidgetLanguageWindow::tag() const { return window_->property(kTagProperty).toString(); }
void WidgetLanguageWindow::set_caption(const QString& text) { window_->setWindowTitle(text); }
void WidgetLanguageWindow::set_tag(const QString& text) { window_->setProperty(kTagProperty, text); }

// The pointers are borrowed from controls_ and end with this adapter.
std::vector<LanguageControl*> WidgetLanguageWindow::controls() {
  std::vector<LanguageControl*> out;
  out.reserve(controls_.size());
  for (const auto& c : controls_) out.push_back(c.get());
  return out;
}

void translate_form(const LanguageState& language, QWidget* window) {
  if (window == nullptr) return;
  WidgetLanguageWindow w(window);
  // The argument is now a LanguageWindow, not a QWidget pointer, so this picks the other overload
  // and does not recurse.
  translate_form(language, w);
}

void apply_language(StateOwner& owner, QWidget* window) {
  if (window == nullptr) return;
  WidgetLanguageWindow w(window);
  apply_language(owner, w);
}

void save_language_chapter(StateOwner& owner, QWidget* window) {
  if (window == nullptr) return;
  WidgetLanguageWindow w(window);
  save_language_chapter(owner, w);
}

}  // namespace workspace
