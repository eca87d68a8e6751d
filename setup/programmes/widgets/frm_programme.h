#pragma once
// The programme editor window frmPROGRAMME, thin over ProgrammeEditor: it
// shows the editor's form after every handler and hands the operator's
// input to it. Modal; the opener sets the programme folder (the current
// overlay folder) and the editor's ProgrammeEditorMode first. Each part of the window
// builds its controls, connects their handlers and writes them from the
// form in a class and file of its own (programme_*_part.h); the window
// holds the parts and the auto-repeat of their arrows together.

#include <QDialog>

#include <memory>

#include "setup/programmes/programme_editor.h"
#include "setup/programmes/widgets/programme_commands_part.h"
#include "setup/programmes/widgets/programme_entries_part.h"
#include "setup/programmes/widgets/programme_files_part.h"
#include "setup/programmes/widgets/programme_information_part.h"
#include "setup/programmes/widgets/programme_layout_part.h"
#include "setup/programmes/widgets/programme_list_part.h"
#include "setup/programmes/widgets/programme_run.h"
#include "setup/programmes/widgets/programme_values_part.h"

class QTimer;

namespace forms {
class AutoRepeat;
}

namespace programmes {

// The parts' controls are reached through the window by their object names.
class frmPROGRAMME : public QDialog,
                     public ProgrammeListControls,
                     public ProgrammeFilesControls,
                     public ProgrammeEntriesControls,
                     public ProgrammeValuesControls,
                     public ProgrammeLayoutControls,
                     public ProgrammeInformationControls,
                     public ProgrammeCommandsControls {
 public:
  // Builds the controls and runs the load, on the state of `owner` and the
  // editor's own, `editor`.
  frmPROGRAMME(QWidget* parent, workspace::StateOwner& owner, ProgrammeEditorOwner& editor);
  ~frmPROGRAMME() override;

  ProgrammeEditor& editor() { return editor_; }
  // Writes every control from the editor's form.
  void refresh();
  // The close box, Escape, Cancel and Save && Exit: asks about unsaved edits.
  void reject() override;

  QTimer* Timer_autorepeat = nullptr;

 private:
  void build();

  workspace::StateOwner& owner_;
  ProgrammeEditor editor_;
  FormRun run_;
  std::unique_ptr<ProgrammeListPart> list_;
  std::unique_ptr<ProgrammeFilesPart> files_;
  std::unique_ptr<ProgrammeEntriesPart> entries_;
  std::unique_ptr<ProgrammeLayoutPart> layout_;
  std::unique_ptr<ProgrammeValuesPart> values_;
  std::unique_ptr<ProgrammeInformationPart> information_;
  std::unique_ptr<ProgrammeCommandsPart> commands_;
  std::unique_ptr<forms::AutoRepeat> repeat_;
  bool closing_ = false;
};

// Shows the editor modally on the current overlay folder in the mode.
void show_programme_editor(QWidget* parent, workspace::StateOwner& owner, ProgrammeEditorOwner& editor,
                           ProgrammeEditorModeCode mode);

}  // namespace programmes
