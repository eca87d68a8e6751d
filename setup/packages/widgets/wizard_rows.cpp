/*
 * Passes a worker's reports on to the controls of a run step's frame, which are set from outside
 * and not owned here. Heading, file, folder, progress box and bar may be null, and a call for one
 * that is null does nothing, so both run steps can use the same class.
 */
#include "setup/packages/widgets/wizard_rows.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>

namespace packages {

void WizardRows::show_status(int row, StatusPicture picture) {
  // The test for a negative row comes before the cast, since -1 as size_t would be a huge number.
  if (row < 0 || static_cast<size_t>(row) >= images.size()) return;
  QLabel* source = picture == StatusPicture::kProgress ? pictures.progress
                   : picture == StatusPicture::kGood   ? pictures.good
                   : picture == StatusPicture::kBad    ? pictures.bad
                                                       : nullptr;
  if (source == nullptr) {
    images[static_cast<size_t>(row)]->clear();
  } else {
    images[static_cast<size_t>(row)]->setPixmap(source->pixmap(Qt::ReturnByValue));
  }
}

void WizardRows::show_result(const QString& text) { result->setText(text); }
void WizardRows::show_heading(const QString& text) {
  if (heading == nullptr) return;
  // Kept only once: after the first call the label may hold a worker's text, and that would then
  // come back as the step's own heading.
  if (!headingKept_) {
    ownHeading_ = heading->text();
    headingKept_ = true;
  }
  heading->setText(text.isEmpty() ? ownHeading_ : text);
}
void WizardRows::show_file(const QString& text) {
  if (file != nullptr) file->setText(text);
}
void WizardRows::show_folder(const QString& text) {
  if (folder != nullptr) folder->setText(text);
}
void WizardRows::append_progress(const QString& line) {
  if (progress != nullptr) progress->appendPlainText(line);
}
void WizardRows::clear_progress() {
  if (progress != nullptr) progress->clear();
  if (bar != nullptr) bar->setValue(0);
}
void WizardRows::show_progress(int done, int total) {
  if (bar == nullptr) return;
  // The maximum goes first because QProgressBar ignores a value outside its range. It is at least
  // 1, as a range of 0 to 0 shows a busy bar: a total of 0 gives 0 of 1.
  bar->setMaximum(std::max(total, 1));
  bar->setValue(std::clamp(done, 0, std::max(total, 1)));
}
void WizardRows::enable_buttons(bool enabled) {
  for (QPushButton* b : buttons) b->setEnabled(enabled);
}
void WizardRows::pump(int pauseMs) {
  // The first call paints what was just set before the thread sleeps, the second handles what came
  // in meanwhile. Handlers of enabled buttons can run inside this call.
  QCoreApplication::processEvents();
  QThread::msleep(static_cast<unsigned long>(pauseMs));
  QCoreApplication::processEvents();
}

}  // namespace packages
