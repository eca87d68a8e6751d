#include "setup/programmes/widgets/programme_entries_part.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/widgets/programme_controls.h"
#include "setup/programmes/widgets/programme_run.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace programmes {

using forms::make_button;
using forms::make_label;
using forms::set_tooltip;

ProgrammeEntriesPart::ProgrammeEntriesPart(ProgrammeEntriesControls& c, QWidget* window, FormRun& run,
                                           workspace::StateOwner& owner)
    : controls_(c) {
  c.frameEDITPROG = forms::make_frame(window, "frameEDITPROG", QString(), 120, 3060, 3400, 6000);
  QWidget* f = c.frameEDITPROG;
  make_label(f, "labPROGR", QStringLiteral("Program edit:"), 120, 120, 3000, 240);
  c.lstPROGR = forms::named(new QListWidget(f), "lstPROGR", 120, 360, 1400, 3000);
  // A long entry ("<not found>" and its file) wraps in the narrow list
  // instead of being cut; the rows' bands keep its lines together.
  c.lstPROGR->setWordWrap(true);
  c.lstPROGR->setAlternatingRowColors(true);
  c.lstPROGR->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  c.lstPROGR->setResizeMode(QListView::Adjust);
  c.cmdADDIMAGE = make_button(f, "cmdADDIMAGE", QStringLiteral("Append this image to programme"), 120, 3420, 3160, 345);
  set_tooltip(c.cmdADDIMAGE, QStringLiteral("Image from the list above will append to the end of programme."));
  c.cmdREPLACE = make_button(f, "cmdREPLACE", QStringLiteral("Replace selected"), 1600, 360, 1680, 345);
  set_tooltip(c.cmdREPLACE,
              QStringLiteral("Image from the list above will replace the image selected in the program."));
  c.cmdDUP = make_button(f, "cmdDUP", QStringLiteral("Duplicate"), 1600, 765, 1680, 345);
  c.cmdINSBLANK = make_button(f, "cmdINSBLANK", QStringLiteral("Insert blank"), 1600, 1170, 1680, 345);
  set_tooltip(c.cmdINSBLANK, QStringLiteral("To switch off any overlaid image for some time"));
  c.cmdUP = make_button(f, "cmdUP", QStringLiteral("Up"), 1600, 1695, 1680, 345);
  set_tooltip(c.cmdUP, QStringLiteral("Make more recent in programme"));
  c.cmdDOWN = make_button(f, "cmdDOWN", QStringLiteral("Down"), 1600, 2100, 1680, 345);
  set_tooltip(c.cmdDOWN, QStringLiteral("Make later in programme"));
  c.cmdREMOVE = make_button(f, "cmdREMOVE", QStringLiteral("Remove"), 1600, 3015, 1680, 345);
  set_tooltip(c.cmdREMOVE, QStringLiteral("This programme entry is not needed anymore."));
  // The delay's caption on a line of its own: it reads "Show blank for"
  // for a blank entry.
  c.labDELAY =
      make_label(f, "labDELAY", workspace::MSG(owner.state().messages, workspace::msg::kDelayAfterPlaybackSeconds), 120,
                 3840, 3160, 240);
  set_tooltip(c.labDELAY, QStringLiteral("Stay at this position additional time, showing the first frame of the image "
                                         "(or nothing for blank)."));
  c.txtDELAY = make_box(f, "txtDELAY", 8, 120, 4110, 700);
  arrow(f, "cmdDELAY_UP", true, 830, 4110, kDelayUp);
  arrow(f, "cmdDELAY_DN", false, 830, 4275, kDelayDown);
  c.labPROGRINFO = make_label(f, "labPROGRINFO", QString(), 120, 4560, 3160, 1200);
  c.labPROGRINFO->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  c.labPROGRINFO->setStyleSheet(QStringLiteral("color: #000080;"));

  QObject::connect(c.lstPROGR, &QListWidget::currentRowChanged, window,
                   [&run](int row) { run.run([&run, row] { run.editor().lstPROGR_Click(row); }); });
  run.clicks(window, {
                         {c.cmdADDIMAGE, &ProgrammeEditor::cmdADDIMAGE_Click},
                         {c.cmdREPLACE, &ProgrammeEditor::cmdREPLACE_Click},
                         {c.cmdDUP, &ProgrammeEditor::cmdDUP_Click},
                         {c.cmdINSBLANK, &ProgrammeEditor::cmdINSBLANK_Click},
                         {c.cmdUP, &ProgrammeEditor::cmdUP_Click},
                         {c.cmdDOWN, &ProgrammeEditor::cmdDOWN_Click},
                         {c.cmdREMOVE, &ProgrammeEditor::cmdREMOVE_Click},
                     });
  run.validated(window, c.txtDELAY, &EditorForm::delayText, &ProgrammeEditor::txtDELAY_Validate);
}

void ProgrammeEntriesPart::refresh(const EditorForm& f) {
  show_lines(controls_.lstPROGR, f.entryLines, f.entryIndex);
  show_text(controls_.txtDELAY, f.delayText);
  if (!f.delayLabel.isEmpty()) controls_.labDELAY->setText(f.delayLabel);
  controls_.labPROGRINFO->setText(f.summary);
}

}  // namespace programmes
