#pragma once
// How the parts of the programme editor window hand the operator's input
// to the editor: a handler runs on the editor, then the window shows the
// editor's form anew; while the window writes the form into its controls,
// no handler runs.

#include <functional>
#include <utility>
#include <vector>

#include "setup/programmes/programme_editor.h"

class QCheckBox;
class QLineEdit;
class QObject;
class QPushButton;

namespace programmes {

class FormRun {
 public:
  // `show` writes every control from the editor's form.
  FormRun(ProgrammeEditor& editor, std::function<void()> show);

  ProgrammeEditor& editor() const { return editor_; }
  // The controls are being written from the form.
  bool writing() const { return writing_; }
  // Runs a handler, then shows the form (not while the form is written).
  void run(const std::function<void()>& handler);
  // Runs `write`, which writes the controls, with the handlers held.
  void write(const std::function<void()>& write);

  // Each button runs its handler when clicked.
  void clicks(QObject* context, const std::vector<std::pair<QPushButton*, void (ProgrammeEditor::*)()>>& buttons);
  // Each box runs its handler with its tick when clicked.
  void ticks(QObject* context, const std::vector<std::pair<QCheckBox*, void (ProgrammeEditor::*)(bool)>>& boxes);
  // A text box whose Validate runs on Enter and when it loses the focus.
  void validated(QObject* context, QLineEdit* box, QString EditorForm::*text, void (ProgrammeEditor::*validate)());

 private:
  ProgrammeEditor& editor_;
  std::function<void()> show_;
  bool writing_ = false;
};

}  // namespace programmes
