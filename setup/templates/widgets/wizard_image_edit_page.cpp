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

using mainwindow::make_button;
using mainwindow::make_label;
using mainwindow::make_scaled_picture;

namespace {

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
  painter.translate(14, 14);
  painter.rotate(90.0 * turns);
  painter.scale((mirror & 1) != 0 ? -1 : 1, (mirror & 2) != 0 ? -1 : 1);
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
    : c_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(kStepImageEdit);
  auto* column = new QVBoxLayout(frame);
  column->addLayout(add_chosen_header(chosen, frame, 2, "labEDIT5_CHOOSEN"));
  build_preview(frame);
  build_tools(frame);

  auto* tools = new QGridLayout;
  tools->addWidget(c_.cmdEDIT_IMG_ROT, 0, 0);
  tools->addWidget(c_.imgROT, 0, 1);
  tools->addWidget(c_.cmdEDIT_IMG_MIRROR, 1, 0);
  tools->addWidget(c_.imgMIRROR, 1, 1);
  tools->addWidget(c_.cmdNO_CROP, 2, 0);
  tools->setRowMinimumHeight(3, 12);
  tools->addWidget(c_.labTRANSP_COLOR, 4, 0, 1, 3);
  tools->addWidget(c_.boxTRANSP_COLOR, 5, 0);
  auto* use = new QHBoxLayout;
  use->addWidget(c_.chkUSE_TRANSP);
  use->addWidget(c_.labUSE_TRANSP, 1);
  tools->addLayout(use, 6, 0, 1, 3);
  tools->addWidget(c_.labTRANSP_FUZZ, 7, 0, 1, 3);
  tools->addWidget(c_.scrollTRANSP_FUZZ, 8, 0, 1, 2);
  tools->addWidget(c_.txtTRANSP_FUZZ, 8, 2);
  tools->setRowStretch(9, 1);
  tools->setColumnStretch(2, 1);
  auto* body = new QHBoxLayout;
  body->addWidget(c_.areaEDIT5, 0, Qt::AlignTop);
  body->addSpacing(12);
  body->addLayout(tools, 1);
  column->addLayout(body, 1);
  column->addWidget(make_label(frame, "labEDIT_IMG",
                               QStringLiteral("Drag the blue handles to crop the image. Use buttons to rotate or "
                                              "mirror the image.")));
  column->addWidget(progress_.build(frame, 2, "labLOADING", QStringLiteral("Loading...")));

