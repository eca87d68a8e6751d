// Steps 10 to 12 of the wizard window: the frame times of a PNG sequence,
// the editing of a still image with its crop frame, and its resize and save.

#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/state.h"
#include "setup/forms/widgets/auto_repeat.h"

namespace templates {

using mainwindow::make_arrow_button;
using mainwindow::make_button;
using mainwindow::make_display;
using mainwindow::make_label;
using mainwindow::make_scaled_picture;

namespace {

// Builds steps 10 to 12 and keeps their widgets in line with the step objects behind wizard_. A
// build method creates the controls and connects their signals, mostly through wire() and
// handle(), to the step object; the refresh methods copy that object's state back into the
// widgets. Where such a write would come back as an operator's edit, signals are blocked around
// it. A step has to be built before it is refreshed, because apart from refresh_progress the
// refresh methods use the widget pointers unchecked. Picture and crop handles emit no click or
// drag signals, so image_edit_event reads their raw mouse events.
constexpr int kProgressWidth = 240;

// One tile of 16 by 16 pixels with two grey squares on the diagonal. Used as a brush it repeats
// without a seam, so a chessboard of 8 pixel squares appears at any size.
QPixmap checkerboard() {
  QPixmap p(16, 16);
  p.fill(Qt::white);
  QPainter painter(&p);
  painter.fillRect(0, 0, 8, 8, QColor(204, 204, 204));
  painter.fillRect(8, 8, 8, 8, QColor(204, 204, 204));
  return p;
}

// The status pictures "rot0" ... "rot270", "flip0", "flipH", "flipV": an "F"
// turned or mirrored as the picture is.
QPixmap orientation_picture(int turns, int mirror) {
  QPixmap p(28, 28);
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  // Moving the origin to the centre of the 28 pixel picture makes the turn and the mirroring work
  // around the letter's middle; around the corner they would push it out of the picture.
  painter.translate(14, 14);
  // The y axis points down, so a positive angle turns clockwise: turns 3 gives 270 degrees.
  painter.rotate(90.0 * turns);
  // Bit 1 of mirror swaps left and right, bit 2 swaps top and bottom, and 3 does both. The letter
  // is mirrored first and turned afterwards, because the transform set last acts on the drawing
  // first.
  painter.scale((mirror & 1) != 0 ? -1 : 1, (mirror & 2) != 0 ? -1 : 1);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.setPen(QColor(30, 80, 170));
  painter.drawText(QRectF(-14, -14, 28, 28), Qt::AlignCenter, QStringLiteral("F"));
  return p;
}

// A plain coloured box made from a style sheet; the parent owns it. The style may be empty when a
// refresh sets it later, as with boxTRANSP_COLOR.
QFrame* shape(QWidget* parent, const char* name, const QString& style) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setStyleSheet(style);
  return f;
}

}  // namespace

// The progress display of a step: frame line, bar line, percentage, text.
QWidget* frmTEMPL_WIZARD::add_progress(QWidget* parent, int index, const char* text, const QString& caption) {
  // index counts from 1 and serves both the object names and, less 1, the member arrays. Step 12
  // passes 1 and step 11 passes 2, so each fills its own slot for refresh_progress.
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  auto* lines = new QWidget(box);
  lines->setFixedSize(kProgressWidth, 10);
  // For index 2 the names are "linePROGFRAME2", "linePROGBAR2" and "labPROG2". The byte arrays are
  // kept in variables so that constData() stays valid during the calls below.
  const QByteArray frame_name = "linePROGFRAME" + QByteArray::number(index);
  const QByteArray barName = "linePROGBAR" + QByteArray::number(index);
  const QByteArray percentName = "labPROG" + QByteArray::number(index);
  QFrame* frame = shape(lines, frame_name.constData(), QStringLiteral("background: #9a9a9a;"));
  // The thin line covers rows 4 and 5 and the bar rows 2 to 7 of the 10 pixel strip, so both share
  // one middle. The bar is created second and therefore lies on top.
  frame->setGeometry(0, 4, kProgressWidth, 2);
  progressBars_[index - 1] = shape(lines, barName.constData(), QStringLiteral("background: #1e50aa;"));
  // The bar starts with width 0; only its width changes later, in refresh_progress.
  progressBars_[index - 1]->setGeometry(0, 2, 0, 6);
  progressLabels_[index - 1] = make_label(box, percentName.constData(), QStringLiteral("0%"));
  progressLabels_[index - 1]->setWordWrap(false);
  QLabel* label = make_label(box, text, caption);
  label->setWordWrap(false);
  row->addWidget(label);
  row->addWidget(lines);
  row->addWidget(progressLabels_[index - 1]);
  row->addStretch(1);
  progressBoxes_[index - 1] = box;
  return box;
}

