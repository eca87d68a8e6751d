#include "setup/programmes/widgets/frm_programme.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

#include "common/pathnames.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/programmes/widgets/frm_manage_programs.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "setup/workspace/viewer_launch.h"
#include "setup/forms/widgets/auto_repeat.h"
#include "setup/workspace/widgets/language_widgets.h"
#include "setup/workspace/owner.h"

namespace programmes {

using mainwindow::make_button;
using mainwindow::make_check;
using mainwindow::make_frame;
using mainwindow::make_label;
using mainwindow::make_text_box;
using mainwindow::named;
using mainwindow::set_tooltip;

namespace {

int px(int twips) { return qRound(twips / double(mainwindow::kTwipsPerPixel)); }
QRect px_rect(const QRect& r) { return QRect(px(r.left()), px(r.top()), px(r.width()), px(r.height())); }
int twips(int pixels) { return pixels * mainwindow::kTwipsPerPixel; }

// The window's width (form units): room for the longest captions of the
// entry's panel at the program's font.
constexpr int kWindowWidth = 12960;

// A text box of the entry's height.
QLineEdit* make_box(QWidget* parent, const char* name, int maxLength, int left, int top, int width) {
  return make_text_box(parent, name, QString(), maxLength, left, top, width, 315);
}

QComboBox* makeList(QWidget* parent, const char* name, int left, int top, int width) {
  return named(new QComboBox(parent), name, left, top, width, 315);
}

// The circle of the movement's start.
class CircleShape : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::yellow, 2));
    p.drawEllipse(rect().adjusted(1, 1, -1, -1));
  }
};

// The line from the movement's start to the image; lies over the frame.
class LineShape : public QWidget {
 public:
  explicit LineShape(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }
  QPoint from, to;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::yellow, 1));
    p.drawLine(from, to);
  }
};

QString colour_sheet(uint32_t rgb) {
  return QStringLiteral("background-color: #%1; border: 1px solid #404040;").arg(rgb, 6, 16, QLatin1Char('0'));
}

}  // namespace

frmPROGRAMME::frmPROGRAMME(QWidget* parent, workspace::StateOwner& owner)
    : QDialog(parent), owner_(owner), editor_(owner) {
  setObjectName(QStringLiteral("frmPROGRAMME"));
  setWindowTitle(QStringLiteral("Program editor"));
  setModal(true);
  build();
  connectHandlers();
  workspace::translate_form(owner_.state().language, this);
  run([this] { editor_.load(); });
}

frmPROGRAMME::~frmPROGRAMME() = default;

void frmPROGRAMME::build() {
  setFixedSize(px(kWindowWidth), px(10680));
  build_programmes();
  build_frame_sets();
  build_entries();
  build_layout();
  build_values();
  build_information();
  build_commands();
  Timer_autorepeat = new QTimer(this);
  Timer_autorepeat->setObjectName(QStringLiteral("Timer_autorepeat"));
  repeat_ = std::make_unique<workspace::AutoRepeat>(this, Timer_autorepeat);
  // The arrows take no focus, so a text typed into their box is not yet
  // validated when one is pressed: the step starts from what the box shows.
  const auto take_typed = [this](int code) {
    const std::pair<QLineEdit*, QString EditorForm::*> boxes[] = {
        {txtTRANSP, &EditorForm::transpText},         {txtMOVEDUR, &EditorForm::moveDurText},
        {txtREPEAT, &EditorForm::repeatText},         {txtDELAY, &EditorForm::delayText},
        {txtREPEAT_PROGRAM, &EditorForm::repeatProgramText}, {txtLEFT, &EditorForm::leftText},
        {txtTOP, &EditorForm::topText}};
    if (code < kTranspUp || code > kTopDown) return;
    const auto& [box, text] = boxes[(code - 1) / 2];
    if (!box->isModified()) return;
    box->setModified(false);
    editor_.input().*text = box->text();
  };
  for (QPushButton* b : findChildren<QPushButton*>()) {
    if (b->property("repeatCode").isValid()) {
      const int code = b->property("repeatCode").toInt();
      repeat_->attach(b, [this, code, take_typed] {
        if (!writing_) take_typed(code);
        run([this, code] { editor_.autorepeat_step(code); });
      });
    }
  }
}

QPushButton* frmPROGRAMME::arrow(QWidget* parent, const char* name, bool up, int left, int top, int code) {
  QPushButton* b = make_button(parent, name, up ? QStringLiteral("\u25B2") : QStringLiteral("\u25BC"), left, top, 255,
                               150);
  b->setFocusPolicy(Qt::NoFocus);
  b->setStyleSheet(QStringLiteral("font-size: 6pt; padding: 0px;"));
  b->setProperty("repeatCode", code);
  return b;
}

