/*
 * Lays out the parts shared by the step pages: frame_column starts a page's column and
 * add_step_buttons closes it with the button row. The frame must already own a QVBoxLayout,
 * because the cast from layout() is not checked.
 */
#include "setup/packages/widgets/wizard_frame.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"

namespace packages {

QVBoxLayout* frame_column(QGroupBox* frame, const char* headingName, const QString& heading) {
  auto* column = static_cast<QVBoxLayout*>(frame->layout());
  if (headingName != nullptr) {
    QLabel* label = forms::make_label(frame, headingName, heading);
    // Only the weight changes; family and size stay the label's own.
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    column->addWidget(label);
  }
  column->addSpacing(8);
  return column;
}

void add_step_buttons(QVBoxLayout* column, QPushButton* back, QPushButton* next) {
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(back);
  row->addWidget(next);
  column->addLayout(row);
}

}  // namespace packages