  c_.cmdBACK_EDIT5 = make_button(frame, "cmdBACK_EDIT5", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  c_.cmdNEXT_EDIT5 = make_button(frame, "cmdNEXT_EDIT5", QStringLiteral("NEXT SETTINGS>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 5, {c_.cmdBACK_EDIT5, c_.cmdNEXT_EDIT5});
  connect_controls();
}

// The preview on its checkerboard, the crop frame's shades and handles.
void ImageEditPage::build_preview(QWidget* frame) {
  const QRect area = kit_.wizard().image_edit().edit_preview_area();
  c_.areaEDIT5 = new QWidget(frame);
  c_.areaEDIT5->setObjectName(QStringLiteral("areaEDIT5"));
  c_.areaEDIT5->setFixedSize(area.right() + 8, area.bottom() + 8);
  c_.pictPREVIEWJ_BACK = new QLabel(c_.areaEDIT5);
  c_.pictPREVIEWJ_BACK->setObjectName(QStringLiteral("pictPREVIEWJ_BACK"));
  c_.pictPREVIEWJ_BACK->setAutoFillBackground(true);
  QPalette checker = c_.pictPREVIEWJ_BACK->palette();
  checker.setBrush(QPalette::Window, QBrush(checkerboard()));
  c_.pictPREVIEWJ_BACK->setPalette(checker);
  c_.pictPREVIEWJ = make_scaled_picture(c_.areaEDIT5, "pictPREVIEWJ");
  c_.pictPREVIEWJ->installEventFilter(kit_.window());
  const char* shades[] = {"boxCROP_LT", "boxCROP_RT", "boxCROP_UP", "boxCROP_DN"};
  const char* handles[] = {"imgHANDLE_LT", "imgHANDLE_RT", "imgHANDLE_UP", "imgHANDLE_DN"};
  for (int i = 0; i < 4; ++i) {
    c_.boxCROP[i] = make_shape(c_.areaEDIT5, shades[i], QStringLiteral("background: rgba(0, 0, 0, 110);"));
    c_.boxCROP[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
    c_.imgHANDLE[i] =
        make_shape(c_.areaEDIT5, handles[i], QStringLiteral("background: #1e64dc; border: 1px solid white;"));
    c_.imgHANDLE[i]->setFixedSize(WizardImageEdit::crop_handle_size());
    c_.imgHANDLE[i]->setCursor(i < 2 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
    c_.imgHANDLE[i]->installEventFilter(kit_.window());
  }
}

// Turn, mirror, reset and the transparent colour.
void ImageEditPage::build_tools(QWidget* frame) {
  c_.cmdEDIT_IMG_ROT =
      make_button(frame, "cmdEDIT_IMG_ROT", QStringLiteral("Rotate"), QStringLiteral("Rotate the image clockwise."));
  c_.cmdEDIT_IMG_MIRROR = make_button(frame, "cmdEDIT_IMG_MIRROR", QStringLiteral("Mirror"),
                                      QStringLiteral("Flip the image, horizontally or vertically."));
  c_.imgROT = new QLabel(frame);
  c_.imgROT->setObjectName(QStringLiteral("imgROT"));
  c_.imgMIRROR = new QLabel(frame);
  c_.imgMIRROR->setObjectName(QStringLiteral("imgMIRROR"));
  c_.labTRANSP_COLOR =
      make_label(frame, "labTRANSP_COLOR", QStringLiteral("Transparent color (click on image to select)"));
  c_.boxTRANSP_COLOR = make_shape(frame, "boxTRANSP_COLOR", QString());
  c_.boxTRANSP_COLOR->setFixedSize(40, 20);
  c_.chkUSE_TRANSP = new QCheckBox(frame);
  c_.chkUSE_TRANSP->setObjectName(QStringLiteral("chkUSE_TRANSP"));
  c_.labUSE_TRANSP = make_label(frame, "labUSE_TRANSP", QStringLiteral("Use transparency"));
  c_.labTRANSP_FUZZ = make_label(frame, "labTRANSP_FUZZ", QStringLiteral("Transparency fuzziness"));
  c_.scrollTRANSP_FUZZ = new QSlider(Qt::Horizontal, frame);
  c_.scrollTRANSP_FUZZ->setObjectName(QStringLiteral("scrollTRANSP_FUZZ"));
  c_.scrollTRANSP_FUZZ->setRange(0, 100);
  c_.scrollTRANSP_FUZZ->setSingleStep(1);
  c_.scrollTRANSP_FUZZ->setPageStep(10);
  c_.scrollTRANSP_FUZZ->setTracking(false);
  c_.txtTRANSP_FUZZ = make_label(frame, "txtTRANSP_FUZZ", QStringLiteral("0%"));
  c_.cmdNO_CROP = make_button(frame, "cmdNO_CROP", QStringLiteral("Reset"),
                              QStringLiteral("Select no cropping for your image (show the full image)"));
}

void ImageEditPage::connect_controls() {
  WizardImageEdit& step = kit_.wizard().image_edit();
  kit_.wire(c_.cmdBACK_EDIT5, step, &WizardImageEdit::cmdBACK_EDIT5_Click);
  kit_.wire(c_.cmdNEXT_EDIT5, step, &WizardImageEdit::cmdNEXT_EDIT5_Click);
  kit_.wire(c_.cmdEDIT_IMG_ROT, step, &WizardImageEdit::cmdEDIT_IMG_ROT_Click);
  kit_.wire(c_.cmdEDIT_IMG_MIRROR, step, &WizardImageEdit::cmdEDIT_IMG_MIRROR_Click);
  kit_.wire(c_.cmdNO_CROP, step, &WizardImageEdit::cmdNO_CROP_Click);
  QObject::connect(c_.chkUSE_TRANSP, &QCheckBox::toggled, kit_.window(), [this, &step](bool checked) {
    kit_.handle([&step, checked] { step.chkUSE_TRANSP_Click(checked); });
  });
  QObject::connect(c_.scrollTRANSP_FUZZ, &QSlider::valueChanged, kit_.window(), [this, &step](int value) {
    kit_.handle([&step, value] { step.scrollTRANSP_FUZZ_Change(value); });
  });
}

void ImageEditPage::refresh() {
  const ImageEditStep& s = kit_.wizard().image_edit().shown();
  const templates::ImageEditSettings& e = kit_.wizard().wizard_state().edit;
  show_picture(c_.pictPREVIEWJ, s.previewFile, s.preview);
  c_.pictPREVIEWJ_BACK->setGeometry(s.preview);
  c_.pictPREVIEWJ->setVisible(s.previewVisible);
  c_.pictPREVIEWJ_BACK->setVisible(s.previewVisible);
  c_.imgROT->setPixmap(orientation_picture(e.QuarterTurns, 0));
  c_.imgMIRROR->setPixmap(orientation_picture(0, e.MirrorMode));
  for (QWidget* w : {static_cast<QWidget*>(c_.labTRANSP_COLOR), static_cast<QWidget*>(c_.boxTRANSP_COLOR),
                     static_cast<QWidget*>(c_.labUSE_TRANSP), static_cast<QWidget*>(c_.chkUSE_TRANSP)}) {
    w->setVisible(s.keyGroupVisible);
  }
  c_.boxTRANSP_COLOR->setStyleSheet(QStringLiteral("background: rgb(%1, %2, %3); border: 1px solid #606060;")
                                        .arg(e.KeyRed)
                                        .arg(e.KeyGreen)
                                        .arg(e.KeyBlue));
  {
    const QSignalBlocker a(c_.chkUSE_TRANSP);
    const QSignalBlocker b(c_.scrollTRANSP_FUZZ);
    c_.chkUSE_TRANSP->setChecked(e.UseTransparency != 0);
    c_.scrollTRANSP_FUZZ->setValue(e.KeyFuzz);
  }
  const bool fuzz = s.keyGroupVisible && e.UseTransparency != 0;
  c_.labTRANSP_FUZZ->setVisible(fuzz);
  c_.scrollTRANSP_FUZZ->setVisible(fuzz);
  c_.txtTRANSP_FUZZ->setVisible(fuzz);
  c_.txtTRANSP_FUZZ->setText(QString::number(e.KeyFuzz) + QLatin1Char('%'));
  c_.cmdNEXT_EDIT5->setEnabled(s.nextEnabled);
}

void ImageEditPage::refresh_crop_frame() {
  const CropFrame& c = kit_.wizard().image_edit().crop_frame();
  for (int i = 0; i < 4; ++i) {
    const auto side = static_cast<CropHandle>(i);
    c_.boxCROP[i]->setGeometry(c.shade(side));
    c_.imgHANDLE[i]->setGeometry(c.handle(side));
    c_.boxCROP[i]->setVisible(c.visible());
    c_.imgHANDLE[i]->setVisible(c.visible());
    c_.imgHANDLE[i]->raise();
  }
}

bool ImageEditPage::event(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  auto* e = static_cast<QMouseEvent*>(event);
  WizardImageEdit& step = kit_.wizard().image_edit();
  if (watched == c_.pictPREVIEWJ) {
    if (type == QEvent::MouseButtonPress) {
      const QPoint p = e->pos();
      kit_.handle([&step, p] { step.pictPREVIEWJ_MouseDown(p.x(), p.y()); });
    }
    return type == QEvent::MouseButtonPress;
  }
  for (int i = 0; i < 4; ++i) {
    if (watched != c_.imgHANDLE[i]) continue;
    const auto h = static_cast<CropHandle>(i);
    const double pointer = i < 2 ? e->pos().x() : e->pos().y();
    if (type == QEvent::MouseButtonPress) {
      kit_.handle([&step, h, pointer] { step.imgHANDLE_MouseDown(h, pointer); });
    } else if (type == QEvent::MouseMove) {
      const bool left = (e->buttons() & Qt::LeftButton) != 0;
      kit_.handle([&step, h, left, pointer] { step.imgHANDLE_MouseMove(h, left, pointer); });
    } else {
      kit_.handle([&step, h] { step.imgHANDLE_MouseUp(h); });
    }
    return true;
  }
  return false;
}

}  // namespace templates
