/*
 * Shows frame rate and duration as two linked values over an FpsDuration model that the window
 * holds. A confirmed text goes into the model, is validated there, and show_values then writes the
 * model's texts back. The arrows take the same way back after each step, driven by the shared
 * AutoRepeat. OK, Cancel, Escape and the close box all end in finish, and the caller reads the
 * outcome from the model after exec(), not from the dialog code.
 */
#include "setup/templates/widgets/frm_fps_duration.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/auto_repeat.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/widgets/language_widgets.h"

namespace templates {

using forms::make_arrow_button;
using forms::make_edit;
using forms::make_label;

namespace {

QLabel* value(QWidget* parent, const char* name) {
  QLabel* l = make_label(parent, name);
  l->setWordWrap(false);
  return l;
}

}  // namespace

frmFPS_DURATION::frmFPS_DURATION(QWidget* parent, const workspace::StateOwner& owner, int frameCount,
                                 const common::LongList& frameTimes)
    : QDialog(parent), dialog_(owner, frameCount, frameTimes) {
  setObjectName(QStringLiteral("frmFPS_DURATION"));
  setWindowTitle(QStringLiteral("Animation duration and FPS"));
  setModal(true);
  setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

  txtFPS =
      make_edit(this, "txtFPS", QStringLiteral("Enter the rate of exposition of the frames. It may not exceed 30."));
  txtDURATION = make_edit(this, "txtDURATION", QStringLiteral("Animation duration, in seconds, in the form MM:SS.ss"));
  txtMODE = value(this, "txtMODE");
  txtFRAMES = value(this, "txtFRAMES");
  txtMINFPS = value(this, "txtMINFPS");
  txtMAXFPS = value(this, "txtMAXFPS");
  txtMINDUR = value(this, "txtMINDUR");
  txtMAXDUR = value(this, "txtMAXDUR");
  cmdPNG_FPS_UP = make_arrow_button(this, "cmdPNG_FPS_UP", Qt::UpArrow);
  cmdPNG_FPS_DN = make_arrow_button(this, "cmdPNG_FPS_DN", Qt::DownArrow);
  cmdPNG_SEQ_TIME_UP = make_arrow_button(this, "cmdPNG_SEQ_TIME_UP", Qt::UpArrow);
  cmdPNG_SEQ_TIME_DN = make_arrow_button(this, "cmdPNG_SEQ_TIME_DN", Qt::DownArrow);
  cmdOK = new QPushButton(QStringLiteral("OK"), this);
  cmdOK->setObjectName(QStringLiteral("cmdOK"));
  // Neither button is a default or auto-default one, so Enter in a text box confirms the value
  // typed there and does not close the dialog.
  cmdOK->setAutoDefault(false);
  cmdCANCEL = new QPushButton(QStringLiteral("Cancel"), this);
  cmdCANCEL->setObjectName(QStringLiteral("cmdCANCEL"));
  cmdCANCEL->setAutoDefault(false);
  Timer_autorepeat = new QTimer(this);
  Timer_autorepeat->setObjectName(QStringLiteral("Timer_autorepeat"));
  arrowRepeat = new forms::AutoRepeat(this, Timer_autorepeat);

  auto* grid = new QGridLayout;
  int row = 0;
  // Adds one grid row: the label in column 0, the field in column 1 and, if given, the two arrows
  // stacked in column 2. Only `up` is tested, so a row must pass both arrows or none. The captured
  // `row` moves on with each call, so the order of the calls is the order on screen.
  const auto line = [&](const char* name, const QString& text, QWidget* field, QWidget* up = nullptr,
                        QWidget* down = nullptr) {
    QLabel* l = make_label(this, name, text);
    l->setWordWrap(false);
    grid->addWidget(l, row, 0);
    grid->addWidget(field, row, 1);
    if (up != nullptr) {
      auto* arrows = new QVBoxLayout;
      arrows->setSpacing(0);
      arrows->addWidget(up);
      arrows->addWidget(down);
      grid->addLayout(arrows, row, 2);
    }
    ++row;
  };
  line("labFPS", QStringLiteral("Frames per second (FPS):"), txtFPS, cmdPNG_FPS_UP, cmdPNG_FPS_DN);
  line("labDURATION", QStringLiteral("Overall duration (MM:SS.ss):"), txtDURATION, cmdPNG_SEQ_TIME_UP,
       cmdPNG_SEQ_TIME_DN);
  line("labMODE", QStringLiteral("Video FPS:"), txtMODE);
  line("labFRAMES", QStringLiteral("Total frames:"), txtFRAMES);
  line("labMINFPS", QStringLiteral("Minimum FPS:"), txtMINFPS);
  line("labMAXFPS", QStringLiteral("Maximum FPS:"), txtMAXFPS);
  line("labMINDUR", QStringLiteral("Minimum duration:"), txtMINDUR);
  line("labMAXDUR", QStringLiteral("Maximum duration:"), txtMAXDUR);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(cmdOK);
  buttons->addWidget(cmdCANCEL);
  auto* column = new QVBoxLayout(this);
  column->addWidget(make_label(this, "labEXPLAIN",
                               QStringLiteral("The duration versus FPS will be calculated based on the selected video "
                                              "mode, and the number of frames in the sequence")));
  column->addLayout(grid);
  column->addLayout(buttons);

  // editingFinished comes on Enter or when the box loses the focus, so half-typed values are not
  // validated. setText does not emit it, which lets show_values write to the same box without
  // starting another round.
  connect(txtFPS, &QLineEdit::editingFinished, this, [this] {
    dialog_.txtFPS = txtFPS->text();
    dialog_.txtFPS_Validate();
    show_values();
  });
  connect(txtDURATION, &QLineEdit::editingFinished, this, [this] {
    dialog_.txtDURATION = txtDURATION->text();
    dialog_.txtDURATION_Validate();
    show_values();
  });
  arrow(cmdPNG_FPS_UP, kFpsUp);
  arrow(cmdPNG_FPS_DN, kFpsDown);
  arrow(cmdPNG_SEQ_TIME_UP, kDurationUp);
  arrow(cmdPNG_SEQ_TIME_DN, kDurationDown);
  connect(cmdOK, &QPushButton::clicked, this, [this] { finish(&FpsDuration::cmdOK_Click); });
  connect(cmdCANCEL, &QPushButton::clicked, this, [this] { finish(&FpsDuration::cmdCANCEL_Click); });

  workspace::translate_form(owner.state().language, this);
  // The model must be loaded before show_values, which copies its texts into the widgets.
  dialog_.Form_Load();
  show_values();
}

// Writes every text back, not just the edited one, because a new rate can change the duration and
// the other way round. It also replaces what was typed with the model's form of it.
void frmFPS_DURATION::show_values() {
  txtFPS->setText(dialog_.txtFPS);
  txtDURATION->setText(dialog_.txtDURATION);
  txtMODE->setText(dialog_.txtMODE);
  txtFRAMES->setText(dialog_.txtFRAMES);
  txtMINFPS->setText(dialog_.txtMINFPS);
  txtMAXFPS->setText(dialog_.txtMAXFPS);
  txtMINDUR->setText(dialog_.txtMINDUR);
  txtMAXDUR->setText(dialog_.txtMAXDUR);
}

void frmFPS_DURATION::arrow(QToolButton* b, int direction) {
  // A value typed and not yet confirmed counts before the first step.
  connect(b, &QToolButton::pressed, this, [this] {
    // Both boxes are taken over, whichever arrow is pressed, because show_values rewrites both
    // after the step and would otherwise drop a typed text.
    dialog_.txtFPS = txtFPS->text();
    dialog_.txtDURATION = txtDURATION->text();
  });
  // Attached after the connection above: Qt calls slots in the order they were connected, so a
  // step made on the same press already finds the typed texts in the model.
  arrowRepeat->attach(b, [this, direction] {
    dialog_.step(direction);
    show_values();
  });
}

// The repeat is stopped first, so no later tick can step the model once the handler has settled
// the result. The window is done with Accepted after Cancel as well; which button it was shows
// only in the model's result().
void frmFPS_DURATION::finish(void (FpsDuration::*handler)()) {
  arrowRepeat->stop();
  (dialog_.*handler)();
  QDialog::done(QDialog::Accepted);
}

// Does not call QDialog::reject: finish closes the window through done(), so the cancel handler
// runs once on this way too.
void frmFPS_DURATION::reject() { finish(&FpsDuration::cmdCANCEL_Click); }

// The dialog lives on the stack, so its result is returned by value before the window is
// destroyed. An empty optional, not the return code of exec(), means Cancel.
std::optional<FpsDurationResult> open_fps_duration(QWidget* parent, const workspace::StateOwner& owner, int frameCount,
                                                   const common::LongList& frameTimes) {
  frmFPS_DURATION dialog(parent, owner, frameCount, frameTimes);
  dialog.exec();
  return dialog.dialog().result();
}

}  // namespace templates
