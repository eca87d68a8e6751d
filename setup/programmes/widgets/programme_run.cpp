/*
 * Turns Qt widget signals into editor handler calls followed by a redisplay of the form. The
 * connecting methods go through run(), whose writing_ test drops calls that arrive during write().
 * Their lambdas keep `this` and call it later, so a FormRun must outlive the connections it makes.
 */
#include "setup/programmes/widgets/programme_run.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace programmes {

FormRun::FormRun(ProgrammeEditor& editor, std::function<void()> show) : editor_(editor), show_(std::move(show)) {}

void FormRun::run(const std::function<void()>& handler) {
  if (writing_) return;
  handler();
  show_();
}

void FormRun::write(const std::function<void()>& write) {
  writing_ = true;
  write();
  writing_ = false;
}

void FormRun::clicks(QObject* context,
                     const std::vector<std::pair<QPushButton*, void (ProgrammeEditor::*)()>>& buttons) {
  for (const auto& [button, handler] : buttons) {
    QObject::connect(button, &QPushButton::clicked, context,
                     [this, h = handler] { run([this, h] { (editor_.*h)(); }); });
  }
}

void FormRun::ticks(QObject* context,
                    const std::vector<std::pair<QCheckBox*, void (ProgrammeEditor::*)(bool)>>& boxes) {
  for (const auto& [box, handler] : boxes) {
    // Unlike toggled, clicked is not emitted by setChecked, so writing a tick into the box from
    // the form runs no handler.
    QObject::connect(box, &QCheckBox::clicked, context,
                     [this, h = handler](bool on) { run([this, h, on] { (editor_.*h)(on); }); });
  }
}

void FormRun::validated(QObject* context, QLineEdit* box, QString EditorForm::*text,
                        void (ProgrammeEditor::*validate)()) {
  QObject::connect(box, &QLineEdit::editingFinished, context, [this, box, text, validate] {
    // editingFinished comes on Enter and again when the focus leaves; the modified flag, cleared
    // before the handler runs, lets one edit through once.
    if (writing_ || !box->isModified()) return;
    box->setModified(false);
    run([this, box, text, validate] {
      editor_.input().*text = box->text();
      (editor_.*validate)();
    });
  });
}

}  // namespace programmes