void frmPROGRAMME::build_programmes() {
  QLabel* head = make_label(this, "labPROGRAMS", QStringLiteral("Programs for this overlay:"), 120, 120, 3400, 240);
  set_tooltip(head, QStringLiteral("An overlay may have more than one playback programs."));
  mainwindow::set_bold(head);
  lstPROGRAMS = makeList(this, "lstPROGRAMS", 120, 375, 2300);
  cmdMANAGE_PROGRAMS = make_button(this, "cmdMANAGE_PROGRAMS", QStringLiteral("Manage"), 2520, 360, 1000, 345);
  set_tooltip(cmdMANAGE_PROGRAMS, QStringLiteral("Add, rename, duplicate, remove programs."));
  chkLIMIT_PROGRAM = make_check(this, "chkLIMIT_PROGRAM", QStringLiteral("Limit repetitions"), 120, 780, 1800, 285);
  set_tooltip(chkLIMIT_PROGRAM, QStringLiteral("Without limit, program will repeat indefinitely. When limited, after "
                                               "the repetitions, next program will be run."));
  // The count takes the place of the "indefinitely" line when limited.
  labREPEAT_PROGRAM = make_label(this, "labREPEAT_PROGRAM", QStringLiteral("Repetition count"), 360, 1110, 1800, 240);
  txtREPEAT_PROGRAM = make_box(this, "txtREPEAT_PROGRAM", 3, 2760, 1065, 450);
  cmdREPEAT_PROGRAM_UP = arrow(this, "cmdREPEAT_PROGRAM_UP", true, 3260, 1065, kProgRepeatUp);
  cmdREPEAT_PROGRAM_DN = arrow(this, "cmdREPEAT_PROGRAM_DN", false, 3260, 1230, kProgRepeatDown);
  labREPEAT_PROGRAM_UNLIMITED = make_label(this, "labREPEAT_PROGRAM_UNLIMITED",
                                           QStringLiteral("Program will repeat indefinetely"), 360, 1095, 2880, 240);
}

void frmPROGRAMME::build_frame_sets() {
  QLabel* head = make_label(this, "labAVAILABLEIMAGES", QStringLiteral("Image files available in the template:"), 120,
                            1440, 3400, 240);
  set_tooltip(head, QStringLiteral("To manage image files, go to Templates Wizard, and edit the template."));
  lstFILES = named(new QListWidget(this), "lstFILES", 120, 1680, 3400, 1260);
  set_tooltip(lstFILES, QStringLiteral("Click to pre-view a graphical file."));

  labPREVIEW = make_label(this, "labPREVIEW", QStringLiteral("Preview image:"), kPreviewBoxLeft, kPreviewBoxTop - 270,
                          2000, 240);
  pictPREVIEW = make_label(this, "pictPREVIEW", QString(), kPreviewBoxLeft, kPreviewBoxTop, kPreviewBoxWidth,
                           kPreviewBoxHeight);
  pictPREVIEW->setScaledContents(true);
  labPICTUREERROR = make_label(this, "labPICTUREERROR", QString(), kPreviewBoxLeft, kPreviewBoxTop + 600,
                               kPreviewBoxWidth, 1200);
  labPICTUREERROR->setWordWrap(true);
  labPICTUREERROR->setAlignment(Qt::AlignCenter);
  labPARAM = make_label(this, "labPARAM", QString(), kPreviewBoxLeft, kPreviewBoxTop + kPreviewBoxHeight + 60, 1700,
                        240);
  labIMGINFO = make_label(this, "labIMGINFO", QString(), kPreviewBoxLeft, kPreviewBoxTop + kPreviewBoxHeight + 300,
                          2300, 480);
  cmdFULLVIEW = make_button(this, "cmdFULLVIEW", QStringLiteral("Full view"),
                            kPreviewBoxLeft + kPreviewBoxWidth - 1100, kPreviewBoxTop + kPreviewBoxHeight + 60, 1100,
                            345);
  set_tooltip(cmdFULLVIEW, QStringLiteral("View larger image, or print it"));
}

