#include "setup/programmes/widgets/programme_list_part.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/widgets/frm_manage_programs.h"
#include "setup/programmes/widgets/programme_controls.h"
#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

using forms::make_button;
using forms::make_check;
using forms::make_label;
using forms::set_tooltip;

ProgrammeListPart::ProgrammeListPart(ProgrammeListControls& c, QWidget* window, FormRun& run,
                                     workspace::StateOwner& owner)
    : controls_(c), window_(window), run_(run), owner_(owner) {
  QWidget* w = window;
  QLabel* head = make_label(w, "labPROGRAMS", QStringLiteral("Programs for this overlay:"), 120, 120, 3400, 240);
  set_tooltip(head, QStringLiteral("An overlay may have more than one playback programs."));
  forms::set_bold(head);
  c.lstPROGRAMS = make_list(w, "lstPROGRAMS", 120, 375, 2300);
  c.cmdMANAGE_PROGRAMS = make_button(w, "cmdMANAGE_PROGRAMS", QStringLiteral("Manage"), 2520, 360, 1000, 345);
  set_tooltip(c.cmdMANAGE_PROGRAMS, QStringLiteral("Add, rename, duplicate, remove programs."));
  c.chkLIMIT_PROGRAM = make_check(w, "chkLIMIT_PROGRAM", QStringLiteral("Limit repetitions"), 120, 780, 1800, 285);
  set_tooltip(c.chkLIMIT_PROGRAM, QStringLiteral("Without limit, program will repeat indefinitely. When limited, after "
                                                 "the repetitions, next program will be run."));
  // The count takes the place of the "indefinitely" line when limited.
  c.labREPEAT_PROGRAM = make_label(w, "labREPEAT_PROGRAM", QStringLiteral("Repetition count"), 360, 1110, 1800, 240);
  c.txtREPEAT_PROGRAM = make_box(w, "txtREPEAT_PROGRAM", 3, 2760, 1065, 450);
  c.cmdREPEAT_PROGRAM_UP = arrow(w, "cmdREPEAT_PROGRAM_UP", true, 3260, 1065, kProgRepeatUp);
  c.cmdREPEAT_PROGRAM_DN = arrow(w, "cmdREPEAT_PROGRAM_DN", false, 3260, 1230, kProgRepeatDown);
  c.labREPEAT_PROGRAM_UNLIMITED = make_label(w, "labREPEAT_PROGRAM_UNLIMITED",
                                             QStringLiteral("Program will repeat indefinetely"), 360, 1095, 2880, 240);

  QObject::connect(c.lstPROGRAMS, QOverload<int>::of(&QComboBox::activated), w,
                   [this](int i) { run_.run([this, i] { run_.editor().lstPROGRAMS_Click(i); }); });
  QObject::connect(c.chkLIMIT_PROGRAM, &QCheckBox::clicked, w,
                   [this](bool on) { run_.run([this, on] { run_.editor().chkLIMIT_PROGRAM_Click(on); }); });
  QObject::connect(c.cmdMANAGE_PROGRAMS, &QPushButton::clicked, w, [this] { cmdMANAGE_PROGRAMS_Click(); });
  run.validated(w, c.txtREPEAT_PROGRAM, &EditorForm::repeatProgramText, &ProgrammeEditor::txtREPEAT_PROGRAM_Validate);
}

void ProgrammeListPart::cmdMANAGE_PROGRAMS_Click() {
  {
    frmMANAGE_PROGRAMS dialog(window_, owner_);
    dialog.exec();
  }
  run_.run([this] { run_.editor().show_programme(); });
}

void ProgrammeListPart::refresh(const EditorForm& f) {
  show_lines(controls_.lstPROGRAMS, f.programmeLines, f.programmeIndex);
  controls_.chkLIMIT_PROGRAM->setChecked(f.limitTicked);
  for (QWidget* w :
       {static_cast<QWidget*>(controls_.txtREPEAT_PROGRAM), static_cast<QWidget*>(controls_.labREPEAT_PROGRAM)}) {
    w->setVisible(f.limitTicked);
  }
  controls_.cmdREPEAT_PROGRAM_UP->setEnabled(f.limitTicked);
  controls_.cmdREPEAT_PROGRAM_DN->setEnabled(f.limitTicked);
  controls_.labREPEAT_PROGRAM_UNLIMITED->setVisible(!f.limitTicked);
  show_text(controls_.txtREPEAT_PROGRAM, f.repeatProgramText);
}

}  // namespace programmes
