/*
 * Builds and repaints the step that sizes an image against an outline of the target screen and
 * names the file to be saved. The constructor collects the parts from the build functions and
 * connects them last. Slider moves and clicks go through the kit's guard to WizardResize, and name
 * edits go to it directly. refresh() draws the resulting rectangle and has place_percentage() find
 * room for its label.
 */
#include "setup/templates/widgets/wizard_resize_page.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QSlider>
#include <QVBoxLayout>

#include "common/times_file.h"
#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"
#include "setup/workspace/state.h"

namespace templates {

using forms::make_button;
using forms::make_label;

ResizePage::ResizePage(ResizePageControls& controls, WizardPageKit& kit) : controls_(controls), kit_(kit) {
  QGroupBox* frame = kit.frame(WizardStep::kResize);
  auto* column = new QVBoxLayout(frame);
  controls_.labEDITING6_CURRENT = make_label(frame, "labEDITING6_CURRENT");
  column->addWidget(controls_.labEDITING6_CURRENT);
  column->addWidget(build_screen(frame), 0, Qt::AlignHCenter);
  column->addLayout(build_slider(frame));
  column->addLayout(build_rename(frame));
  column->addStretch(1);
  column->addWidget(progress_.build(frame, 1, "labADDING", QStringLiteral("Adding...")));

  controls_.cmdBACK_EDIT6 =
      make_button(frame, "cmdBACK_EDIT6", QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  controls_.cmdNEXT_EDIT6 =
      make_button(frame, "cmdNEXT_EDIT6", QStringLiteral("ADD THIS FILE>"), QStringLiteral("Next step"));
  kit.add_step_footer(column, frame, 6, {controls_.cmdBACK_EDIT6, controls_.cmdNEXT_EDIT6});
  // The controls that the build functions and the footer lines above have made must all exist by
  // now.
  connect_controls();
}

// The target screen's outline and the image on it.
QWidget* ResizePage::build_screen(QWidget* frame) {
  auto* screen = new QWidget(frame);
  screen->setObjectName(QStringLiteral("areaEDIT6"));
  // The area is larger than the outline, which leaves room for an image or a percentage that
  // reaches past the screen's edge.
  screen->setFixedSize(480, 270);
  controls_.boxPREVIEWSCREEN = new QFrame(screen);
  controls_.boxPREVIEWSCREEN->setObjectName(QStringLiteral("boxPREVIEWSCREEN"));
  controls_.boxPREVIEWSCREEN->setStyleSheet(QStringLiteral("background: #20304a; border: 1px solid #101010;"));
  // Centres the outline: (480 - 320) / 2 = 80 and (270 - 180) / 2 = 45. The size holds until
  // refresh_screen_outline() sets the wizard's own.
  controls_.boxPREVIEWSCREEN->setGeometry(80, 45, 320, 180);
  controls_.labPREVIEWIMAGE = new QLabel(screen);
  controls_.labPREVIEWIMAGE->setObjectName(QStringLiteral("labPREVIEWIMAGE"));
  controls_.labPREVIEWIMAGE->setAlignment(Qt::AlignCenter);
  controls_.labPREVIEWIMAGE->setStyleSheet(
      QStringLiteral("background: rgba(230, 180, 30, 170); border: 1px solid #c08000;"));
  controls_.labPREVIEWFACTOR = new QLabel(screen);
  controls_.labPREVIEWFACTOR->setObjectName(QStringLiteral("labPREVIEWFACTOR"));
  controls_.labPREVIEWFACTOR->setAlignment(Qt::AlignCenter);
  controls_.labPREVIEWFACTOR->setStyleSheet(
      QStringLiteral("color: white; background: rgba(16, 24, 40, 200); padding: 0px 3px;"));
  // Stays hidden until place_percentage() finds a text that does not fit inside the image.
  controls_.labPREVIEWFACTOR->hide();
  return screen;
}

// The resize slider and its factor.
QBoxLayout* ResizePage::build_slider(QWidget* frame) {
  controls_.scrollRESIZE = new QSlider(Qt::Horizontal, frame);
  controls_.scrollRESIZE->setObjectName(QStringLiteral("scrollRESIZE"));
  // The value is a percentage, and 1 as the lowest keeps it from reaching 0. The maximum depends
  // on the step's state and is set in refresh().
  controls_.scrollRESIZE->setMinimum(1);
  controls_.scrollRESIZE->setSingleStep(1);
  controls_.scrollRESIZE->setPageStep(1);
  // A drag changes the value only at the release; until then the slider reports through
  // sliderMoved.
  controls_.scrollRESIZE->setTracking(false);
  controls_.txtRESIZE_FACTOR = make_label(frame, "txtRESIZE_FACTOR", QStringLiteral("100%"));
  controls_.txtRESIZE_FACTOR->setWordWrap(false);
  controls_.txtRESIZE_FACTOR->setMinimumWidth(60);
  auto* slider = new QHBoxLayout;
  QLabel* resizeLabel = make_label(frame, "labRESIZE", QStringLiteral("Resize:"));
  resizeLabel->setWordWrap(false);
  slider->addWidget(resizeLabel);
  slider->addWidget(controls_.scrollRESIZE, 1);
  slider->addWidget(controls_.txtRESIZE_FACTOR);
  return slider;
}

// "The file will be renamed to:" and the name the image is saved under.
QBoxLayout* ResizePage::build_rename(QWidget* frame) {
  auto* rename = new QHBoxLayout;
  QLabel* renameLabel = make_label(frame, "labEDIT6_CHOOSEN_RENAME", QStringLiteral("The file will be renamed to:"));
  renameLabel->setWordWrap(false);
  controls_.txtEDIT6_CHOOSEN_RENAME = new QLineEdit(frame);
  controls_.txtEDIT6_CHOOSEN_RENAME->setObjectName(QStringLiteral("txtEDIT6_CHOOSEN_RENAME"));
  controls_.txtEDIT6_CHOOSEN_RENAME->setMinimumWidth(260);
  // The ending is a fixed label beside the field, so the operator types only the name before it.
  QLabel* ext = make_label(frame, "txtEDIT6_CHOOSEN_RENAME_EXT", common::kFirstFrameSuffix);
  ext->setWordWrap(false);
  rename->addWidget(renameLabel);
  rename->addWidget(controls_.txtEDIT6_CHOOSEN_RENAME);
  rename->addWidget(ext);
  rename->addStretch(1);
  return rename;
}

void ResizePage::connect_controls() {
  WizardResize& step = kit_.wizard().resize();
  kit_.wire(controls_.cmdBACK_EDIT6, step, &WizardResize::cmdBACK_EDIT6_Click);
  kit_.wire(controls_.cmdNEXT_EDIT6, step, &WizardResize::cmdNEXT_EDIT6_Click);
  // Takes the settled value, after a drag or from a key press.
  QObject::connect(controls_.scrollRESIZE, &QSlider::valueChanged, kit_.window(),
                   [this, &step](int value) { kit_.handle([&step, value] { step.scrollRESIZE_Change(value); }); });
  // Follows the drag itself, so the step can respond before the value is settled.
  QObject::connect(controls_.scrollRESIZE, &QSlider::sliderMoved, kit_.window(),
                   [this, &step](int value) { kit_.handle([&step, value] { step.scrollRESIZE_Scroll(value); }); });
  // Not guarded by handle(), so an edit reaches the step even while the wizard waits.
  QObject::connect(controls_.txtEDIT6_CHOOSEN_RENAME, &QLineEdit::textChanged, kit_.window(),
                   [&step](const QString& text) { step.txtEDIT6_CHOOSEN_RENAME_Change(text); });
}

void ResizePage::refresh() {
  const ResizeStep& r = kit_.wizard().resize().shown();
  controls_.labEDITING6_CURRENT->setText(r.current);
  controls_.txtRESIZE_FACTOR->setText(r.factor);
  // The step gives the rectangle relative to the outline, but the label is a child of the larger
  // area. With the outline at (80, 45), an image at (10, 20) lands at (90, 65).
  const QRect image = r.image.translated(controls_.boxPREVIEWSCREEN->pos());
  controls_.labPREVIEWIMAGE->setGeometry(image);
  // Raised before place_percentage(), which may then put its own label above the image.
  controls_.labPREVIEWIMAGE->raise();
  place_percentage(r.imageText, image);
  // While the operator drags the slider it keeps where the mouse holds
  // it: its value follows at the release.
  if (!controls_.scrollRESIZE->isSliderDown()) {
    // Both calls below can emit valueChanged, the first when a lower maximum cuts the value.
    // Unblocked, the step would take that for a new choice by the operator.
    const QSignalBlocker blocker(controls_.scrollRESIZE);
    // The maximum goes first: a value of 150 set while the old maximum is 99 would be cut to 99.
    controls_.scrollRESIZE->setMaximum(r.maximum);
    controls_.scrollRESIZE->setValue(kit_.wizard().wizard_state().edit.ResizePercent);
  }
  {
    const QSignalBlocker blocker(controls_.txtEDIT6_CHOOSEN_RENAME);
    // Setting the text moves the cursor to the end, so an unchanged name is left alone while the
    // operator types in the middle of it.
    if (controls_.txtEDIT6_CHOOSEN_RENAME->text() != r.name) controls_.txtEDIT6_CHOOSEN_RENAME->setText(r.name);
  }
  controls_.scrollRESIZE->setEnabled(!r.busy);
  controls_.cmdBACK_EDIT6->setEnabled(!r.busy);
}

// Inside the graphic's rectangle where it fits; else just below it (or, for
// a tall narrow one, beside it), on a dark ground of its own, so that a
// small graphic still shows its percentage whole.
void ResizePage::place_percentage(const QString& text, const QRect& image) {
  QLabel* inside = controls_.labPREVIEWIMAGE;
  const QSize needed = inside->fontMetrics().size(Qt::TextSingleLine, text) + QSize(2, 2);  // the border
  // A text of 30 by 14 needs 32 by 16 with its border, so an image 31 wide is too narrow. An empty
  // text counts as fitting, which keeps the second label hidden.
  const bool fits = text.isEmpty() || (needed.width() <= image.width() && needed.height() <= image.height());
  // Exactly one of the two labels carries a text that is not empty.
  inside->setText(fits ? text : QString());
  controls_.labPREVIEWFACTOR->setVisible(!fits);
  if (fits) return;
  QLabel* beside = controls_.labPREVIEWFACTOR;
  beside->setText(text);
  // Read after setText(), since the hint depends on the text and includes the style's padding.
  const QSize size = beside->sizeHint();
  const QRect area = beside->parentWidget()->rect();
  // Below the image, centred on it. An image 20 by 10 at (90, 65) has its bottom at 74 and its
  // centre at x = 99, so a label 40 wide goes to (79, 78).
  QRect place(QPoint(image.center().x() - size.width() / 2, image.bottom() + 4), size);
  // Near the lower edge it moves to the right side: with the image's bottom at 260, a label 16
  // high would run from 264 to 279, past the area's last row, 269.
  if (!area.contains(place)) place.moveTo(image.right() + 4, image.center().y() - size.height() / 2);
  // If there is no room on the right either, it covers the middle of the image, where its dark
  // ground keeps it readable.
  if (!area.contains(place)) place.moveCenter(image.center());
  beside->setGeometry(place);
  beside->raise();
}

// Only the size changes; the top left corner stays, and with it the offset that refresh() adds to
// the image's rectangle.
void ResizePage::refresh_screen_outline() { controls_.boxPREVIEWSCREEN->resize(kit_.wizard().screen_outline()); }

}  // namespace templates
