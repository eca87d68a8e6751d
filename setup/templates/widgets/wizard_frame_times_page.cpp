/*
 * Builds the page that lists the frames of a PNG sequence and edits how long the selected one is
 * shown, and redraws it from the state held by WizardFrameTimes. The constructor creates the
 * controls, lets lay_out_times() place those of the right-hand column, and connects them last. A
 * time can be typed, or stepped with the arrows, which repeat through a shared timer. refresh()
 * rewrites the list and times, while refresh_mode() separately picks which of two NEXT buttons is
 * shown. Frames count from 1 in the step and from 0 in the list.
 */
#include "setup/templates/widgets/wizard_frame_times_page.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/auto_repeat.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_chosen_header.h"
#include "setup/templates/widgets/wizard_page_kit.h"

namespace templates {

using forms::make_arrow_button;
using forms::make_button;
using forms::make_display;
using forms::make_label;

// Only `controls` and `kit` are kept and must outlive the page; `chosen` is used just here, to
// build its header 1, the second of three counted from 0.
FrameTimesPage::FrameTimesPage(FrameTimesPageControls& controls, WizardChosenControls& chosen, WizardPageKit& kit)
    : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kFrameTimes);
  auto* column = new QVBoxLayout(frame);
  column->addLayout(add_chosen_header(chosen, frame, 1, "labEDIT4_CHOOSEN"));
  controls_.lstPNG_SEQ = new QListWidget(frame);
  controls_.lstPNG_SEQ->setObjectName(QStringLiteral("lstPNG_SEQ"));
  // With a fixed-width font, text at the same position in each line stands in one column.
  controls_.lstPNG_SEQ->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  controls_.txtPNG_SEQ_TIME = new QLineEdit(frame);
  controls_.txtPNG_SEQ_TIME->setObjectName(QStringLiteral("txtPNG_SEQ_TIME"));
  controls_.txtPNG_SEQ_TIME->setMaximumWidth(90);
  controls_.cmdPNG_SEQ_TIME_UP = make_arrow_button(frame, "cmdPNG_SEQ_TIME_UP", Qt::UpArrow);
  controls_.cmdPNG_SEQ_TIME_DN = make_arrow_button(frame, "cmdPNG_SEQ_TIME_DN", Qt::DownArrow);
  controls_.txtPNG_SEQ_ALLTIME = make_display(frame, "txtPNG_SEQ_ALLTIME");
  controls_.txtPNG_SEQ_ALLTIME->setMaximumWidth(90);
  controls_.cmdFPS = make_button(frame, "cmdFPS", QStringLiteral("Set overall duration or FPS"));
  controls_.cmdEDIT_THIS_FRAME = make_button(frame, "cmdEDIT_THIS_FRAME", QStringLiteral("Edit this frame"));
  // The timer comes first because the repeater is given its pointer. One repeater serves both
  // arrows, which connect_controls() attaches.
  controls_.Timer_autorepeat = new QTimer(kit.window());
  controls_.Timer_autorepeat->setObjectName(QStringLiteral("Timer_autorepeat"));
  controls_.arrowRepeat = new forms::AutoRepeat(kit.window(), controls_.Timer_autorepeat);

  auto* body = new QHBoxLayout;
  body->addWidget(controls_.lstPNG_SEQ, 3);
  body->addSpacing(16);
  // lay_out_times() places controls through their pointers, so all those it uses must have been
  // created above. The list gets 3 parts of the width and this column 2.
  body->addLayout(lay_out_times(frame), 2);
  column->addLayout(body, 1);

  controls_.cmdBACK_EDIT4 =
      make_button(frame, "cmdBACK_EDIT4", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  // Both forms of the NEXT button are put in the footer; refresh_mode() leaves one visible.
  controls_.cmdNEXT_EDIT4_ADD =
      make_button(frame, "cmdNEXT_EDIT4_ADD", QStringLiteral("ADD THIS FILE>"), QStringLiteral("Next step"));
  controls_.cmdNEXT_EDIT4_EDIT =
      make_button(frame, "cmdNEXT_EDIT4_EDIT", QStringLiteral("SAVE THE CHANGES>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 4,
                      {controls_.cmdBACK_EDIT4, controls_.cmdNEXT_EDIT4_ADD, controls_.cmdNEXT_EDIT4_EDIT});
  connect_controls();
}

// The selected frame's time with its arrows and editor, and the overall
// duration with the frame-rate dialog, in a column.
QGridLayout* FrameTimesPage::lay_out_times(QWidget* frame) {
  // Created without a parent: the caller adds it to another layout, which takes ownership.
  auto* grid = new QGridLayout;
  grid->addWidget(make_label(frame, "labPNG_SEQ_TIME", QStringLiteral("Selected frame is shown for (seconds):")), 0, 0,
                  1, 2);
  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(0);
  arrows->addWidget(controls_.cmdPNG_SEQ_TIME_UP);
  arrows->addWidget(controls_.cmdPNG_SEQ_TIME_DN);
  grid->addWidget(controls_.txtPNG_SEQ_TIME, 1, 0);
  grid->addLayout(arrows, 1, 1, Qt::AlignLeft);
  grid->addWidget(controls_.cmdEDIT_THIS_FRAME, 2, 0, 1, 2, Qt::AlignLeft);
  // Row 3 holds nothing and serves as a 16 pixel gap between the frame's time and the overall
  // duration.
  grid->setRowMinimumHeight(3, 16);
  grid->addWidget(make_label(frame, "labPNG_SEQ_ALLTIME", QStringLiteral("Overall animation duration (seconds):")), 4,
                  0, 1, 2);
  grid->addWidget(controls_.txtPNG_SEQ_ALLTIME, 5, 0);
  grid->addWidget(controls_.cmdFPS, 6, 0, 1, 2, Qt::AlignLeft);
  // The empty last row takes the spare height, so the rows above stay together at the top.
  grid->setRowStretch(7, 1);
  return grid;
}

void FrameTimesPage::connect_controls() {
  WizardFrameTimes& step = kit_.wizard().frame_times();
  kit_.wire(controls_.cmdBACK_EDIT4, step, &WizardFrameTimes::cmdBACK_EDIT4_Click);
  kit_.wire(controls_.cmdNEXT_EDIT4_ADD, step, &WizardFrameTimes::cmdNEXT_EDIT4_ADD_Click);
  kit_.wire(controls_.cmdNEXT_EDIT4_EDIT, step, &WizardFrameTimes::cmdNEXT_EDIT4_EDIT_Click);
  kit_.wire(controls_.cmdFPS, step, &WizardFrameTimes::cmdFPS_Click);
  kit_.wire(controls_.cmdEDIT_THIS_FRAME, step, &WizardFrameTimes::cmdEDIT_THIS_FRAME_Click);
  QObject::connect(controls_.lstPNG_SEQ, &QListWidget::itemClicked, kit_.window(),
                   [this, &step](QListWidgetItem* item) {
                     // The row is worked out before the step runs, and only the number is passed
                     // on, because refresh() may clear the list and delete the item. Row 0 becomes
                     // frame 1.
                     const int index = controls_.lstPNG_SEQ->row(item) + 1;
                     kit_.handle([&step, index] { step.lstPNG_SEQ_Click(index); });
                   });
  // Each keystroke is passed on unchecked and without kit_.handle(); validation waits until
  // editing ends.
  QObject::connect(controls_.txtPNG_SEQ_TIME, &QLineEdit::textEdited, kit_.window(),
                   [&step](const QString& text) { step.txtPNG_SEQ_TIME_Change(text); });
  // Fires on Enter or when the box loses focus. The text is copied before kit_.handle() starts,
  // and is passed again ahead of validation so that the step checks what the box held at that
  // moment.
  QObject::connect(controls_.txtPNG_SEQ_TIME, &QLineEdit::editingFinished, kit_.window(), [this, &step] {
    const QString text = controls_.txtPNG_SEQ_TIME->text();
    kit_.handle([&step, text] {
      step.txtPNG_SEQ_TIME_Change(text);
      step.txtPNG_SEQ_TIME_Validate();
    });
  });
  // Direction 1 is the up arrow and 2 the down arrow. The value is captured by copy, as the loop
  // variable is gone when the arrow is pressed.
  for (const int direction : {1, 2}) {
    controls_.arrowRepeat->attach(direction == 1 ? controls_.cmdPNG_SEQ_TIME_UP : controls_.cmdPNG_SEQ_TIME_DN,
                                  [this, &step, direction] {
                                    kit_.handle([&step, direction] { step.cmd_png_seq_time_step(direction); });
                                  });
  }
}

// Fills the list first and the times after it, all from one state of the step.
void FrameTimesPage::refresh() {
  const FrameTimesStep& f = kit_.wizard().frame_times().shown();
  {
    const QSignalBlocker blocker(controls_.lstPNG_SEQ);
    // With the same number of frames the lines are rewritten in place, which keeps the items and
    // the scroll position while a time is being stepped. Only a different count, such as 12 lines
    // after 10, rebuilds the list.
    if (controls_.lstPNG_SEQ->count() != f.lines.size()) {
      controls_.lstPNG_SEQ->clear();
      controls_.lstPNG_SEQ->addItems(f.lines);
    } else {
      for (int i = 0; i < f.lines.size(); ++i) controls_.lstPNG_SEQ->item(i)->setText(f.lines[i]);
    }
    // Needed after a rebuild, which loses the current row. A `selected` of 0 gives -1, meaning no
    // current row.
    controls_.lstPNG_SEQ->setCurrentRow(f.selected - 1);
  }
  // setText() emits neither textEdited nor editingFinished, so this needs no blocker to avoid
  // calling the step.
  controls_.txtPNG_SEQ_TIME->setText(f.time);
  controls_.txtPNG_SEQ_TIME->setEnabled(f.timeEnabled);
  controls_.txtPNG_SEQ_ALLTIME->setText(f.allTime);
}

// The two buttons take opposite values of one condition, so exactly one is offered: adding the
// file, or saving changes to an existing sequence.
void FrameTimesPage::refresh_mode() {
  controls_.cmdNEXT_EDIT4_ADD->setVisible(kit_.wizard().adding_sequence());
  controls_.cmdNEXT_EDIT4_EDIT->setVisible(!kit_.wizard().adding_sequence());
}

}  // namespace templates
