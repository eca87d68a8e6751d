#include "setup/forms/widgets/step_pages.h"

#include <QGroupBox>
#include <QStackedLayout>

namespace forms {

StepPages::StepPages(QWidget* parent) : QWidget(parent) {
  // The stacked layout keeps every page at the same place, takes its size
  // hint from the largest page (hidden ones too) and moves the focus on.
  layout_ = new QStackedLayout(this);
}

QGroupBox* StepPages::add_step(int step, const char* name, const QString& title) {
  auto* frame = new QGroupBox(title, this);
  frame->setObjectName(QString::fromLatin1(name));
  layout_->addWidget(frame);
  frames_.insert(step, frame);
  return frame;
}

void StepPages::show_step(int step) {
  if (QGroupBox* f = frame(step)) layout_->setCurrentWidget(f);
}

QGroupBox* StepPages::shown_frame() const { return qobject_cast<QGroupBox*>(layout_->currentWidget()); }

int StepPages::shown_step() const {
  QGroupBox* shown = shown_frame();
  for (auto it = frames_.cbegin(); it != frames_.cend(); ++it) {
    if (it.value() == shown) return it.key();
  }
  return 0;
}

}  // namespace forms
