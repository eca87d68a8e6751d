#pragma once
// The language template written from the program's own windows: the whole
// text of every window of the template and every default message, as a
// translator starts from it.

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QWidget;

namespace workspace {
class RenderService;
class StateOwner;
}  // namespace workspace

namespace program {

// The names of the windows of the language template, in the order of its
// chapters (the one table of them).
QStringList language_template_windows();

// The windows of the language template on `owner`'s state: the main window
// made with `render` and its parts, not started, for as long as this lives;
// every other window made over it when asked for (which loads and
// translates it, as the program does) and gone again. None is shown.
class LanguageWindows {
 public:
  LanguageWindows(workspace::StateOwner& owner, workspace::RenderService& render);
  ~LanguageWindows();
  // `use` with the window of the name (of language_template_windows()),
  // with null for a name the program has no window of.
  void with_window(const QString& name, const std::function<void(QWidget*)>& use);

 private:
  struct Windows;
  std::unique_ptr<Windows> windows_;
};

// workspace::cmdTONGUE_Click on `owner` with the LanguageWindows. The path
// written, "" on failure; the services of `owner` are told where and end
// the program as cmdTONGUE_Click says.
QString write_language_template(workspace::StateOwner& owner, workspace::RenderService& render);

}  // namespace program
