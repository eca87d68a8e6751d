// The main window's controls at their fixed places (form units).

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QIcon>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include "setup/forms/widgets/auto_repeat.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/mainwindow/main_timers.h"
#include "setup/mainwindow/widgets/frm_main.h"
#include "setup/mainwindow/widgets/mode_pictures.h"
#include "setup/mainwindow/work_modes.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/workspace/languages.h"

namespace mainwindow {

using forms::ClickLabel;
using forms::kTwipsPerPixel;
using forms::make_button;
using forms::make_check;
using forms::make_click_label;
using forms::make_frame;
using forms::make_label;
using forms::place;
using forms::set_background;
using forms::set_bold;

namespace {

// The window's inner size and the height of the mode band above the frames.
constexpr int kFormWidth = 17700;
constexpr int kFormHeight = 11760;
// The mode frames get the height the band leaves, 11760 - 1080 = 10680 units, and positions inside
// a frame count from below the band.
constexpr int kBandHeight = 1080;

// A frame without caption or border, for use as a page or a container. The parent owns it, so
// callers keep a bare pointer and never delete it.
QFrame* plain_frame(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  place(f, left, top, width, height);
  return f;
}

// Read-only stops the operator's typing only: the text can still be selected and copied, and the
// program can still set it.
QPlainTextEdit* read_only_text(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* t = new QPlainTextEdit(parent);
  t->setObjectName(QString::fromLatin1(name));
  t->setReadOnly(true);
  place(t, left, top, width, height);
  return t;
}

}  // namespace

// The order of the steps matters. The stack has to exist before the three frame builders, which
// add their pages to it, and connect_handlers comes last, when the controls and timers have been
// made and their pointers are no longer null. Nothing is loaded or started here.
frmMAIN::frmMAIN(workspace::StateOwner& owner, MainWindowOwner& main, workspace::RenderService& render, QWidget* parent)
    : QWidget(parent), owner_(owner), main_(main), renderService_(render) {
  setObjectName(QStringLiteral("frmMAIN"));
  setWindowTitle(QStringLiteral("Tolsey ZEB Setup"));
  // The size is fixed because the controls stand at fixed places and no layout would move them if
  // the window grew.
  setFixedSize(kFormWidth / kTwipsPerPixel, kFormHeight / kTwipsPerPixel);

  build_mode_buttons();
  stackMODES = new QStackedWidget(this);
  stackMODES->setObjectName(QStringLiteral("stackMODES"));
  place(stackMODES, 0, kBandHeight, kFormWidth, kFormHeight - kBandHeight);
  build_overlays_frame();
  build_scheduling_frame();
  build_setup_frame();
  build_timers();
  connect_handlers();
}

void frmMAIN::build_mode_buttons() {
  // Each mode takes 3480 units. For the second, the button starts at 3660 and its label at 4560;
  // the label ends at 6960, which leaves 180 before the third button at 7140.
  const int lefts[3] = {180, 3660, 7140};
  // The addresses of the members, so that the loop can fill them. Both arrays have to stand in the
  // order of kModeControls, or a member would point to another mode's button or label.
  ClickLabel** buttons[3] = {&btnSELECT, &btnBATCH, &btnSETUP};
  ClickLabel** labels[3] = {&labSELECT, &labBATCH, &labSETUP};
  for (int i = 0; i < 3; ++i) {
    const ModeControls& m = kModeControls[i];
    ClickLabel* button = make_click_label(this, m.button, QString(), lefts[i], 150, 780, 780);
    button->setAlignment(Qt::AlignCenter);
    button->setPixmap(mode_picture(m.mode, 44));
    button->setFrameShape(QFrame::Panel);
    button->setFrameShadow(QFrame::Raised);
    button->setToolTip(QString::fromUtf8(m.tooltip));
    ClickLabel* label = make_click_label(this, m.label, QString::fromUtf8(m.caption), lefts[i] + 900, 150, 2400, 780);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setToolTip(QString::fromUtf8(m.tooltip));
    label->setBuddy(button);  // "&&" in a caption shows as one "&"
    set_bold(label, 14);
    *buttons[i] = button;
    *labels[i] = label;
  }
  auto* rule = new QFrame(this);
  rule->setFrameShape(QFrame::HLine);
  rule->setFrameShadow(QFrame::Sunken);
  // The line lies at 1020 to 1050, between the lower edge of the buttons (150 + 780 = 930) and the
  // start of the frames at 1080.
  place(rule, 0, kBandHeight - 60, kFormWidth, 30);
}

void frmMAIN::build_overlays_frame() {
  frameSELECT = plain_frame(stackMODES, "frameSELECT", 0, 0, kFormWidth, kFormHeight - kBandHeight);
  // A stacked widget makes the first page added to it the current one, so this frame is in front
  // until another page is chosen.
  stackMODES->addWidget(frameSELECT);

  labMYOVERLAYS = make_label(frameSELECT, "labMYOVERLAYS", QStringLiteral("My Overlays:"), 180, 120, 3000, 330);
  set_bold(labMYOVERLAYS, 10);
  // cmdADD_ITEM and cmdADD_ITEM_TEMPL (the new-overlay part's), TreeView1,
  // txtLISTINFO and labANALYSING (the tree part's), frameITEMSET (the fields
  // part's), framePROPERTIES (the tree part's), framePLAY (the devices
  // part's) and frameLOAD (the load part's) go here. The parts hide their
  // frames until the workspace tree opens an overlay.
}

void frmMAIN::build_scheduling_frame() {
  frameBATCH = plain_frame(stackMODES, "frameBATCH", 0, 0, kFormWidth, kFormHeight - kBandHeight);
  stackMODES->addWidget(frameBATCH);
  // The panels' place ends at 13920 and the clock column starts at 14040. The column ends at
  // 17520, 180 short of the window's edge, so a wider place would run under the clock.
  placeSCHEDULING = plain_frame(frameBATCH, "placeSCHEDULING", 0, 0, 13920, kFormHeight - kBandHeight);

  labCURRTIME1 = make_label(frameBATCH, "labCURRTIME1", QStringLiteral("-"), 14040, 180, 3480, 420);
  labCURRTIME2 = make_label(frameBATCH, "labCURRTIME2", QStringLiteral("-"), 14040, 600, 3480, 360);
  labCURRTIME3 = make_label(frameBATCH, "labCURRTIME3", QStringLiteral("-"), 14040, 960, 3480, 660);
  // The three labels stand directly below each other (180 + 420 = 600, 600 + 360 = 960), so making
  // one higher means moving those under it.
  for (QLabel* l : {labCURRTIME1, labCURRTIME2, labCURRTIME3}) l->setAlignment(Qt::AlignRight | Qt::AlignTop);
  set_bold(labCURRTIME1, 12);
  set_bold(labCURRTIME3, 22);
}

void frmMAIN::build_setup_frame() {
  frameSETUP = plain_frame(stackMODES, "frameSETUP", 0, 0, kFormWidth, kFormHeight - kBandHeight);
  stackMODES->addWidget(frameSETUP);

  // The four groups of this column are stacked with 120 units between them: this one ends at 2040
  // and the next starts at 2160, and so on down to the language group, which ends at 9060. If one
  // gets higher, those below it have to move. Controls inside a group are placed from the group's
  // own corner.
  frameSETUP_MACHINES =
      make_frame(frameSETUP, "frameSETUP_MACHINES", QStringLiteral("Machines and data"), 180, 0, 6120, 2040);
  cmdMANAG_MACH =
      make_button(frameSETUP_MACHINES, "cmdMANAG_MACH", QStringLiteral("Manage Machines..."), 240, 420, 3900, 480);
  cmdMANAG_MACH->setToolTip(
      QStringLiteral("Manage (create, duplicate, rename, delete, etc) Machines available for your setup."));
  // cmdEXPORT_IMPORT (the packages part's) goes here.

  frameSETUP_CONTROL =
      make_frame(frameSETUP, "frameSETUP_CONTROL", QStringLiteral("External control"), 180, 2160, 6120, 2460);
  // chkCONTROL_ENABLE, cmdSETUP_EXT_CONTROL and txtCONTOL_STATE (the control
  // part's) go here.

  frameSETUP_IMPORT =
      make_frame(frameSETUP, "frameSETUP_IMPORT", QStringLiteral("Automatic import"), 180, 4740, 6120, 2280);
  // Created empty, as this builder only makes the controls and does not read the import's state.
  txtIMPORT_AUTO_STATE = make_label(frameSETUP_IMPORT, "txtIMPORT_AUTO_STATE", QString(), 240, 420, 5640, 300);
  chkIMPORT_AUTO_ENABLE = make_check(frameSETUP_IMPORT, "chkIMPORT_AUTO_ENABLE",
                                     QStringLiteral("Enable import automation"), 240, 840, 5640, 300);
  chkIMPORT_AUTO_ENABLE->setToolTip(QStringLiteral(
      "The application will poll a ZEB file, and automatically import it to update the data at your workspace."));
  // cmdIMPORT_AUTO (the packages part's) goes here.

  frameSETUP_LANGUAGE =
      make_frame(frameSETUP, "frameSETUP_LANGUAGE", QStringLiteral("Language"), 180, 7140, 6120, 1920);
  // The list has no entries yet. It must be filled before a language can be chosen or shown as
  // current.
  comboLANG = new QComboBox(frameSETUP_LANGUAGE);
  comboLANG->setObjectName(QStringLiteral("comboLANG"));
  place(comboLANG, 240, 420, 3900, 390);
  comboLANG->setToolTip(QString::fromLatin1(workspace::kLanguageComboTooltip));
  // Shares the combo's row: it starts 120 after the combo's end at 4140 and ends at 5880, in line
  // with the right edge of the notice below.
  cmdTONGUE = make_button(frameSETUP_LANGUAGE, "cmdTONGUE", QStringLiteral("tongue!"), 4260, 420, 1620, 390);
  labLANG_RESTART = make_label(frameSETUP_LANGUAGE, "labLANG_RESTART",
                               QString::fromLatin1(workspace::kLanguageRestartNotice), 240, 900, 5640, 720);
  // Called from here and not from the constructor, because the About panel is a child of
  // frameSETUP, which has to exist first.
  build_about_frame();
}

void frmMAIN::build_about_frame() {
  // Stands right of the group column, which ends at 6300, and reaches to 17520, the same right
  // margin of 180 as the column has on the left.
  frameABOUT_BACK = plain_frame(frameSETUP, "frameABOUT_BACK", 6480, 90, 11040, 10470);
  frameABOUT_BACK->setFrameShape(QFrame::StyledPanel);
  set_background(frameABOUT_BACK, 0xFFFFFF);
  imgBRAND1 = make_click_label(frameABOUT_BACK, "imgBRAND1", QString(), 240, 240, 3000, 1500);
  imgBRAND1->setAlignment(Qt::AlignCenter);
  imgBRAND1->setToolTip(QStringLiteral("Folders and settings of this installation"));
  txtABOUT = make_label(frameABOUT_BACK, "txtABOUT", QString(), 3480, 240, 7320, 420);
  set_bold(txtABOUT, 14);
  labWARNING = make_label(frameABOUT_BACK, "labWARNING", QString(), 3480, 720, 7320, 1140);
  labURL = make_click_label(frameABOUT_BACK, "labURL", QString(), 3480, 1920, 7320, 300);
  // Only the style makes this look like a link; the click itself comes from ClickLabel and is
  // handled by labURL_Click.
  labURL->setStyleSheet(QStringLiteral("color: rgb(0, 70, 160); text-decoration: underline;"));
  labGENERAL = make_label(frameABOUT_BACK, "labGENERAL", QStringLiteral("Information"), 240, 2340, 10560, 300);
  set_bold(labGENERAL);
  // This box ends at 6240, before the next caption at 6420; the licence box ends at 10260, inside
  // the panel's height of 10470.
  txtINFOTEXT = read_only_text(frameABOUT_BACK, "txtINFOTEXT", 240, 2640, 10560, 3600);
  labEULA = make_label(frameABOUT_BACK, "labEULA", QStringLiteral("License agreement"), 240, 6420, 10560, 300);
  set_bold(labEULA);
  txtEULA = read_only_text(frameABOUT_BACK, "txtEULA", 240, 6720, 10560, 3540);
}

void frmMAIN::build_timers() {
  // Entry i is paired with row i of kMainTimers, which gives its name and interval, so the two
  // orders have to agree. A row added there without an address here leaves a null entry, and the
  // loop would write through it.
  QTimer** timers[kMainTimerCount] = {&Timer_time,          &timer_CONTROL,   &timer_CONTROL_GO, &timer_ONLINE,
                                      &timerSCHEDULE,       &Timer_PARALLEL,  &Timer_PARALLEL2,  &Timer_PARALLEL3,
                                      &Timer_PARALLEL_PLAN, &Timer_autorepeat};
  for (int i = 0; i < kMainTimerCount; ++i) {
    auto* t = new QTimer(this);
    t->setObjectName(QString::fromLatin1(kMainTimers[i].name));
    // Setting the interval does not start a timer, so all of them are still stopped when the
    // constructor ends.
    t->setInterval(kMainTimers[i].intervalMs);
    *timers[i] = t;
  }
  // timer_CONTROL_GO fires once per request.
  timer_CONTROL_GO->setSingleShot(true);
  // Has to follow the loop, which is what gives Timer_autorepeat its value.
  arrowRepeat = new forms::AutoRepeat(this, Timer_autorepeat);
  arrowRepeat->setObjectName(QStringLiteral("mainAutoRepeat"));
}

}  // namespace mainwindow
