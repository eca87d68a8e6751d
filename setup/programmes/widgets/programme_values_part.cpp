/*
 * Lays out the value panel of the programme editor, ties its controls to editor handlers and
 * writes the editor's form back into them. The constructor builds three groups of rows inside one
 * frame and stores the widgets in the caller's controls struct, which this part holds by
 * reference. Operator input goes through FormRun to the editor; the result comes back through
 * refresh(), which takes its values from the form and decides nothing itself. The controls must
 * exist before they are connected or refreshed, as both dereference the stored pointers.
 */
#include "setup/programmes/widgets/programme_values_part.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/widgets/programme_controls.h"
#include "setup/programmes/widgets/programme_run.h"

namespace programmes {

using forms::make_button;
using forms::make_check;
using forms::make_label;
using forms::set_tooltip;

ProgrammeValuesPart::ProgrammeValuesPart(ProgrammeValuesControls& c, QWidget* window, FormRun& run) : controls_(c) {
  // The width is derived from the left edge: 7380 + (kWindowWidth - 7500) ends the frame at
  // kWindowWidth - 120, so a change to the left edge needs the same change in the width to keep
  // that margin.
  c.framePROGPARAM1 = forms::make_frame(window, "framePROGPARAM1", QStringLiteral("Position, transparency, animation"),
                                        7380, 4530, kWindowWidth - 7500, 4530);
  QWidget* f = c.framePROGPARAM1;
  build_position(f);
  build_movement(f);
  build_repetition(f);
  // Comes last because it passes on the pointers that the three build methods have just stored;
  // earlier they would still be null.
  connect_handlers(window, run);
}

// Coordinates are relative to the frame `f`. An arrow pair starts 10 to the right of its box, as
// in 720 + 700 + 10 = 1430, and the down arrow sits 165 below the up arrow. These arrows are not
// stored, because refresh() never enables, disables or hides them on their own.
void ProgrammeValuesPart::build_position(QWidget* f) {
  make_label(f, "labLEFT", QStringLiteral("Left"), 120, 360, 600, 240);
  controls_.txtLEFT = make_box(f, "txtLEFT", 5, 720, 315, 700);
  set_tooltip(controls_.txtLEFT, QStringLiteral("Position of leftmost border of your image."));
  arrow(f, "cmdLEFT_UP", true, 1430, 315, kLeftUp);
  arrow(f, "cmdLEFT_DN", false, 1430, 480, kLeftDown);
  controls_.cmdZERO_X = make_button(f, "cmdZERO_X", QStringLiteral("0"), 1740, 315, 330, 315);
  set_tooltip(controls_.cmdZERO_X, QStringLiteral("Reset position to 0 (left corner of the screen)"));
  make_label(f, "labTOP", QStringLiteral("Top"), 2160, 360, 500, 240);
  controls_.txtTOP = make_box(f, "txtTOP", 5, 2640, 315, 700);
  set_tooltip(controls_.txtTOP, QStringLiteral("Position of upper border of your image."));
  arrow(f, "cmdTOP_UP", true, 3350, 315, kTopUp);
  arrow(f, "cmdTOP_DN", false, 3350, 480, kTopDown);
  controls_.cmdZERO_Y = make_button(f, "cmdZERO_Y", QStringLiteral("0"), 3660, 315, 330, 315);
  set_tooltip(controls_.cmdZERO_Y, QStringLiteral("Reset position to 0 (top corner of the screen)"));

  QLabel* transp = make_label(f, "labTRANSP", QStringLiteral("Transparency (%)"), 120, 1080, 1800, 240);
  set_tooltip(transp, QStringLiteral("0 means opaque; 100 means completely transparent."));
  controls_.txtTRANSP = make_box(f, "txtTRANSP", 3, 1980, 1035, 500);
  arrow(f, "cmdTRANSP_UP", true, 2490, 1035, kTranspUp);
  arrow(f, "cmdTRANSP_DN", false, 2490, 1200, kTranspDown);
  controls_.cmdFULL_TRANSP = make_button(f, "cmdFULL_TRANSP", QStringLiteral("100"), 2860, 1035, 540, 315);
  set_tooltip(controls_.cmdFULL_TRANSP, QStringLiteral("Make completely transparent."));
  controls_.cmdZERO_TRANSP = make_button(f, "cmdZERO_TRANSP", QStringLiteral("0"), 3460, 1035, 540, 315);
  set_tooltip(controls_.cmdZERO_TRANSP, QStringLiteral("Make opaque (not transparent)."));
}

// The duration arrows are stored, unlike those of the position rows, because refresh() enables and
// disables them together with the duration box. The dependent rows are indented to 360, against
// 120 for the tick box that governs them.
void ProgrammeValuesPart::build_movement(QWidget* f) {
  make_label(f, "labMOVEMENT", QStringLiteral("Movement"), 120, 1500, 3000, 240);
  controls_.chkMOVE = make_check(f, "chkMOVE", QStringLiteral("Move from the previous image"), 120, 1740, 5100, 285);
  set_tooltip(controls_.chkMOVE,
              QStringLiteral("This image will smoothly change its position and transparency from the "
                             "previous image in programme to this one."));
  make_label(f, "labDURATION", QStringLiteral("Movement duration (seconds)"), 360, 2085, 2700, 240);
  controls_.txtMOVEDUR = make_box(f, "txtMOVEDUR", 8, 3120, 2040, 700);
  controls_.cmdDUR_UP = arrow(f, "cmdDUR_UP", true, 3830, 2040, kDurUp);
  controls_.cmdDUR_DN = arrow(f, "cmdDUR_DN", false, 3830, 2205, kDurDown);
  controls_.chkNOANIMMOVE =
      make_check(f, "chkNOANIMMOVE", QStringLiteral("No animation while moving (for animated only)"), 360, 2400, 4860,
                 285);
  set_tooltip(controls_.chkNOANIMMOVE,
              QStringLiteral("Turn this on to show only first frame of the image while it is moving."));
}

// The controls of the repetition row are stored so that refresh() can swap the count, its label
// and its arrows for a message.
void ProgrammeValuesPart::build_repetition(QWidget* f) {
  make_label(f, "labREPEATDELAY", QStringLiteral("Repeat and delay"), 120, 2820, 3000, 240);
  controls_.chkREPEAT =
      make_check(f, "chkREPEAT", QStringLiteral("Repeat playing this image (for animated only)"), 120, 3060, 5100, 285);
  set_tooltip(controls_.chkREPEAT, QStringLiteral("Animated image will repeat its animation (at its final position)."));
  controls_.labREPETITION = make_label(f, "labREPETITION", QStringLiteral("Repetition count"), 360, 3405, 2000, 240);
  controls_.txtREPEAT = make_box(f, "txtREPEAT", 5, 3120, 3360, 700);
  controls_.cmdREPT_UP = arrow(f, "cmdREPT_UP", true, 3830, 3360, kReptUp);
  controls_.cmdREPT_DN = arrow(f, "cmdREPT_DN", false, 3830, 3525, kReptDown);
  // This message and the next one occupy the same place as labREPETITION, at 360, 3405. The form's
  // repeatOn, noRepeatOffShown and noRepeatStaticShown must therefore not be set together, or the
  // texts are drawn over each other.
  controls_.labNOREPT_OFF =
      make_label(f, "labNOREPT_OFF", QStringLiteral("This animated image will be played once"), 360, 3405, 4860, 240);
  controls_.labNOREPT_STATIC =
      make_label(f, "labNOREPT_STATIC", QStringLiteral("Static images can't repeat"), 360, 3405, 4860, 240);
  controls_.chkNOANIM = make_check(f, "chkNOANIM", QStringLiteral("Suppress animation at position (for animated only)"),
                                   120, 3780, 5100, 285);
  set_tooltip(controls_.chkNOANIM,
              QStringLiteral("Check this to show only first frame of the image when it is in its final "
                             "position."));
}

// The window serves as the context object of the connections, so Qt drops them when the window is
// destroyed. The arrow buttons are not connected here; each gets its own constant when it is
// built.
void ProgrammeValuesPart::connect_handlers(QWidget* window, FormRun& run) {
  run.clicks(window, {
                         {controls_.cmdFULL_TRANSP, &ProgrammeEditor::cmdFULL_TRANSP_Click},
                         {controls_.cmdZERO_TRANSP, &ProgrammeEditor::cmdZERO_TRANSP_Click},
                         {controls_.cmdZERO_X, &ProgrammeEditor::cmdZERO_X_Click},
                         {controls_.cmdZERO_Y, &ProgrammeEditor::cmdZERO_Y_Click},
                     });
  // Each call pairs a box with the form field that receives its text and the validator that runs
  // straight afterwards. The field and the validator must belong to the same box, since the
  // validator gets no argument and has to find the typed text in the form.
  run.validated(window, controls_.txtTRANSP, &EditorForm::transpText, &ProgrammeEditor::txtTRANSP_Validate);
  run.validated(window, controls_.txtMOVEDUR, &EditorForm::moveDurText, &ProgrammeEditor::txtMOVEDUR_Validate);
  run.validated(window, controls_.txtREPEAT, &EditorForm::repeatText, &ProgrammeEditor::txtREPEAT_Validate);
  run.validated(window, controls_.txtLEFT, &EditorForm::leftText, &ProgrammeEditor::txtLEFT_Validate);
  run.validated(window, controls_.txtTOP, &EditorForm::topText, &ProgrammeEditor::txtTOP_Validate);
  run.ticks(window, {
                        {controls_.chkMOVE, &ProgrammeEditor::chkMOVE_Click},
                        {controls_.chkREPEAT, &ProgrammeEditor::chkREPEAT_Click},
                        {controls_.chkNOANIM, &ProgrammeEditor::chkNOANIM_Click},
                        {controls_.chkNOANIMMOVE, &ProgrammeEditor::chkNOANIMMOVE_Click},
                    });
}

// Copies the form into the controls, including those in a hidden frame, so they are up to date
// when the frame is shown again. The tick boxes can be set here without running their handlers,
// which listen to clicked.
void ProgrammeValuesPart::refresh(const EditorForm& f) {
  controls_.framePROGPARAM1->setVisible(f.paramFrameShown);
  show_text(controls_.txtTRANSP, f.transpText);
  show_text(controls_.txtMOVEDUR, f.moveDurText);
  show_text(controls_.txtREPEAT, f.repeatText);
  show_text(controls_.txtLEFT, f.leftText);
  show_text(controls_.txtTOP, f.topText);
  controls_.chkMOVE->setChecked(f.moveOn);
  // The casts give the braced list a single element type; with mixed pointer types the loop's list
  // could not be deduced. Without movement these controls stay visible but disabled.
  for (QWidget* w : {static_cast<QWidget*>(controls_.txtMOVEDUR), static_cast<QWidget*>(controls_.cmdDUR_UP),
                     static_cast<QWidget*>(controls_.cmdDUR_DN), static_cast<QWidget*>(controls_.chkNOANIMMOVE)}) {
    w->setEnabled(f.moveOn);
  }
  controls_.chkREPEAT->setChecked(f.repeatOn);
  // The tick and the enabled state are separate form values, so a box can be ticked and locked at
  // once.
  controls_.chkREPEAT->setEnabled(f.repeatEnabled);
  // The repetition controls are hidden rather than disabled, which frees their place for one of
  // the two messages below.
  for (QWidget* w : {static_cast<QWidget*>(controls_.txtREPEAT), static_cast<QWidget*>(controls_.cmdREPT_UP),
                     static_cast<QWidget*>(controls_.cmdREPT_DN), static_cast<QWidget*>(controls_.labREPETITION)}) {
    w->setVisible(f.repeatOn);
  }
  controls_.labNOREPT_OFF->setVisible(f.noRepeatOffShown);
  controls_.labNOREPT_STATIC->setVisible(f.noRepeatStaticShown);
  controls_.chkNOANIM->setChecked(f.noAnimOn);
  controls_.chkNOANIMMOVE->setChecked(f.noAnimMoveOn);
  controls_.chkNOANIM->setVisible(f.animChecksShown);
  // Visibility is independent of the enabling above: with moveOn set and animChecksShown clear,
  // this box is enabled yet hidden.
  controls_.chkNOANIMMOVE->setVisible(f.animChecksShown);
}

}  // namespace programmes
