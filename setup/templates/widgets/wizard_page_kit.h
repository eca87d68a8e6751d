#pragma once
// What the pages of the template wizard's window share: the window they are
// built on, the step frames, the guard that keeps the operator's input out
// while the wizard waits or is closed, and the footer row that names the
// template being edited.

#include <QObject>
#include <QPushButton>

#include <functional>
#include <initializer_list>
#include <vector>

#include "setup/templates/wizard_view.h"

class QBoxLayout;
class QFrame;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QString;
class QWidget;

namespace forms {
class StepPages;
}

namespace templates {

class TemplateWizard;

// The page of a step among the window's pages: its number.
inline int page_number(WizardStep step) { return static_cast<int>(step); }

class WizardPageKit {
 public:
  WizardPageKit(QWidget* window, TemplateWizard& wizard, forms::StepPages& steps);

  // The window: the parent of the pages' menus, timers and groups, the
  // receiver of their events and the context of their connections.
  QWidget* window() const { return window_; }
  TemplateWizard& wizard() const { return wizard_; }
  // The frame of a step.
  QGroupBox* frame(WizardStep step) const;

  // Runs a handler unless the wizard waits or is closed.
  void handle(const std::function<void()>& handler) const;
  // A button's click runs a handler of one of the wizard's steps.
  template <typename Step>
  void wire(QPushButton* b, Step& step, void (Step::*handler)()) const {
    QObject::connect(b, &QPushButton::clicked, window_,
                     [this, &step, handler] { handle([&step, handler] { (step.*handler)(); }); });
  }

  // The last row of a step's frame: "You are editing the template:" with
  // txtEDITING<n>, then the buttons on the right.
  void add_step_footer(QBoxLayout* column, QGroupBox* frame, int editingIndex,
                       std::initializer_list<QPushButton*> buttons);
  // Every footer's box shows the name of the template being edited.
  void refresh_editing_name();

 private:
  QWidget* window_;
  TemplateWizard& wizard_;
  forms::StepPages& steps_;
  std::vector<QLineEdit*> editingBoxes_;
};

// A list that the operator reads and clicks but never edits.
QListWidget* make_read_list(QWidget* parent, const char* name);
// A plain frame drawn by its style sheet.
QFrame* make_shape(QWidget* parent, const char* name, const QString& style);

}  // namespace templates