void frmTEMPL_WIZARD::refresh_progress() {
  const WizardProgress& p = wizard_->progress();
  for (int i = 0; i < 2; ++i) {
    // A slot whose step has not filled it is skipped, so the progress can be refreshed before both
    // steps are built.
    if (progressBoxes_[i] == nullptr) continue;
    // Both displays show the same progress; the operator sees the one in the step that is open.
    progressBoxes_[i]->setVisible(p.visible);
    // At 50 percent the bar is 240 * 50 / 100 = 120 pixels long, and at 100 it covers the whole
    // frame line.
    progressBars_[i]->setFixedWidth(kProgressWidth * p.percent / 100);
    progressLabels_[i]->setText(QString::number(p.percent) + QLatin1Char('%'));
  }
}

// Step 10.

void frmTEMPL_WIZARD::build_frame_times_step() {
  QGroupBox* frame = stepFrame(kStepFrameTimes);
  auto* column = new QVBoxLayout(frame);
  column->addLayout(add_chosen_header(frame, 1, "labEDIT4_CHOOSEN"));
  lstPNG_SEQ = new QListWidget(frame);
  lstPNG_SEQ->setObjectName(QStringLiteral("lstPNG_SEQ"));
  // A fixed-pitch font keeps characters at the same position in each line exactly below one
  // another.
  lstPNG_SEQ->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  txtPNG_SEQ_TIME = new QLineEdit(frame);
  txtPNG_SEQ_TIME->setObjectName(QStringLiteral("txtPNG_SEQ_TIME"));
  txtPNG_SEQ_TIME->setMaximumWidth(90);
  cmdPNG_SEQ_TIME_UP = make_arrow_button(frame, "cmdPNG_SEQ_TIME_UP", Qt::UpArrow);
  cmdPNG_SEQ_TIME_DN = make_arrow_button(frame, "cmdPNG_SEQ_TIME_DN", Qt::DownArrow);
  txtPNG_SEQ_ALLTIME = make_display(frame, "txtPNG_SEQ_ALLTIME");
  txtPNG_SEQ_ALLTIME->setMaximumWidth(90);
  cmdFPS = make_button(frame, "cmdFPS", QStringLiteral("Set overall duration or FPS"));
  cmdEDIT_THIS_FRAME = make_button(frame, "cmdEDIT_THIS_FRAME", QStringLiteral("Edit this frame"));
  Timer_autorepeat = new QTimer(this);
  Timer_autorepeat->setObjectName(QStringLiteral("Timer_autorepeat"));
  // Both arrow buttons share this one repeater and its timer; they are attached at the end of this
  // method.
  arrowRepeat = new workspace::AutoRepeat(this, Timer_autorepeat);

  auto* controls = new QGridLayout;
  controls->addWidget(make_label(frame, "labPNG_SEQ_TIME", QStringLiteral("Selected frame is shown for (seconds):")), 0,
                      0, 1, 2);
  auto* arrows = new QVBoxLayout;
  arrows->setSpacing(0);
  arrows->addWidget(cmdPNG_SEQ_TIME_UP);
  arrows->addWidget(cmdPNG_SEQ_TIME_DN);
  controls->addWidget(txtPNG_SEQ_TIME, 1, 0);
  controls->addLayout(arrows, 1, 1, Qt::AlignLeft);
  controls->addWidget(cmdEDIT_THIS_FRAME, 2, 0, 1, 2, Qt::AlignLeft);
  controls->setRowMinimumHeight(3, 16);
  controls->addWidget(
      make_label(frame, "labPNG_SEQ_ALLTIME", QStringLiteral("Overall animation duration (seconds):")), 4, 0, 1, 2);
  controls->addWidget(txtPNG_SEQ_ALLTIME, 5, 0);
  controls->addWidget(cmdFPS, 6, 0, 1, 2, Qt::AlignLeft);
  controls->setRowStretch(7, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(lstPNG_SEQ, 3);
  body->addSpacing(16);
  body->addLayout(controls, 2);
  column->addLayout(body, 1);

  cmdBACK_EDIT4 = make_button(frame, "cmdBACK_EDIT4", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_EDIT4_ADD = make_button(frame, "cmdNEXT_EDIT4_ADD", QStringLiteral("ADD THIS FILE>"), QStringLiteral("Next step"));
  cmdNEXT_EDIT4_EDIT =
      make_button(frame, "cmdNEXT_EDIT4_EDIT", QStringLiteral("SAVE THE CHANGES>"), QStringLiteral("Next step"));
  // The footer takes both NEXT buttons; refresh_frame_times_mode then shows one of them.
  add_step_footer(column, frame, 4, {cmdBACK_EDIT4, cmdNEXT_EDIT4_ADD, cmdNEXT_EDIT4_EDIT});
  wire(cmdBACK_EDIT4, wizard_->frame_times(), &WizardFrameTimes::cmdBACK_EDIT4_Click);
  wire(cmdNEXT_EDIT4_ADD, wizard_->frame_times(), &WizardFrameTimes::cmdNEXT_EDIT4_ADD_Click);
  wire(cmdNEXT_EDIT4_EDIT, wizard_->frame_times(), &WizardFrameTimes::cmdNEXT_EDIT4_EDIT_Click);
  wire(cmdFPS, wizard_->frame_times(), &WizardFrameTimes::cmdFPS_Click);
  wire(cmdEDIT_THIS_FRAME, wizard_->frame_times(), &WizardFrameTimes::cmdEDIT_THIS_FRAME_Click);
  // itemClicked comes from the mouse and not from setCurrentRow, so a refresh that moves the
  // selection does not look like a click.
  connect(lstPNG_SEQ, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The step counts frames from 1 and the list counts rows from 0, so the first row is passed as
    // 1. refresh_frame_times takes the 1 off again.
    const int index = lstPNG_SEQ->row(item) + 1;
    handle([this, index] { wizard_->frame_times().lstPNG_SEQ_Click(index); });
  });
  // textEdited fires for typing but not for setText, which lets refresh_frame_times write the
  // field without calling back into the step.
  connect(txtPNG_SEQ_TIME, &QLineEdit::textEdited, this,
          [this](const QString& text) { wizard_->frame_times().txtPNG_SEQ_TIME_Change(text); });
  // Enter or leaving the field ends the edit. The text is handed over once more before Validate,
  // so the check works on exactly what the field holds at that moment.
  connect(txtPNG_SEQ_TIME, &QLineEdit::editingFinished, this, [this] {
    const QString text = txtPNG_SEQ_TIME->text();
    handle([this, text] {
      wizard_->frame_times().txtPNG_SEQ_TIME_Change(text);
      wizard_->frame_times().txtPNG_SEQ_TIME_Validate();
    });
  });
  // Direction 1 is the up arrow and 2 the down arrow. The lambdas copy the value, because the loop
  // variable no longer exists when a button is pressed.
  for (const int direction : {1, 2}) {
    arrowRepeat->attach(direction == 1 ? cmdPNG_SEQ_TIME_UP : cmdPNG_SEQ_TIME_DN,
                        [this, direction] { handle([this, direction] { wizard_->frame_times().cmdPNG_SEQ_TIME_Step(direction); }); });
  }
}

void frmTEMPL_WIZARD::refresh_frame_times() {
  const FrameTimesStep& f = wizard_->frame_times().shown();
  {
    const QSignalBlocker blocker(lstPNG_SEQ);
    // With an unchanged number of lines the texts are replaced in place, which keeps the items and
    // the scroll position. Clearing the list at every change of a time would make it jump.
    if (lstPNG_SEQ->count() != f.lines.size()) {
      lstPNG_SEQ->clear();
      lstPNG_SEQ->addItems(f.lines);
    } else {
      for (int i = 0; i < f.lines.size(); ++i) lstPNG_SEQ->item(i)->setText(f.lines[i]);
    }
    // selected counts from 1, so 0 becomes row -1 and leaves no row selected.
    lstPNG_SEQ->setCurrentRow(f.selected - 1);
  }
  txtPNG_SEQ_TIME->setText(f.time);
  txtPNG_SEQ_TIME->setEnabled(f.timeEnabled);
  txtPNG_SEQ_ALLTIME->setText(f.allTime);
}

void frmTEMPL_WIZARD::refresh_frame_times_mode() {
  // The two NEXT buttons exclude each other: one adds a new sequence, the other saves the changes
  // to an existing one.
  cmdNEXT_EDIT4_ADD->setVisible(wizard_->adding_sequence());
  cmdNEXT_EDIT4_EDIT->setVisible(!wizard_->adding_sequence());
}

// Step 11.

void frmTEMPL_WIZARD::build_image_edit_step() {
  QGroupBox* frame = stepFrame(kStepImageEdit);
  auto* column = new QVBoxLayout(frame);
  column->addLayout(add_chosen_header(frame, 2, "labEDIT5_CHOOSEN"));

  const QRect area = wizard_->image_edit().edit_preview_area();
  areaEDIT5 = new QWidget(frame);
  areaEDIT5->setObjectName(QStringLiteral("areaEDIT5"));
  // QRect::right() is the last column inside the area, not the one after it. An area from x = 10
  // with width 400 ends at 409, the widget becomes 417 wide, and 7 columns stay free beyond the
  // area; the height works the same way.
  areaEDIT5->setFixedSize(area.right() + 8, area.bottom() + 8);
  // The chequered label is created before the picture and so lies beneath it, where it shows
  // through the transparent pixels.
  pictPREVIEWJ_BACK = new QLabel(areaEDIT5);
  pictPREVIEWJ_BACK->setObjectName(QStringLiteral("pictPREVIEWJ_BACK"));
  // Without this flag the label would not paint the Window brush of its palette, and the pattern
  // set below would stay invisible.
  pictPREVIEWJ_BACK->setAutoFillBackground(true);
  QPalette checker = pictPREVIEWJ_BACK->palette();
  checker.setBrush(QPalette::Window, QBrush(checkerboard()));
  pictPREVIEWJ_BACK->setPalette(checker);
  pictPREVIEWJ = make_scaled_picture(areaEDIT5, "pictPREVIEWJ");
  // The events arrive in eventFilter, which offers them to image_edit_event first.
  pictPREVIEWJ->installEventFilter(this);
  // The order left, right, up, down is a rule: refresh_crop_frame and image_edit_event cast the
  // array index straight to CropHandle, and an index below 2 means a handle that moves sideways.
  const char* shades[] = {"boxCROP_LT", "boxCROP_RT", "boxCROP_UP", "boxCROP_DN"};
  const char* handles[] = {"imgHANDLE_LT", "imgHANDLE_RT", "imgHANDLE_UP", "imgHANDLE_DN"};
  for (int i = 0; i < 4; ++i) {
    boxCROP[i] = shape(areaEDIT5, shades[i], QStringLiteral("background: rgba(0, 0, 0, 110);"));
    // Clicks pass through the shades to the picture below, so a colour can also be picked in the
    // part that is cropped away.
    boxCROP[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    imgHANDLE[i] = shape(areaEDIT5, handles[i], QStringLiteral("background: #1e64dc; border: 1px solid white;"));
    imgHANDLE[i]->setFixedSize(WizardImageEdit::crop_handle_size());
    imgHANDLE[i]->setCursor(i < 2 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    // The handles are plain frames, so their drags too have to be caught by the event filter.
    imgHANDLE[i]->installEventFilter(this);
  }

  cmdEDIT_IMG_ROT = make_button(frame, "cmdEDIT_IMG_ROT", QStringLiteral("Rotate"), QStringLiteral("Rotate the image clockwise."));
  cmdEDIT_IMG_MIRROR = make_button(frame, "cmdEDIT_IMG_MIRROR", QStringLiteral("Mirror"),
                                   QStringLiteral("Flip the image, horizontally or vertically."));
  imgROT = new QLabel(frame);
  imgROT->setObjectName(QStringLiteral("imgROT"));
  imgMIRROR = new QLabel(frame);
  imgMIRROR->setObjectName(QStringLiteral("imgMIRROR"));
  labTRANSP_COLOR = make_label(frame, "labTRANSP_COLOR", QStringLiteral("Transparent color (click on image to select)"));
  boxTRANSP_COLOR = shape(frame, "boxTRANSP_COLOR", QString());
  boxTRANSP_COLOR->setFixedSize(40, 20);
  chkUSE_TRANSP = new QCheckBox(frame);
  chkUSE_TRANSP->setObjectName(QStringLiteral("chkUSE_TRANSP"));
  labUSE_TRANSP = make_label(frame, "labUSE_TRANSP", QStringLiteral("Use transparency"));
  labTRANSP_FUZZ = make_label(frame, "labTRANSP_FUZZ", QStringLiteral("Transparency fuzziness"));
  scrollTRANSP_FUZZ = new QSlider(Qt::Horizontal, frame);
  scrollTRANSP_FUZZ->setObjectName(QStringLiteral("scrollTRANSP_FUZZ"));
  scrollTRANSP_FUZZ->setRange(0, 100);
  scrollTRANSP_FUZZ->setSingleStep(1);
  scrollTRANSP_FUZZ->setPageStep(10);
  // Without tracking, valueChanged waits for the release of a dragged slider, so the step gets one
  // new value and not one for each position on the way.
  scrollTRANSP_FUZZ->setTracking(false);
  txtTRANSP_FUZZ = make_label(frame, "txtTRANSP_FUZZ", QStringLiteral("0%"));
  cmdNO_CROP = make_button(frame, "cmdNO_CROP", QStringLiteral("Reset"),
                           QStringLiteral("Select no cropping for your image (show the full image)"));

  auto* tools = new QGridLayout;
  tools->addWidget(cmdEDIT_IMG_ROT, 0, 0);
  tools->addWidget(imgROT, 0, 1);
  tools->addWidget(cmdEDIT_IMG_MIRROR, 1, 0);
  tools->addWidget(imgMIRROR, 1, 1);
  tools->addWidget(cmdNO_CROP, 2, 0);
  tools->setRowMinimumHeight(3, 12);
  tools->addWidget(labTRANSP_COLOR, 4, 0, 1, 3);
  tools->addWidget(boxTRANSP_COLOR, 5, 0);
  auto* use = new QHBoxLayout;
  use->addWidget(chkUSE_TRANSP);
  use->addWidget(labUSE_TRANSP, 1);
  tools->addLayout(use, 6, 0, 1, 3);
  tools->addWidget(labTRANSP_FUZZ, 7, 0, 1, 3);
  tools->addWidget(scrollTRANSP_FUZZ, 8, 0, 1, 2);
  tools->addWidget(txtTRANSP_FUZZ, 8, 2);
  tools->setRowStretch(9, 1);
  tools->setColumnStretch(2, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(areaEDIT5, 0, Qt::AlignTop);
  body->addSpacing(12);
  body->addLayout(tools, 1);
  column->addLayout(body, 1);
  column->addWidget(make_label(frame, "labEDIT_IMG",
                               QStringLiteral("Drag the blue handles to crop the image. Use buttons to rotate or "
                                              "mirror the image.")));
  column->addWidget(add_progress(frame, 2, "labLOADING", QStringLiteral("Loading...")));

  cmdBACK_EDIT5 = make_button(frame, "cmdBACK_EDIT5", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_EDIT5 = make_button(frame, "cmdNEXT_EDIT5", QStringLiteral("NEXT SETTINGS>"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 5, {cmdBACK_EDIT5, cmdNEXT_EDIT5});
  wire(cmdBACK_EDIT5, wizard_->image_edit(), &WizardImageEdit::cmdBACK_EDIT5_Click);
  wire(cmdNEXT_EDIT5, wizard_->image_edit(), &WizardImageEdit::cmdNEXT_EDIT5_Click);
  wire(cmdEDIT_IMG_ROT, wizard_->image_edit(), &WizardImageEdit::cmdEDIT_IMG_ROT_Click);
  wire(cmdEDIT_IMG_MIRROR, wizard_->image_edit(), &WizardImageEdit::cmdEDIT_IMG_MIRROR_Click);
  wire(cmdNO_CROP, wizard_->image_edit(), &WizardImageEdit::cmdNO_CROP_Click);
  // toggled also fires when code changes the box, which is why refresh_image_edit blocks its
  // signals.
  connect(chkUSE_TRANSP, &QCheckBox::toggled, this,
          [this](bool checked) { handle([this, checked] { wizard_->image_edit().chkUSE_TRANSP_Click(checked); }); });
  connect(scrollTRANSP_FUZZ, &QSlider::valueChanged, this,
          [this](int value) { handle([this, value] { wizard_->image_edit().scrollTRANSP_FUZZ_Change(value); }); });
}

void frmTEMPL_WIZARD::refresh_image_edit() {
  const ImageEditStep& s = wizard_->image_edit().shown();
  // Two sources meet here: s says what the step wants visible and enabled, and e holds the stored
  // settings themselves.
  const workspace::ImageEditSettings& e = wizard_->state().templates.edit;
  show_picture(pictPREVIEWJ, s.previewFile, s.preview);
  // The chequered label gets the same rectangle as the picture, so the pattern never shows outside
  // the image.
  pictPREVIEWJ_BACK->setGeometry(s.preview);
  pictPREVIEWJ->setVisible(s.previewVisible);
  pictPREVIEWJ_BACK->setVisible(s.previewVisible);
  // Turn and mirroring are drawn in separate pictures, each with the other value at 0, so each
  // shows its own setting alone.
  imgROT->setPixmap(orientation_picture(e.QuarterTurns, 0));
  imgMIRROR->setPixmap(orientation_picture(0, e.MirrorMode));
  // The casts give the braced list one common element type; with different pointer types the loop
  // would not compile.
  for (QWidget* w : {static_cast<QWidget*>(labTRANSP_COLOR), static_cast<QWidget*>(boxTRANSP_COLOR),
                     static_cast<QWidget*>(labUSE_TRANSP), static_cast<QWidget*>(chkUSE_TRANSP)}) {
    w->setVisible(s.keyGroupVisible);
  }
  // The placeholders are filled in order: 30, 80 and 170 give "rgb(30, 80, 170)".
  boxTRANSP_COLOR->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); border: 1px solid #606060;")
                                     .arg(e.KeyRed)
                                     .arg(e.KeyGreen)
                                     .arg(e.KeyBlue));
  {
    // Setting the two controls would otherwise emit toggled and valueChanged and run the step's
    // change handlers in the middle of a refresh.
    const QSignalBlocker a(chkUSE_TRANSP);
    const QSignalBlocker b(scrollTRANSP_FUZZ);
    chkUSE_TRANSP->setChecked(e.UseTransparency != 0);
    scrollTRANSP_FUZZ->setValue(e.KeyFuzz);
  }
  // The fuzziness controls need both conditions: the colour group must be shown and transparency
  // switched on.
  const bool fuzz = s.keyGroupVisible && e.UseTransparency != 0;
  labTRANSP_FUZZ->setVisible(fuzz);
  scrollTRANSP_FUZZ->setVisible(fuzz);
  txtTRANSP_FUZZ->setVisible(fuzz);
  txtTRANSP_FUZZ->setText(QString::number(e.KeyFuzz) + QLatin1Char('%'));
  cmdNEXT_EDIT5->setEnabled(s.nextEnabled);
}

void frmTEMPL_WIZARD::refresh_crop_frame() {
  const CropFrame& c = wizard_->image_edit().crop_frame();
  for (int i = 0; i < 4; ++i) {
    const auto side = static_cast<CropHandle>(i);
    boxCROP[i]->setGeometry(c.shade(side));
    // The handles have a fixed size from the build, so this call can move them but not resize
    // them.
    imgHANDLE[i]->setGeometry(c.handle(side));
    boxCROP[i]->setVisible(c.visible());
    imgHANDLE[i]->setVisible(c.visible());
    // Raising puts the handle above the shades and the picture, so it stays visible and can be
    // grabbed. Where handles overlap, the one with the higher index ends on top.
    imgHANDLE[i]->raise();
  }
}

// The crop handles' drags and the colour pick on the preview.
bool frmTEMPL_WIZARD::image_edit_event(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // This test must come before the cast below, which is valid only for mouse events. Returning
  // false leaves the event to the rest of eventFilter.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  if (watched == pictPREVIEWJ) {
    if (type == QEvent::MouseButtonPress) {
      // The position is relative to the picture label, so 0, 0 is its top left corner and not that
      // of areaEDIT5.
      const QPoint p = e->pos();
      handle([this, p] { wizard_->image_edit().pictPREVIEWJ_MouseDown(p.x(), p.y()); });
    }
    // Only the press is consumed; moves and releases on the picture go on to their normal
    // handling.
    return type == QEvent::MouseButtonPress;
  }
  for (int i = 0; i < 4; ++i) {
    if (watched != imgHANDLE[i]) continue;
    const auto h = static_cast<CropHandle>(i);
    // Only the axis along which the handle moves counts: x for left and right, y for up and down.
    // The value is relative to the handle, which itself moves during the drag.
    const double pointer = i < 2 ? e->pos().x() : e->pos().y();
    if (type == QEvent::MouseButtonPress) {
      handle([this, h, pointer] { wizard_->image_edit().imgHANDLE_MouseDown(h, pointer); });
    } else if (type == QEvent::MouseMove) {
      // A move event names no single button, so the set of buttons held down is asked for; a move
      // without the left one is passed on with left = false.
      const bool left = (e->buttons() & Qt::LeftButton) != 0;
      handle([this, h, left, pointer] { wizard_->image_edit().imgHANDLE_MouseMove(h, left, pointer); });
    } else {
      handle([this, h] { wizard_->image_edit().imgHANDLE_MouseUp(h); });
    }
    // Press, move and release on a handle all end here, so the frame itself never sees them.
    return true;
  }
  return false;
}

// Step 12.

void frmTEMPL_WIZARD::build_resize_step() {
  QGroupBox* frame = stepFrame(kStepResize);
  auto* column = new QVBoxLayout(frame);
  labEDITING6_CURRENT = make_label(frame, "labEDITING6_CURRENT");
  column->addWidget(labEDITING6_CURRENT);
  auto* screen = new QWidget(frame);
  screen->setObjectName(QStringLiteral("areaEDIT6"));
  // The area is larger than the screen box inside it: (480 - 320) / 2 = 80 and (270 - 180) / 2 =
  // 45 centre the box and leave a margin around it.
  screen->setFixedSize(480, 270);
  boxPREVIEWSCREEN = new QFrame(screen);
  boxPREVIEWSCREEN->setObjectName(QStringLiteral("boxPREVIEWSCREEN"));
  boxPREVIEWSCREEN->setStyleSheet(QStringLiteral("background: #20304a; border: 1px solid #101010;"));
  boxPREVIEWSCREEN->setGeometry(80, 45, 320, 180);
  // The image label is a child of the area and not of the screen box, because a child is cut off
  // at its parent's edge. This way an image that sticks out of the screen can still be seen in the
  // margin.
  labPREVIEWIMAGE = new QLabel(screen);
  labPREVIEWIMAGE->setObjectName(QStringLiteral("labPREVIEWIMAGE"));
  labPREVIEWIMAGE->setAlignment(Qt::AlignCenter);
  labPREVIEWIMAGE->setStyleSheet(QStringLiteral("background: rgba(230, 180, 30, 170); border: 1px solid #c08000;"));
  column->addWidget(screen, 0, Qt::AlignHCenter);

  scrollRESIZE = new QSlider(Qt::Horizontal, frame);
  scrollRESIZE->setObjectName(QStringLiteral("scrollRESIZE"));
  // Only the lower limit is fixed here; refresh_resize sets the upper one from the step.
  scrollRESIZE->setMinimum(1);
  scrollRESIZE->setSingleStep(1);
  scrollRESIZE->setPageStep(1);
  scrollRESIZE->setTracking(false);
  txtRESIZE_FACTOR = make_label(frame, "txtRESIZE_FACTOR", QStringLiteral("100%"));
  txtRESIZE_FACTOR->setWordWrap(false);
  // The minimum width keeps the slider's length steady while the text changes, for example from
  // "9%" to "100%".
  txtRESIZE_FACTOR->setMinimumWidth(60);
  auto* slider = new QHBoxLayout;
  QLabel* resizeLabel = make_label(frame, "labRESIZE", QStringLiteral("Resize:"));
  resizeLabel->setWordWrap(false);
  slider->addWidget(resizeLabel);
  slider->addWidget(scrollRESIZE, 1);
  slider->addWidget(txtRESIZE_FACTOR);
  column->addLayout(slider);

  auto* rename = new QHBoxLayout;
  QLabel* renameLabel = make_label(frame, "labEDIT6_CHOOSEN_RENAME", QStringLiteral("The file will be renamed to:"));
  renameLabel->setWordWrap(false);
  txtEDIT6_CHOOSEN_RENAME = new QLineEdit(frame);
  txtEDIT6_CHOOSEN_RENAME->setObjectName(QStringLiteral("txtEDIT6_CHOOSEN_RENAME"));
  txtEDIT6_CHOOSEN_RENAME->setMinimumWidth(260);
  // The ending stands in a label of its own, so the edit field holds only the part of the name
  // before it.
  QLabel* ext = make_label(frame, "txtEDIT6_CHOOSEN_RENAME_EXT", QStringLiteral(".0000.png"));
  ext->setWordWrap(false);
  rename->addWidget(renameLabel);
  rename->addWidget(txtEDIT6_CHOOSEN_RENAME);
  rename->addWidget(ext);
  rename->addStretch(1);
  column->addLayout(rename);
  column->addStretch(1);
  column->addWidget(add_progress(frame, 1, "labADDING", QStringLiteral("Adding...")));

  cmdBACK_EDIT6 = make_button(frame, "cmdBACK_EDIT6", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  cmdNEXT_EDIT6 = make_button(frame, "cmdNEXT_EDIT6", QStringLiteral("ADD THIS FILE>"), QStringLiteral("Next step"));
  add_step_footer(column, frame, 6, {cmdBACK_EDIT6, cmdNEXT_EDIT6});
  wire(cmdBACK_EDIT6, wizard_->resize(), &WizardResize::cmdBACK_EDIT6_Click);
  wire(cmdNEXT_EDIT6, wizard_->resize(), &WizardResize::cmdNEXT_EDIT6_Click);
  // With tracking off, this signal brings the final value, while sliderMoved below reports each
  // position during a drag. The step can so tell a passing value from a chosen one.
  connect(scrollRESIZE, &QSlider::valueChanged, this,
          [this](int value) { handle([this, value] { wizard_->resize().scrollRESIZE_Change(value); }); });
  connect(scrollRESIZE, &QSlider::sliderMoved, this,
          [this](int value) { handle([this, value] { wizard_->resize().scrollRESIZE_Scroll(value); }); });
  // textChanged also fires for setText, unlike textEdited in step 10, so refresh_resize has to
  // block it.
  connect(txtEDIT6_CHOOSEN_RENAME, &QLineEdit::textChanged, this,
          [this](const QString& text) { wizard_->resize().txtEDIT6_CHOOSEN_RENAME_Change(text); });
}

void frmTEMPL_WIZARD::refresh_resize() {
  const ResizeStep& r = wizard_->resize().shown();
  labEDITING6_CURRENT->setText(r.current);
  txtRESIZE_FACTOR->setText(r.factor);
  labPREVIEWIMAGE->setText(r.imageText);
  // r.image is measured from the corner of the screen box, but the label lives in the area around
  // it. With the box at 80, 45 an image at 10, 20 is placed at 90, 65.
  labPREVIEWIMAGE->setGeometry(r.image.translated(boxPREVIEWSCREEN->pos()));
  labPREVIEWIMAGE->raise();
  // While the operator drags the slider it keeps where the mouse holds
  // it: its value follows at the release.
  if (!scrollRESIZE->isSliderDown()) {
    const QSignalBlocker blocker(scrollRESIZE);
    // The maximum has to be set before the value, since setValue cuts to the current range: with
    // an old maximum of 100, a value of 150 would end as 100.
    scrollRESIZE->setMaximum(r.maximum);
    scrollRESIZE->setValue(wizard_->state().templates.edit.ResizePercent);
  }
  {
    const QSignalBlocker blocker(txtEDIT6_CHOOSEN_RENAME);
    // An equal text is not written again, because setText moves the cursor to the end and would
    // disturb someone typing in the middle of the name.
    if (txtEDIT6_CHOOSEN_RENAME->text() != r.name) txtEDIT6_CHOOSEN_RENAME->setText(r.name);
  }
  // While the step is busy, neither the size nor the step can be changed from here.
  scrollRESIZE->setEnabled(!r.busy);
  cmdBACK_EDIT6->setEnabled(!r.busy);
}

}  // namespace templates
