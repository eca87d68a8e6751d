/*
 * Builds the common part of a run step and links it with the worker's view of it. The derived step
 * adds its rows, result line and buttons, and each of these calls also enters the new control in
 * rows_, through which the worker then shows its stages. attach comes last, since it connects the
 * buttons that add_buttons made.
 */
#include "setup/packages/widgets/wizard_run_step.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/forms/widgets/form_controls.h"
#include "setup/packages/package_wizard.h"
#include "setup/packages/widgets/wizard_frame.h"

namespace packages {

RunStep::RunStep(QGroupBox* frame, const WizardRows::Pictures& pictures, const char* titleName, const QString& title)
    : frame_(frame), column_(frame_column(frame, titleName, title)), grid_(new QGridLayout) {
  rows_.pictures = pictures;
  // Stays null when the frame has no label of that name; show_heading then does nothing.
  rows_.heading = frame->findChild<QLabel*>(QString::fromLatin1(titleName));
  grid_->setColumnStretch(1, 1);
  column_->addLayout(grid_);
  column_->addSpacing(10);
}

void RunStep::add_row(QLabel*& image, const char* imageName, QLabel*& caption, const char* captionName,
                      const QString& text) {
  // The count of images so far is the row number, so the order of the add_row calls fixes the rows
  // that show_status addresses: the first call makes row 0, the second row 1.
  const int row = static_cast<int>(rows_.images.size());
  image = new QLabel(frame_);
  image->setObjectName(QString::fromLatin1(imageName));
  image->setFixedSize(22, 22);
  image->setAlignment(Qt::AlignCenter);
  caption = forms::make_label(frame_, captionName, text);
  grid_->addWidget(image, row, 0);
  grid_->addWidget(caption, row, 1);
  rows_.images.push_back(image);
}

QLabel* RunStep::add_result(const char* name) {
  QLabel* l = forms::make_label(frame_, name);
  QFont bold = l->font();
  bold.setBold(true);
  l->setFont(bold);
  l->setMinimumHeight(48);
  l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  rows_.result = l;
  return l;
}

void RunStep::add_buttons(QPushButton*& back, const char* backName, QPushButton*& done, const char* doneName,
                          QPushButton* cancel) {
  back_ = back = forms::make_button(frame_, backName, QStringLiteral("< BACK"), QStringLiteral("Previous step"));
  done_ = done = forms::make_button(frame_, doneName, QStringLiteral("Done"));
  // enable_buttons uses these pointers without a test, so `cancel` must exist by now.
  rows_.buttons = {done, back, cancel};
  add_step_buttons(column_, back, done);
}

void RunStep::attach(PackageWizard& wizard) {
  wizard_ = &wizard;
  // The connections end with frame_, not with this object, so the step must live as long as its
  // buttons can be clicked. A second attach would connect them again and run each click twice.
  QObject::connect(back_, &QPushButton::clicked, frame_, [this] { wizard_->back(); });
  QObject::connect(done_, &QPushButton::clicked, frame_, [this] { wizard_->done(); });
}

}  // namespace packages
