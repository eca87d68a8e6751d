#pragma once
// What the two run steps of the wizard window (5, the export, and 7, the
// import) have alike: the title, the status rows the worker shows its
// stages in, the result line, "< BACK" and "Done".

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "setup/packages/widgets/wizard_rows.h"

namespace packages {

class PackageWizard;

class RunStep {
 public:
  RunStep(const RunStep&) = delete;
  RunStep& operator=(const RunStep&) = delete;

  // What the worker of the step shows.
  WizardRows& rows() { return rows_; }
  // "< BACK" and "Done" go to `wizard`.
  void attach(PackageWizard& wizard);

 protected:
  // The title and the grid of the status rows, in the step's frame.
  RunStep(QGroupBox* frame, const WizardRows::Pictures& pictures, const char* titleName, const QString& title);
  ~RunStep() = default;

  // The next status row: its image, then its caption.
  void add_row(QLabel*& image, const char* imageName, QLabel*& caption, const char* captionName, const QString& text);
  // The result line, bold, room for a few lines.
  QLabel* add_result(const char* name);
  // "< BACK" and "Done", locked with "Close Wizard" while a stage runs.
  void add_buttons(QPushButton*& back, const char* backName, QPushButton*& done, const char* doneName,
                   QPushButton* cancel);

  QGroupBox* frame_;
  QVBoxLayout* column_;
  WizardRows rows_;

 private:
  QGridLayout* grid_;
  QPushButton* back_ = nullptr;
  QPushButton* done_ = nullptr;
  PackageWizard* wizard_ = nullptr;
};

}  // namespace packages