void frmPROGRAMME::build_entries() {
  frameEDITPROG = make_frame(this, "frameEDITPROG", QString(), 120, 3060, 3400, 6000);
  QWidget* f = frameEDITPROG;
  make_label(f, "labPROGR", QStringLiteral("Program edit:"), 120, 120, 3000, 240);
  lstPROGR = named(new QListWidget(f), "lstPROGR", 120, 360, 1400, 3000);
  // A long entry ("<not found>" and its file) wraps in the narrow list
  // instead of being cut; the rows' bands keep its lines together.
  lstPROGR->setWordWrap(true);
  lstPROGR->setAlternatingRowColors(true);
  lstPROGR->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lstPROGR->setResizeMode(QListView::Adjust);
  cmdADDIMAGE = make_button(f, "cmdADDIMAGE", QStringLiteral("Append this image to programme"), 120, 3420, 3160, 345);
  set_tooltip(cmdADDIMAGE, QStringLiteral("Image from the list above will append to the end of programme."));
  cmdREPLACE = make_button(f, "cmdREPLACE", QStringLiteral("Replace selected"), 1600, 360, 1680, 345);
  set_tooltip(cmdREPLACE, QStringLiteral("Image from the list above will replace the image selected in the program."));
  cmdDUP = make_button(f, "cmdDUP", QStringLiteral("Duplicate"), 1600, 765, 1680, 345);
  cmdINSBLANK = make_button(f, "cmdINSBLANK", QStringLiteral("Insert blank"), 1600, 1170, 1680, 345);
  set_tooltip(cmdINSBLANK, QStringLiteral("To switch off any overlaid image for some time"));
  cmdUP = make_button(f, "cmdUP", QStringLiteral("Up"), 1600, 1695, 1680, 345);
  set_tooltip(cmdUP, QStringLiteral("Make more recent in programme"));
  cmdDOWN = make_button(f, "cmdDOWN", QStringLiteral("Down"), 1600, 2100, 1680, 345);
  set_tooltip(cmdDOWN, QStringLiteral("Make later in programme"));
  cmdREMOVE = make_button(f, "cmdREMOVE", QStringLiteral("Remove"), 1600, 3015, 1680, 345);
  set_tooltip(cmdREMOVE, QStringLiteral("This programme entry is not needed anymore."));
  // The delay's caption on a line of its own: it reads "Show blank for"
  // for a blank entry.
  labDELAY = make_label(f, "labDELAY", workspace::MSG(owner_.state().messages, workspace::msg::kDelayAfterPlaybackSeconds), 120, 3840, 3160, 240);
  set_tooltip(labDELAY, QStringLiteral("Stay at this position additional time, showing the first frame of the image "
                                       "(or nothing for blank)."));
  txtDELAY = make_box(f, "txtDELAY", 8, 120, 4110, 700);
  arrow(f, "cmdDELAY_UP", true, 830, 4110, kDelayUp);
  arrow(f, "cmdDELAY_DN", false, 830, 4275, kDelayDown);
  labPROGRINFO = make_label(f, "labPROGRINFO", QString(), 120, 4560, 3160, 1200);
  labPROGRINFO->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  labPROGRINFO->setStyleSheet(QStringLiteral("color: #000080;"));
}

void frmPROGRAMME::build_values() {
  framePROGPARAM1 = make_frame(this, "framePROGPARAM1", QStringLiteral("Position, transparency, animation"), 7380, 4530,
                               kWindowWidth - 7500, 4530);
  QWidget* f = framePROGPARAM1;
  make_label(f, "labLEFT", QStringLiteral("Left"), 120, 360, 600, 240);
  txtLEFT = make_box(f, "txtLEFT", 5, 720, 315, 700);
  set_tooltip(txtLEFT, QStringLiteral("Position of leftmost border of your image."));
  arrow(f, "cmdLEFT_UP", true, 1430, 315, kLeftUp);
  arrow(f, "cmdLEFT_DN", false, 1430, 480, kLeftDown);
  cmdZERO_X = make_button(f, "cmdZERO_X", QStringLiteral("0"), 1740, 315, 330, 315);
  set_tooltip(cmdZERO_X, QStringLiteral("Reset position to 0 (left corner of the screen)"));
  make_label(f, "labTOP", QStringLiteral("Top"), 2160, 360, 500, 240);
  txtTOP = make_box(f, "txtTOP", 5, 2640, 315, 700);
  set_tooltip(txtTOP, QStringLiteral("Position of upper border of your image."));
  arrow(f, "cmdTOP_UP", true, 3350, 315, kTopUp);
  arrow(f, "cmdTOP_DN", false, 3350, 480, kTopDown);
  cmdZERO_Y = make_button(f, "cmdZERO_Y", QStringLiteral("0"), 3660, 315, 330, 315);
  set_tooltip(cmdZERO_Y, QStringLiteral("Reset position to 0 (top corner of the screen)"));

  QLabel* transp = make_label(f, "labTRANSP", QStringLiteral("Transparency (%)"), 120, 1080, 1800, 240);
  set_tooltip(transp, QStringLiteral("0 means opaque; 100 means completely transparent."));
  txtTRANSP = make_box(f, "txtTRANSP", 3, 1980, 1035, 500);
  arrow(f, "cmdTRANSP_UP", true, 2490, 1035, kTranspUp);
  arrow(f, "cmdTRANSP_DN", false, 2490, 1200, kTranspDown);
  cmdFULL_TRANSP = make_button(f, "cmdFULL_TRANSP", QStringLiteral("100"), 2860, 1035, 540, 315);
  set_tooltip(cmdFULL_TRANSP, QStringLiteral("Make completely transparent."));
  cmdZERO_TRANSP = make_button(f, "cmdZERO_TRANSP", QStringLiteral("0"), 3460, 1035, 540, 315);
  set_tooltip(cmdZERO_TRANSP, QStringLiteral("Make opaque (not transparent)."));

  make_label(f, "labMOVEMENT", QStringLiteral("Movement"), 120, 1500, 3000, 240);
  chkMOVE = make_check(f, "chkMOVE", QStringLiteral("Move from the previous image"), 120, 1740, 5100, 285);
  set_tooltip(chkMOVE, QStringLiteral("This image will smoothly change its position and transparency from the "
                                      "previous image in programme to this one."));
  make_label(f, "labDURATION", QStringLiteral("Movement duration (seconds)"), 360, 2085, 2700, 240);
  txtMOVEDUR = make_box(f, "txtMOVEDUR", 8, 3120, 2040, 700);
  cmdDUR_UP = arrow(f, "cmdDUR_UP", true, 3830, 2040, kDurUp);
  cmdDUR_DN = arrow(f, "cmdDUR_DN", false, 3830, 2205, kDurDown);
  chkNOANIMMOVE = make_check(f, "chkNOANIMMOVE", QStringLiteral("No animation while moving (for animated only)"), 360,
                             2400, 4860, 285);
  set_tooltip(chkNOANIMMOVE, QStringLiteral("Turn this on to show only first frame of the image while it is moving."));

  make_label(f, "labREPEATDELAY", QStringLiteral("Repeat and delay"), 120, 2820, 3000, 240);
  chkREPEAT = make_check(f, "chkREPEAT", QStringLiteral("Repeat playing this image (for animated only)"), 120, 3060,
                         5100, 285);
  set_tooltip(chkREPEAT, QStringLiteral("Animated image will repeat its animation (at its final position)."));
  labREPETITION = make_label(f, "labREPETITION", QStringLiteral("Repetition count"), 360, 3405, 2000, 240);
  txtREPEAT = make_box(f, "txtREPEAT", 5, 3120, 3360, 700);
  cmdREPT_UP = arrow(f, "cmdREPT_UP", true, 3830, 3360, kReptUp);
  cmdREPT_DN = arrow(f, "cmdREPT_DN", false, 3830, 3525, kReptDown);
  labNOREPT_OFF = make_label(f, "labNOREPT_OFF", QStringLiteral("This animated image will be played once"), 360, 3405,
                             4860, 240);
  labNOREPT_STATIC = make_label(f, "labNOREPT_STATIC", QStringLiteral("Static images can't repeat"), 360, 3405, 4860,
                                240);
  chkNOANIM = make_check(f, "chkNOANIM", QStringLiteral("Suppress animation at position (for animated only)"), 120,
                         3780, 5100, 285);
  set_tooltip(chkNOANIM, QStringLiteral("Check this to show only first frame of the image when it is in its final "
                                        "position."));
}

