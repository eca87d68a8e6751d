/*
 * Assembles the programme editor window from its parts and ties them to one ProgrammeEditor. Input
 * goes through run_, which is given refresh as its callback, and refresh writes the editor's form
 * back into the parts. Construction has a fixed order: build the controls, translate them, then
 * load. Closing goes through reject, which lets the editor decide first.
 */
#include "setup/programmes/widgets/frm_programme.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include "setup/forms/widgets/auto_repeat.h"
#include "setup/programmes/widgets/programme_controls.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace programmes {

// run_ refers to editor_, so the editor must stay declared before it. Its callback dereferences
// all the parts, which is why nothing may run through it until build has finished.
frmPROGRAMME::frmPROGRAMME(QWidget* parent, workspace::StateOwner& owner, ProgrammeEditorOwner& editor)
    : QDialog(parent), owner_(owner), editor_(owner, editor), run_(editor_, [this] { refresh(); }) {
  setObjectName(QStringLiteral("frmPROGRAMME"));
  setWindowTitle(QStringLiteral("Program editor"));
  setModal(true);
  build();
  workspace::translate_form(owner_.state().language, this);
  run_.run([this] { editor_.load(); });
}

// Defined here because the header only forward-declares AutoRepeat, and unique_ptr needs the
// complete type to delete it.
frmPROGRAMME::~frmPROGRAMME() = default;

void frmPROGRAMME::build() {
  setFixedSize(px(kWindowWidth), px(10680));
  list_ = std::make_unique<ProgrammeListPart>(*this, this, run_, owner_);
  files_ = std::make_unique<ProgrammeFilesPart>(*this, this, run_, owner_);
  entries_ = std::make_unique<ProgrammeEntriesPart>(*this, this, run_, owner_);
  layout_ = std::make_unique<ProgrammeLayoutPart>(*this, this, run_);
  values_ = std::make_unique<ProgrammeValuesPart>(*this, this, run_);
  information_ = std::make_unique<ProgrammeInformationPart>(*this, this, owner_);
  commands_ = std::make_unique<ProgrammeCommandsPart>(*this, this, run_);
  // The arrows of every part step their values while held.
  Timer_autorepeat = new QTimer(this);
  Timer_autorepeat->setObjectName(QStringLiteral("Timer_autorepeat"));
  repeat_ = std::make_unique<forms::AutoRepeat>(this, Timer_autorepeat);
  // The arrows take no focus, so a text typed into their box is not yet
  // validated when one is pressed: the step starts from what the box shows.
  const auto takeTyped = [this](int code) {
    // The order must follow the arrow codes, two per box: (code - 1) / 2 maps 1 and 2 to the first
    // row, 13 and 14 to the seventh.
    const std::pair<QLineEdit*, QString EditorForm::*> boxes[] = {{txtTRANSP, &EditorForm::transpText},
                                                                  {txtMOVEDUR, &EditorForm::moveDurText},
                                                                  {txtREPEAT, &EditorForm::repeatText},
                                                                  {txtDELAY, &EditorForm::delayText},
                                                                  {txtREPEAT_PROGRAM, &EditorForm::repeatProgramText},
                                                                  {txtLEFT, &EditorForm::leftText},
                                                                  {txtTOP, &EditorForm::topText}};
    if (code < kTranspUp || code > kTopDown) return;
    const auto& [box, text] = boxes[(code - 1) / 2];
    // Qt sets this flag when the user edits and clears it on setText, so text written by a refresh
    // is not taken for typing. Clearing it below makes sure typed text is taken over once.
    if (!box->isModified()) return;
    box->setModified(false);
    editor_.input().*text = box->text();
  };
  // Runs after all parts exist, since findChildren sees only buttons already created. Buttons
  // without the property are left as ordinary ones.
  for (QPushButton* b : findChildren<QPushButton*>()) {
    if (b->property("repeatCode").isValid()) {
      const int code = b->property("repeatCode").toInt();
      repeat_->attach(b, [this, code, takeTyped] {
        // While the controls are being written their text is not input, so just the step runs.
        if (!run_.writing()) takeTyped(code);
        run_.run([this, code] { editor_.autorepeat_step(code); });
      });
    }
  }
}

void frmPROGRAMME::reject() {
  // may_close can put a question to the operator; a second close request arriving meanwhile is
  // dropped instead of asking twice. The flag is reset on either answer, so a refused close can be
  // tried again.
  if (closing_) return;
  closing_ = true;
  const bool may = editor_.may_close();
  closing_ = false;
  if (may) QDialog::reject();
}

void frmPROGRAMME::refresh() {
  // The parts in the order in which their controls are shown or hidden,
  // so that the focus of a control that is hidden goes on as before.
  run_.write([this] {
    const EditorForm& f = editor_.form();
    commands_->refresh(f);
    layout_->refresh(f);
    list_->refresh(f);
    entries_->refresh(f);
    values_->refresh(f);
    files_->refresh(f);
    information_->refresh(f.chain);
  });
}

void show_programme_editor(QWidget* parent, workspace::StateOwner& owner, ProgrammeEditorOwner& editor,
                           ProgrammeEditorModeCode mode) {
  // Set before the window is created, because its constructor already runs the load.
  editor.change([mode](ProgrammeEditorState& e) { e.ProgrammeEditorMode = mode; });
  frmPROGRAMME window(parent, owner, editor);
  window.exec();
}

}  // namespace programmes
