/*
 * Draws a progress bar from two plain frames, one lying over the other, with a caption before them
 * and a percentage after. build() makes the controls and keeps the ones that change; refresh()
 * then sets their visibility, width and text.
 */
#include "setup/templates/widgets/wizard_progress_display.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QWidget>

#include "setup/forms/widgets/form_controls.h"
#include "setup/templates/template_wizard.h"
#include "setup/templates/widgets/wizard_page_kit.h"

namespace templates {

using forms::make_label;

namespace {

// Shared by build() and refresh(), so that 100 percent fills the line exactly.
constexpr int kProgressWidth = 240;

}  // namespace

QWidget* WizardProgressDisplay::build(QWidget* parent, int index, const char* text, const QString& caption) {
  auto* box = new QWidget(parent);
  auto* row = new QHBoxLayout(box);
  row->setContentsMargins(0, 0, 0, 0);
  auto* lines = new QWidget(box);
  lines->setFixedSize(kProgressWidth, 10);
  const QByteArray frameName = "linePROGFRAME" + QByteArray::number(index);
  const QByteArray barName = "linePROGBAR" + QByteArray::number(index);
  const QByteArray percentName = "labPROG" + QByteArray::number(index);
  QFrame* frame = make_shape(lines, frameName.constData(), QStringLiteral("background: #9a9a9a;"));
  frame->setGeometry(0, 4, kProgressWidth, 2);
  bar_ = make_shape(lines, barName.constData(), QStringLiteral("background: #1e50aa;"));
  bar_->setGeometry(0, 2, 0, 6);
  percent_ = make_label(box, percentName.constData(), QStringLiteral("0%"));
  percent_->setWordWrap(false);
  QLabel* label = make_label(box, text, caption);
  label->setWordWrap(false);
  row->addWidget(label);
  row->addWidget(lines);
  row->addWidget(percent_);
  row->addStretch(1);
  box_ = box;
  return box;
}

void WizardProgressDisplay::refresh(const WizardProgress& p) {
  // Until build() has run there is nothing to update.
  if (box_ == nullptr) return;
  box_->setVisible(p.visible);
  // Multiplying first keeps the precision: 37 percent gives 8880 / 100 = 88 pixels, whereas 37 /
  // 100 would be 0.
  bar_->setFixedWidth(kProgressWidth * p.percent / 100);
  percent_->setText(QString::number(p.percent) + QLatin1Char('%'));
}

}  // namespace templates