void frmPROGRAMME::build_layout() {
  framePREVPROJECT = make_frame(this, "framePREVPROJECT", QString(), 3720, 120, kWindowWidth - 3840, 4290);
  QWidget* f = framePREVPROJECT;
  // The target screen above its drawing, the lists wide enough for the
  // longest screen name.
  make_label(f, "labPREVIEWSCREEN_RESOLUTION", QStringLiteral("Target screen resolution:"), 120, 300, 2280, 240);
  listRESOLUTION = makeList(f, "listRESOLUTION", kScreenBoxLeft + 420, 255, 3600);
  make_label(f, "labPREVIEWSCREEN_REFRESH", QStringLiteral("Refresh rate (Hz):"), 120, 735, 2280, 240);
  listFRAMERATE = makeList(f, "listFRAMERATE", kScreenBoxLeft + 420, 690, 1800);
  boxPREVIEWSCREEN =
      named(new QFrame(f), "boxPREVIEWSCREEN", kScreenBoxLeft, kScreenBoxTop, kScreenBoxWidth, kScreenBoxHeight);
  boxPREVIEWSCREEN->setStyleSheet(colour_sheet(kScreenBoxColour));
  labPREVIEWIMAGE = make_label(f, "labPREVIEWIMAGE", QString(), 0, 0, 0, 0);
  labPREVIEWIMAGE->setAlignment(Qt::AlignCenter);
  labPREVIEWIMAGE->setCursor(Qt::SizeAllCursor);
  labPREVIEWIMAGE->installEventFilter(this);
  circleMOVE = new CircleShape(f);
  circleMOVE->setObjectName(QStringLiteral("circleMOVE"));
  circleMOVE->setAttribute(Qt::WA_TransparentForMouseEvents);
  lineMOVE = new LineShape(f);
  lineMOVE->setObjectName(QStringLiteral("lineMOVE"));
  lineMOVE->setGeometry(f->rect());
  labPREVIEWIMAGE->hide();
  circleMOVE->hide();
  lineMOVE->hide();
}

