/*
 * Builds and repaints the step where a still image is cropped, turned, mirrored and given a
 * transparent colour. The constructor has the controls made first, then lays them out, then
 * connects them, so the pointers in the shared controls struct are set before use. The operator's
 * input goes from a control, or from event(), through the kit's handle() to WizardImageEdit.
 * refresh() and refresh_crop_frame() bring that step's state back to the controls; the page itself
 * keeps no image settings.
 */
#include "setup/templates/widgets/wizard_image_edit_page.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_chosen_header.h"
#include "setup/templates/widgets/wizard_page_kit.h"
#include "setup/templates/widgets/wizard_widgets.h"
#include "setup/workspace/state.h"

namespace templates {

using forms::make_button;
using forms::make_label;
using forms::make_scaled_picture;

namespace {

// One 16 by 16 tile: grey squares at top left and bottom right, white in the other two quarters.
// Used as a brush it repeats without a seam, because the colours alternate across the tile's edges
// as well.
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
QPixmap orientation_picture(int turns, templates::Mirror mirror) {
  QPixmap p(28, 28);
  // The pixels of a new QPixmap are undefined, so they are cleared before the painter opens on it.
  p.fill(Qt::transparent);
  QPainter painter(&p);
  painter.setRenderHint(QPainter::Antialiasing);
  // The origin moves to the centre of the 28 by 28 picture, so that turning and mirroring leave
  // the letter in the middle; the text rectangle below therefore runs from -14 to 14.
  painter.translate(14, 14);
  // Positive angles turn clockwise on screen, so turns = 3 gives 270 degrees.
  painter.rotate(90.0 * turns);
  // A factor of -1 flips one axis, and a mirror that is neither of the two leaves both at 1. The
  // painter applies the last transform first, so the letter is mirrored and then turned. refresh()
  // asks for only one of the two at a time, so that order does not show there.
  painter.scale(mirror == templates::Mirror::kLeftRight ? -1 : 1, mirror == templates::Mirror::kTopBottom ? -1 : 1);
  QFont font = painter.font();
  font.setBold(true);
  font.setPixelSize(22);
  painter.setFont(font);
  painter.setPen(QColor(30, 80, 170));
  painter.drawText(QRectF(-14, -14, 28, 28), Qt::AlignCenter, QStringLiteral("F"));
  return p;
}

}  // namespace

ImageEditPage::ImageEditPage(ImageEditPageControls& controls, WizardChosenControls& chosen, WizardPageKit& kit)
    : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kImageEdit);
  auto* column = new QVBoxLayout(frame);
  // Index 2 is the third chosen-file header, counted from 0.
  column->addLayout(add_chosen_header(chosen, frame, 2, "labEDIT5_CHOOSEN"));
  // Both builders must run before the grid below, which takes the pointers they fill in.
  build_preview(frame);
  build_tools(frame);

  auto* tools = new QGridLayout;
  tools->addWidget(controls_.cmdEDIT_IMG_ROT, 0, 0);
  tools->addWidget(controls_.imgROT, 0, 1);
  tools->addWidget(controls_.cmdEDIT_IMG_MIRROR, 1, 0);
  tools->addWidget(controls_.imgMIRROR, 1, 1);
  tools->addWidget(controls_.cmdNO_CROP, 2, 0);
  // Row 3 holds nothing; it is a 12 pixel gap between the shape tools and the colour tools.
  tools->setRowMinimumHeight(3, 12);
  tools->addWidget(controls_.labTRANSP_COLOR, 4, 0, 1, 3);
  tools->addWidget(controls_.boxTRANSP_COLOR, 5, 0);
  auto* use = new QHBoxLayout;
  use->addWidget(controls_.chkUSE_TRANSP);
  use->addWidget(controls_.labUSE_TRANSP, 1);
  tools->addLayout(use, 6, 0, 1, 3);
  tools->addWidget(controls_.labTRANSP_FUZZ, 7, 0, 1, 3);
  tools->addWidget(controls_.scrollTRANSP_FUZZ, 8, 0, 1, 2);
  tools->addWidget(controls_.txtTRANSP_FUZZ, 8, 2);
  // Row 9 and column 2 take the spare room, which keeps the tools packed at the top left.
  tools->setRowStretch(9, 1);
  tools->setColumnStretch(2, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(controls_.areaEDIT5, 0, Qt::AlignTop);
  body->addSpacing(12);
  body->addLayout(tools, 1);
  column->addLayout(body, 1);
  column->addWidget(make_label(frame, "labEDIT_IMG",
                               QStringLiteral("Drag the blue handles to crop the image. Use buttons to rotate or "
                                              "mirror the image.")));
  column->addWidget(progress_.build(frame, 2, "labLOADING", QStringLiteral("Loading...")));

  controls_.cmdBACK_EDIT5 =
      make_button(frame, "cmdBACK_EDIT5", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_EDIT5 =
      make_button(frame, "cmdNEXT_EDIT5", QStringLiteral("NEXT SETTINGS>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 5, {controls_.cmdBACK_EDIT5, controls_.cmdNEXT_EDIT5});
  // Comes last because it also needs the two footer buttons made just above.
  connect_controls();
}

// The preview on its checkerboard, the crop frame's shades and handles.
void ImageEditPage::build_preview(QWidget* frame) {
  // The size comes from the wizard's step, so its image_edit() must be ready before the page is
  // built.
  const QRect area = kit_.wizard().image_edit().edit_preview_area();
  controls_.areaEDIT5 = new QWidget(frame);
  controls_.areaEDIT5->setObjectName(QStringLiteral("areaEDIT5"));
  // QRect::right() is left + width - 1. An area at x = 8 and 400 wide ends at 407, which makes the
  // widget 415 wide and leaves 7 columns beyond it. Child widgets are clipped to this one, so
  // whatever must show past the picture's edge has to fit in that margin.
  controls_.areaEDIT5->setFixedSize(area.right() + 8, area.bottom() + 8);
  controls_.pictPREVIEWJ_BACK = new QLabel(controls_.areaEDIT5);
  controls_.pictPREVIEWJ_BACK->setObjectName(QStringLiteral("pictPREVIEWJ_BACK"));
  // Without this the label would not paint its Window brush, and the checkerboard set below would
  // stay unseen. The label is made before the picture, so it lies under it and shows through
  // transparent pixels.
  controls_.pictPREVIEWJ_BACK->setAutoFillBackground(true);
  QPalette checker = controls_.pictPREVIEWJ_BACK->palette();
  checker.setBrush(QPalette::Window, QBrush(checkerboard()));
  controls_.pictPREVIEWJ_BACK->setPalette(checker);
  controls_.pictPREVIEWJ = make_scaled_picture(controls_.areaEDIT5, "pictPREVIEWJ");
  // The window is the filter and hands the mouse events on to event().
  controls_.pictPREVIEWJ->installEventFilter(kit_.window());
  const char* shades[] = {"boxCROP_LT", "boxCROP_RT", "boxCROP_UP", "boxCROP_DN"};
  const char* handles[] = {"imgHANDLE_LT", "imgHANDLE_RT", "imgHANDLE_UP", "imgHANDLE_DN"};
  // The order left, right, up, down is shared: refresh_crop_frame() and event() cast the same
  // index to CropHandle, and an index below 2 means a handle that moves sideways.
  for (int i = 0; i < 4; ++i) {
    controls_.boxCROP[i] =
        make_shape(controls_.areaEDIT5, shades[i], QStringLiteral("background: rgba(0, 0, 0, 110);"));
    // The shades lie over the picture. Letting the mouse through them keeps a click on a shaded
    // part a click on the picture.
    controls_.boxCROP[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    controls_.imgHANDLE[i] =
        make_shape(controls_.areaEDIT5, handles[i], QStringLiteral("background: #1e64dc; border: 1px solid white;"));
    // With a fixed size, the later setGeometry() calls can only move a handle, not stretch it.
    controls_.imgHANDLE[i]->setFixedSize(WizardImageEdit::crop_handle_size());
    controls_.imgHANDLE[i]->setCursor(i < 2 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    controls_.imgHANDLE[i]->installEventFilter(kit_.window());
  }
}

// Turn, mirror, reset and the transparent colour.
void ImageEditPage::build_tools(QWidget* frame) {
  controls_.cmdEDIT_IMG_ROT =
      make_button(frame, "cmdEDIT_IMG_ROT", QStringLiteral("Rotate"), QStringLiteral("Rotate the image clockwise."));
  controls_.cmdEDIT_IMG_MIRROR = make_button(frame, "cmdEDIT_IMG_MIRROR", QStringLiteral("Mirror"),
                                             QStringLiteral("Flip the image, horizontally or vertically."));
  controls_.imgROT = new QLabel(frame);
  controls_.imgROT->setObjectName(QStringLiteral("imgROT"));
  controls_.imgMIRROR = new QLabel(frame);
  controls_.imgMIRROR->setObjectName(QStringLiteral("imgMIRROR"));
  controls_.labTRANSP_COLOR =
      make_label(frame, "labTRANSP_COLOR", QStringLiteral("Transparent color (click on image to select)"));
  // Starts without a style; refresh() gives it the colour.
  controls_.boxTRANSP_COLOR = make_shape(frame, "boxTRANSP_COLOR", QString());
  controls_.boxTRANSP_COLOR->setFixedSize(40, 20);
  controls_.chkUSE_TRANSP = new QCheckBox(frame);
  controls_.chkUSE_TRANSP->setObjectName(QStringLiteral("chkUSE_TRANSP"));
  controls_.labUSE_TRANSP = make_label(frame, "labUSE_TRANSP", QStringLiteral("Use transparency"));
  controls_.labTRANSP_FUZZ = make_label(frame, "labTRANSP_FUZZ", QStringLiteral("Transparency fuzziness"));
  controls_.scrollTRANSP_FUZZ = new QSlider(Qt::Horizontal, frame);
  controls_.scrollTRANSP_FUZZ->setObjectName(QStringLiteral("scrollTRANSP_FUZZ"));
  controls_.scrollTRANSP_FUZZ->setRange(0, 100);
  controls_.scrollTRANSP_FUZZ->setSingleStep(1);
  controls_.scrollTRANSP_FUZZ->setPageStep(10);
  // With tracking off, a drag reports its value once, at the release, instead of at each point on
  // the way.
  controls_.scrollTRANSP_FUZZ->setTracking(false);
  controls_.txtTRANSP_FUZZ = make_label(frame, "txtTRANSP_FUZZ", QStringLiteral("0%"));
  controls_.cmdNO_CROP = make_button(frame, "cmdNO_CROP", QStringLiteral("Reset"),
                                     QStringLiteral("Select no cropping for your image (show the full image)"));
}

// The lambdas keep a reference to the step and a pointer to this page, so both must live as long
// as the controls can send signals. The window is the context object, so its destruction ends the
// connections.
void ImageEditPage::connect_controls() {
  WizardImageEdit& step = kit_.wizard().image_edit();
  kit_.wire(controls_.cmdBACK_EDIT5, step, &WizardImageEdit::cmdBACK_EDIT5_Click);
  kit_.wire(controls_.cmdNEXT_EDIT5, step, &WizardImageEdit::cmdNEXT_EDIT5_Click);
  kit_.wire(controls_.cmdEDIT_IMG_ROT, step, &WizardImageEdit::cmdEDIT_IMG_ROT_Click);
  kit_.wire(controls_.cmdEDIT_IMG_MIRROR, step, &WizardImageEdit::cmdEDIT_IMG_MIRROR_Click);
  kit_.wire(controls_.cmdNO_CROP, step, &WizardImageEdit::cmdNO_CROP_Click);
  // The toggled signal also comes when code changes the box, which is why refresh() blocks it.
  QObject::connect(controls_.chkUSE_TRANSP, &QCheckBox::toggled, kit_.window(), [this, &step](bool checked) {
    kit_.handle([&step, checked] { step.chkUSE_TRANSP_Click(checked); });
  });
  QObject::connect(controls_.scrollTRANSP_FUZZ, &QSlider::valueChanged, kit_.window(),
                   [this, &step](int value) { kit_.handle([&step, value] { step.scrollTRANSP_FUZZ_Change(value); }); });
}

void ImageEditPage::refresh() {
  const ImageEditStep& s = kit_.wizard().image_edit().shown();
  const templates::ImageEditSettings& e = kit_.wizard().wizard_state().edit;
  show_picture(controls_.pictPREVIEWJ, s.previewFile, s.preview);
  // The checkerboard gets the picture's rectangle, so it shows only behind the image.
  controls_.pictPREVIEWJ_BACK->setGeometry(s.preview);
  controls_.pictPREVIEWJ->setVisible(s.previewVisible);
  controls_.pictPREVIEWJ_BACK->setVisible(s.previewVisible);
  // Each status picture shows one setting alone: the turn without the mirror, then the mirror
  // without the turn.
  controls_.imgROT->setPixmap(orientation_picture(e.QuarterTurns, templates::Mirror::kNone));
  controls_.imgMIRROR->setPixmap(orientation_picture(0, e.MirrorMode));
  // The casts give the list's elements one common type, without which it could not be deduced.
  for (QWidget* w : {static_cast<QWidget*>(controls_.labTRANSP_COLOR), static_cast<QWidget*>(controls_.boxTRANSP_COLOR),
                     static_cast<QWidget*>(controls_.labUSE_TRANSP), static_cast<QWidget*>(controls_.chkUSE_TRANSP)}) {
    w->setVisible(s.keyGroupVisible);
  }
  // The arguments fill %1 to %3 in turn: a key of 255, 0, 128 gives "rgb(255, 0, 128)".
  controls_.boxTRANSP_COLOR->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); border: 1px solid #606060;")
                                               .arg(e.KeyRed)
                                               .arg(e.KeyGreen)
                                               .arg(e.KeyBlue));
  {
    // Setting the box and the slider would otherwise send their signals, and the step would take
    // its own state for the operator's input. The block ends with this scope.
    const QSignalBlocker a(controls_.chkUSE_TRANSP);
    const QSignalBlocker b(controls_.scrollTRANSP_FUZZ);
    controls_.chkUSE_TRANSP->setChecked(e.UseTransparency != 0);
    controls_.scrollTRANSP_FUZZ->setValue(e.KeyFuzz);
  }
  // The fuzziness matters only while a colour is made transparent. With UseTransparency 1 but the
  // key group hidden, these three controls stay hidden too.
  const bool fuzz = s.keyGroupVisible && e.UseTransparency != 0;
  controls_.labTRANSP_FUZZ->setVisible(fuzz);
  controls_.scrollTRANSP_FUZZ->setVisible(fuzz);
  controls_.txtTRANSP_FUZZ->setVisible(fuzz);
  controls_.txtTRANSP_FUZZ->setText(QString::number(e.KeyFuzz) + QLatin1Char('%'));
  controls_.cmdNEXT_EDIT5->setEnabled(s.nextEnabled);
}

// Kept apart from refresh() so that the crop frame can follow a drag without the preview being set
// again. It reads only the step's CropFrame.
void ImageEditPage::refresh_crop_frame() {
  const CropFrame& c = kit_.wizard().image_edit().crop_frame();
  for (int i = 0; i < 4; ++i) {
    const auto side = static_cast<CropHandle>(i);
    controls_.boxCROP[i]->setGeometry(c.shade(side));
    controls_.imgHANDLE[i]->setGeometry(c.handle(side));
    controls_.boxCROP[i]->setVisible(c.visible());
    controls_.imgHANDLE[i]->setVisible(c.visible());
    // The shades and handles were made in turn, so a later shade lies above an earlier handle.
    // Raising the handles keeps them visible and within the mouse's reach.
    controls_.imgHANDLE[i]->raise();
  }
}

bool ImageEditPage::event(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Other events are left to the window's normal handling. The cast below also relies on this
  // test, since only these types are known here to be mouse events.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  WizardImageEdit& step = kit_.wizard().image_edit();
  if (watched == controls_.pictPREVIEWJ) {
    if (type == QEvent::MouseButtonPress) {
      const QPoint p = e->pos();
      kit_.handle([&step, p] { step.pictPREVIEWJ_MouseDown(p.x(), p.y()); });
    }
    // Only the press counts as taken, even when handle() dropped it; moves and releases over the
    // preview go on as usual.
    return type == QEvent::MouseButtonPress;
  }
  for (int i = 0; i < 4; ++i) {
    if (watched != controls_.imgHANDLE[i]) continue;
    const auto h = static_cast<CropHandle>(i);
    // The position is measured from the handle's own corner, not from the preview's, and only
    // along the axis on which the handle moves.
    const double pointer = i < 2 ? e->pos().x() : e->pos().y();
    if (type == QEvent::MouseButtonPress) {
      kit_.handle([&step, h, pointer] { step.imgHANDLE_MouseDown(h, pointer); });
    } else if (type == QEvent::MouseMove) {
      // For a move, buttons() tells what is held down, while button() names no button at all.
      const bool left = (e->buttons() & Qt::LeftButton) != 0;
      kit_.handle([&step, h, left, pointer] { step.imgHANDLE_MouseMove(h, left, pointer); });
    } else {
      kit_.handle([&step, h] { step.imgHANDLE_MouseUp(h); });
    }
    // The event is taken even if the wizard was waiting and handle() ran nothing.
    return true;
  }
  return false;
}

}  // namespace templates
