/*
 * Supplies what the wizard's pages have in common: their frames, the guard around their handlers,
 * the footer row, and two small control makers. Each footer's name box is remembered as it is
 * built, so that one call can later update them together.
 */
#include "setup/templates/widgets/wizard_page_kit.h"

#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/step_pages.h"
#include "setup/templates/template_wizard.h"

namespace templates {

using forms::make_display;
using forms::make_label;

namespace {

// Joins "labEDITING" and 5 to "labEDITING5". Callers keep the result in a variable, because
// constData() points into it.
QByteArray numbered(const char* prefix, int index) { return QByteArray(prefix) + QByteArray::number(index); }

}  // namespace

WizardPageKit::WizardPageKit(QWidget* window, TemplateWizard& wizard, forms::StepPages& steps)
    : window_(window), wizard_(wizard), steps_(steps) {}

QGroupBox* WizardPageKit::frame(WizardStep step) const { return steps_.frame(page_number(step)); }

void WizardPageKit::handle(const std::function<void()>& handler) const {
  // Input that comes while the wizard waits or is closed is dropped, not kept for later.
  if (wizard_.waiting() || wizard_.closed()) return;
  handler();
}

void WizardPageKit::add_step_footer(QBoxLayout* column, QGroupBox* frame, int editingIndex,
                                    std::initializer_list<QPushButton*> buttons) {
  // The index belongs to the control names and is not the step's number: step 9 passes 3 and step
  // 11 passes 5.
  const QByteArray labelName = numbered("labEDITING", editingIndex);
  const QByteArray boxName = numbered("txtEDITING", editingIndex);
  auto* row = new QHBoxLayout;
  QLabel* label = make_label(frame, labelName.constData(), QStringLiteral("You are editing the template:"));
  label->setWordWrap(false);
  row->addWidget(label);
  QLineEdit* box = make_display(frame, boxName.constData());
  editingBoxes_.push_back(box);
  box->setMinimumWidth(240);
  row->addWidget(box, 1);
  row->addSpacing(24);
  for (QPushButton* b : buttons) row->addWidget(b);
  column->addLayout(row);
}

void WizardPageKit::refresh_editing_name() {
  // Reaches only footers already built.
  for (QLineEdit* box : editingBoxes_) box->setText(wizard_.editing_name());
}

QListWidget* make_read_list(QWidget* parent, const char* name) {
  auto* l = new QListWidget(parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return l;
}

QFrame* make_shape(QWidget* parent, const char* name, const QString& style) {
  auto* f = new QFrame(parent);
  f->setObjectName(QString::fromLatin1(name));
  f->setStyleSheet(style);
  return f;
}

}  // namespace templates