void frmPROGRAMME::build_information() {
  const int left = 3720;
  const int top = 8820;
  const auto pair = [&](const char* name, const QString& caption, const char* value, int x, int y) {
    information_ << make_label(this, name, caption, left + x, top + y, 1500, 240);
    QLabel* v = make_label(this, value, QStringLiteral("0:00:00,00"), left + x + 1500, top + y, 1200, 240);
    information_ << v;
    return v;
  };
  labPROG_TOP = make_label(this, "labPROG_TOP", QStringLiteral("Program information:"), left, top - 270, 3000, 240);
  mainwindow::set_bold(labPROG_TOP);
  information_ << labPROG_TOP;
  txtPROG_DURATION = pair("labPROG_DURATION", QStringLiteral("duration:"), "txtPROG_DURATION", 0, 0);
  txtPROG_REPEAT_DURATION =
      pair("labPROG_REPEAT_DURATION", QStringLiteral("after repetitions:"), "txtPROG_REPEAT_DURATION", 0, 270);
  labPROG_INDEFINITELY = make_label(this, "labPROG_INDEFINITELY", QStringLiteral("repeats indefinetely"), left,
                                    top + 270, 2700, 240);
  information_ << labPROG_INDEFINITELY;
  labPROG_CHAIN_TOP = make_label(this, "labPROG_CHAIN_TOP", QStringLiteral("Chain infortmation:"), left + 3780,
                                 top - 270, 3000, 240);
  mainwindow::set_bold(labPROG_CHAIN_TOP);
  information_ << labPROG_CHAIN_TOP;
  txtPROG_CHAIN_START = pair("labPROG_CHAIN_START", QStringLiteral("chain start:"), "txtPROG_CHAIN_START", 3780, 0);
  txtPROG_CHAIN_END = pair("labPROG_CHAIN_END", QStringLiteral("chain end:"), "txtPROG_CHAIN_END", 3780, 270);
  txtPROG_CHAIN_DURATION =
      pair("labPROG_CHAIN_DURATION", QStringLiteral("chain duration:"), "txtPROG_CHAIN_DURATION", 3780, 540);
  labPROG_CHAIN_NOLIMIT = make_label(this, "labPROG_CHAIN_NOLIMIT", QStringLiteral("chain duration not limited"),
                                     left + 3780, top + 540, 2700, 240);
  information_ << labPROG_CHAIN_NOLIMIT;
  txtPROG_CHAIN_THIS_START =
      pair("labPROG_CHAIN_THIS_START", QStringLiteral("this prog. start:"), "txtPROG_CHAIN_THIS_START", 3780, 810);
}

void frmPROGRAMME::build_commands() {
  const int top = 10020;
  cmdRESTOREPROG = make_button(this, "cmdRESTOREPROG", QStringLiteral("Restore from template"), 120, top, 2100, 420);
  set_tooltip(cmdRESTOREPROG,
              QStringLiteral("Got entangled with changes? Restore the original programme from the template."));
  cmdUNDO = make_button(this, "cmdUNDO", QStringLiteral("Undo changes"), 2340, top, 1500, 420);
  set_tooltip(cmdUNDO, QStringLiteral("Undo to the last saved programme."));
  const int right = kWindowWidth - 11760;  // the buttons keep to the right edge
  imgUPDATE_PROG = make_label(this, "imgUPDATE_PROG", QStringLiteral("\u270E"), right + 6120, top + 30, 360, 360);
  imgUPDATE_PROG->setStyleSheet(QStringLiteral("color: #C00000; font-size: 14pt;"));
  set_tooltip(imgUPDATE_PROG, QStringLiteral("Something changed. Click to save."));
  cmdSAVEPROGR = make_button(this, "cmdSAVEPROGR", QStringLiteral("&Save"), right + 6540, top, 1400, 420);
  set_tooltip(cmdSAVEPROGR, QStringLiteral("After any changes, make sure your programme is safe."));
  cmdSAVEPROGR_EXIT = make_button(this, "cmdSAVEPROGR_EXIT", QStringLiteral("Save && E&xit"), right + 8040, top, 1700, 420);
  set_tooltip(cmdSAVEPROGR_EXIT, QStringLiteral("Done with programme, accept the changes."));
  cmdEXIT = make_button(this, "cmdEXIT", QStringLiteral("Cancel"), right + 9840, top, 1800, 420);
  set_tooltip(cmdEXIT, QStringLiteral("Omit any changes since last Save."));
  // The buttons' pictures: a click on one is the button's.
  const auto icon = [](QPushButton* on, const char* name, const QString& glyph, const char* colour, const QString& tip) {
    QLabel* l = make_label(on, name, glyph, 45, 60, 300, 300);
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(QLatin1String(colour)));
    set_tooltip(l, tip);
  };
  icon(cmdSAVEPROGR_EXIT, "imgSAVE_EXIT", QStringLiteral("\u2714"), "#007000",
       QStringLiteral("Click to accept changes and exit the editor."));
  icon(cmdEXIT, "imgNOSAVE_EXIT", QStringLiteral("\u2718"), "#C00000", QStringLiteral("Omit changes."));
}

void frmPROGRAMME::run(const std::function<void()>& handler) {
  if (writing_) return;
  handler();
  refresh();
}

void frmPROGRAMME::validated(QLineEdit* box, QString EditorForm::*text, void (ProgrammeEditor::*validate)()) {
  connect(box, &QLineEdit::editingFinished, this, [this, box, text, validate] {
    if (writing_ || !box->isModified()) return;
    box->setModified(false);
    run([this, box, text, validate] {
      editor_.input().*text = box->text();
      (editor_.*validate)();
    });
  });
}

void frmPROGRAMME::connectHandlers() {
  connect(lstPROGRAMS, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { run([this, i] { editor_.lstPROGRAMS_Click(i); }); });
  connect(chkLIMIT_PROGRAM, &QCheckBox::clicked, this,
          [this](bool on) { run([this, on] { editor_.chkLIMIT_PROGRAM_Click(on); }); });
  connect(cmdMANAGE_PROGRAMS, &QPushButton::clicked, this, [this] { cmdMANAGE_PROGRAMS_Click(); });
  // A click previews the frame set, and so does a line chosen by the keys.
  connect(lstFILES, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* item) { run([this, item] { editor_.lstFILES_Click(lstFILES->row(item)); }); });
  connect(lstFILES, &QListWidget::currentRowChanged, this,
          [this](int row) { run([this, row] { editor_.lstFILES_Click(row); }); });
  connect(cmdFULLVIEW, &QPushButton::clicked, this, [this] { cmdFULLVIEW_Click(); });
  connect(lstPROGR, &QListWidget::currentRowChanged, this,
          [this](int row) { run([this, row] { editor_.lstPROGR_Click(row); }); });
  const std::vector<std::pair<QPushButton*, void (ProgrammeEditor::*)()>> commands = {
      {cmdADDIMAGE, &ProgrammeEditor::cmdADDIMAGE_Click},     {cmdREPLACE, &ProgrammeEditor::cmdREPLACE_Click},
      {cmdDUP, &ProgrammeEditor::cmdDUP_Click},               {cmdINSBLANK, &ProgrammeEditor::cmdINSBLANK_Click},
      {cmdUP, &ProgrammeEditor::cmdUP_Click},                 {cmdDOWN, &ProgrammeEditor::cmdDOWN_Click},
      {cmdREMOVE, &ProgrammeEditor::cmdREMOVE_Click},         {cmdFULL_TRANSP, &ProgrammeEditor::cmdFULL_TRANSP_Click},
      {cmdZERO_TRANSP, &ProgrammeEditor::cmdZERO_TRANSP_Click}, {cmdZERO_X, &ProgrammeEditor::cmdZERO_X_Click},
      {cmdZERO_Y, &ProgrammeEditor::cmdZERO_Y_Click},         {cmdSAVEPROGR, &ProgrammeEditor::cmdSAVEPROGR_Click},
      {cmdRESTOREPROG, &ProgrammeEditor::cmdRESTOREPROG_Click}, {cmdUNDO, &ProgrammeEditor::cmdUNDO_Click},
  };
  for (const auto& [button, handler] : commands) {
    connect(button, &QPushButton::clicked, this, [this, h = handler] { run([this, h] { (editor_.*h)(); }); });
  }
  connect(cmdSAVEPROGR_EXIT, &QPushButton::clicked, this, [this] {
    run([this] { editor_.cmdSAVEPROGR_Click(); });
    reject();
  });
  connect(cmdEXIT, &QPushButton::clicked, this, [this] { reject(); });
  validated(txtREPEAT_PROGRAM, &EditorForm::repeatProgramText, &ProgrammeEditor::txtREPEAT_PROGRAM_Validate);
  validated(txtDELAY, &EditorForm::delayText, &ProgrammeEditor::txtDELAY_Validate);
  validated(txtTRANSP, &EditorForm::transpText, &ProgrammeEditor::txtTRANSP_Validate);
  validated(txtMOVEDUR, &EditorForm::moveDurText, &ProgrammeEditor::txtMOVEDUR_Validate);
  validated(txtREPEAT, &EditorForm::repeatText, &ProgrammeEditor::txtREPEAT_Validate);
  validated(txtLEFT, &EditorForm::leftText, &ProgrammeEditor::txtLEFT_Validate);
  validated(txtTOP, &EditorForm::topText, &ProgrammeEditor::txtTOP_Validate);
  const std::vector<std::pair<QCheckBox*, void (ProgrammeEditor::*)(bool)>> checks = {
      {chkMOVE, &ProgrammeEditor::chkMOVE_Click},
      {chkREPEAT, &ProgrammeEditor::chkREPEAT_Click},
      {chkNOANIM, &ProgrammeEditor::chkNOANIM_Click},
      {chkNOANIMMOVE, &ProgrammeEditor::chkNOANIMMOVE_Click},
  };
  for (const auto& [box, handler] : checks) {
    connect(box, &QCheckBox::clicked, this, [this, h = handler](bool on) { run([this, h, on] { (editor_.*h)(on); }); });
  }
  connect(listRESOLUTION, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { run([this, i] { editor_.listRESOLUTION_Click(i); }); });
  connect(listFRAMERATE, QOverload<int>::of(&QComboBox::activated), this,
          [this](int i) { run([this, i] { editor_.listFRAMERATE_Click(i); }); });
}

void frmPROGRAMME::cmdMANAGE_PROGRAMS_Click() {
  {
    frmMANAGE_PROGRAMS dialog(this, owner_);
    dialog.exec();
  }
  run([this] { editor_.show_programme(); });
}

void frmPROGRAMME::cmdFULLVIEW_Click() {
  // The window keeps working while the viewer runs; one viewer at a time.
  if (viewing_) return;
  const QString file = editor_.full_view_file();
  if (file.isEmpty()) return;
  viewing_ = true;
  workspace::show_in_viewer(owner_.env(), common::ShortPath(file), owner_.state().overlay.OverlayFolder);
  viewing_ = false;
}

void frmPROGRAMME::reject() {
  if (closing_) return;
  closing_ = true;
  const bool may = editor_.may_close();
  closing_ = false;
  if (may) QDialog::reject();
}

bool frmPROGRAMME::eventFilter(QObject* watched, QEvent* event) {
  if (watched != labPREVIEWIMAGE) return QDialog::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      grab_ = static_cast<QMouseEvent*>(event)->pos();
      return true;
    case QEvent::MouseMove: {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->buttons() == Qt::LeftButton && !writing_) {
        labPREVIEWIMAGE->move(labPREVIEWIMAGE->pos() + mouse->pos() - grab_);
      }
      return true;
    }
    case QEvent::MouseButtonRelease: {
      const QPoint at = labPREVIEWIMAGE->pos();
      run([this, at] { editor_.image_dropped(QPoint(twips(at.x()), twips(at.y()))); });
      return true;
    }
    default:
      return QDialog::eventFilter(watched, event);
  }
}

void frmPROGRAMME::refresh() {
  writing_ = true;
  const EditorForm& f = editor_.form();
  const auto set_list = [](QComboBox* list, const QStringList& lines, int index) {
    const QSignalBlocker block(list);
    list->clear();
    list->addItems(lines);
    list->setCurrentIndex(index);
  };
  const auto setText = [](QLineEdit* box, const QString& text) {
    if (box->text() != text) box->setText(text);
    box->setModified(false);
  };
  cmdRESTOREPROG->setVisible(f.restoreShown);
  listRESOLUTION->setEnabled(f.screenListsEnabled);
  listFRAMERATE->setEnabled(f.screenListsEnabled);
  set_list(listRESOLUTION, f.resolutionLines, f.resolutionIndex);
  set_list(listFRAMERATE, f.rateLines, f.rateIndex);
  set_list(lstPROGRAMS, f.programmeLines, f.programmeIndex);

  chkLIMIT_PROGRAM->setChecked(f.limitTicked);
  for (QWidget* w : {static_cast<QWidget*>(txtREPEAT_PROGRAM), static_cast<QWidget*>(labREPEAT_PROGRAM)}) {
    w->setVisible(f.limitTicked);
  }
  cmdREPEAT_PROGRAM_UP->setEnabled(f.limitTicked);
  cmdREPEAT_PROGRAM_DN->setEnabled(f.limitTicked);
  labREPEAT_PROGRAM_UNLIMITED->setVisible(!f.limitTicked);
  setText(txtREPEAT_PROGRAM, f.repeatProgramText);

  {
    const QSignalBlocker a(lstFILES);
    const QSignalBlocker b(lstPROGR);
    const auto lines = [](QListWidget* list) {
      QStringList out;
      for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
      return out;
    };
    if (lines(lstFILES) != f.fileLines) {
      lstFILES->clear();
      lstFILES->addItems(f.fileLines);
    }
    lstFILES->setCurrentRow(f.fileIndex);
    if (lines(lstPROGR) != f.entryLines) {
      lstPROGR->clear();
      lstPROGR->addItems(f.entryLines);
    }
    lstPROGR->setCurrentRow(f.entryIndex);
  }

  framePROGPARAM1->setVisible(f.paramFrameShown);
  setText(txtDELAY, f.delayText);
  setText(txtTRANSP, f.transpText);
  setText(txtMOVEDUR, f.moveDurText);
  setText(txtREPEAT, f.repeatText);
  setText(txtLEFT, f.leftText);
  setText(txtTOP, f.topText);
  chkMOVE->setChecked(f.moveOn);
  for (QWidget* w : {static_cast<QWidget*>(txtMOVEDUR), static_cast<QWidget*>(cmdDUR_UP),
                     static_cast<QWidget*>(cmdDUR_DN), static_cast<QWidget*>(chkNOANIMMOVE)}) {
    w->setEnabled(f.moveOn);
  }
  chkREPEAT->setChecked(f.repeatOn);
  chkREPEAT->setEnabled(f.repeatEnabled);
  for (QWidget* w : {static_cast<QWidget*>(txtREPEAT), static_cast<QWidget*>(cmdREPT_UP),
                     static_cast<QWidget*>(cmdREPT_DN), static_cast<QWidget*>(labREPETITION)}) {
    w->setVisible(f.repeatOn);
  }
  labNOREPT_OFF->setVisible(f.noRepeatOffShown);
  labNOREPT_STATIC->setVisible(f.noRepeatStaticShown);
  chkNOANIM->setChecked(f.noAnimOn);
  chkNOANIMMOVE->setChecked(f.noAnimMoveOn);
  chkNOANIM->setVisible(f.animChecksShown);
  chkNOANIMMOVE->setVisible(f.animChecksShown);
  if (!f.delayLabel.isEmpty()) labDELAY->setText(f.delayLabel);
  labPROGRINFO->setText(f.summary);

  const FramePreview& p = f.preview;
  labPREVIEW->setVisible(p.shown);
  labPARAM->setText(p.size);
  labIMGINFO->setText(p.shown ? p.info : QString());
  labPICTUREERROR->setText(QString(p.error).replace(QLatin1Char('|'), QLatin1Char('\n')));
  labPICTUREERROR->setVisible(!p.error.isEmpty());
  cmdFULLVIEW->setVisible(p.fullView);
  cmdFULLVIEW->setEnabled(p.fullView);
  if (p.picture.isEmpty()) {
    pictPREVIEW->clear();
  } else {
    pictPREVIEW->setPixmap(QPixmap(p.picture));
  }
  pictPREVIEW->setGeometry(px_rect(p.picture.isEmpty() ? QRect(kPreviewBoxLeft, kPreviewBoxTop, kPreviewBoxWidth,
                                                              kPreviewBoxHeight)
                                                      : p.pictureRect));
  imgUPDATE_PROG->setVisible(f.dirty);
  refresh_layout();
  refresh_information();
  writing_ = false;
}

void frmPROGRAMME::refresh_layout() {
  const LayoutDrawing& d = editor_.form().layout;
  boxPREVIEWSCREEN->setGeometry(px_rect(d.box));
  labPREVIEWIMAGE->setVisible(d.imageShown);
  if (d.imageShown) {
    labPREVIEWIMAGE->setGeometry(px_rect(d.image));
    labPREVIEWIMAGE->setText(QString(d.caption).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    labPREVIEWIMAGE->setStyleSheet(colour_sheet(d.colour) + QStringLiteral(" font-size: 7pt;"));
    labPREVIEWIMAGE->raise();
  }
  circleMOVE->setVisible(d.moveShown);
  lineMOVE->setVisible(d.moveShown);
  if (d.moveShown) {
    circleMOVE->setGeometry(px_rect(d.circle));
    auto* line = static_cast<LineShape*>(lineMOVE);
    line->from = QPoint(px(d.lineFrom.x()), px(d.lineFrom.y()));
    line->to = QPoint(px(d.lineTo.x()), px(d.lineTo.y()));
    line->raise();
    circleMOVE->raise();
    line->update();
  }
}

void frmPROGRAMME::refresh_information() {
  const ChainInfo& c = editor_.form().chain;
  for (QLabel* l : information_) l->hide();
  const auto show = [this](QLabel* value, const QString& text) {
    value->setText(text);
    value->show();
    const int i = information_.indexOf(value);
    if (i > 0) information_[i - 1]->show();  // its caption
  };
  labPROG_TOP->show();
  show(txtPROG_DURATION, format_duration(c.pass));
  if (c.limited) {
    show(txtPROG_REPEAT_DURATION, format_duration(c.repetitions));
  } else {
    labPROG_INDEFINITELY->show();
  }
  if (!c.chained) return;
  labPROG_CHAIN_TOP->show();
  show(txtPROG_CHAIN_START, workspace::MSG(owner_.state().messages, workspace::msg::kProg) + QString::number(c.start));
  show(txtPROG_CHAIN_END, workspace::MSG(owner_.state().messages, workspace::msg::kProg) + QString::number(c.end));
  if (c.endless) {
    labPROG_CHAIN_NOLIMIT->show();
  } else {
    show(txtPROG_CHAIN_DURATION, format_duration(c.total));
  }
  show(txtPROG_CHAIN_THIS_START, format_duration(c.thisStart));
}

void show_programme_editor(QWidget* parent, workspace::StateOwner& owner, int32_t mode) {
  owner.change(workspace::Aspect::kProgrammes,
               [mode](workspace::Workspace& w) { w.programmeEditor.ProgrammeEditorMode = mode; });
  frmPROGRAMME window(parent, owner);
  window.exec();
}

}  // namespace programmes
