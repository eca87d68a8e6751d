#pragma once
// The status rows of the wizard's run steps (5 and 7) as the workers see
// them: each status image takes a copy of the picture of one of the hidden
// images imgPROGRESS, imgGOOD and imgBAD.

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <vector>

#include "setup/packages/worker_view.h"

namespace packages {

class WizardRows : public WorkerView {
 public:
  struct Pictures {
    QLabel* progress = nullptr;
    QLabel* good = nullptr;
    QLabel* bad = nullptr;
  };

  Pictures pictures;
  std::vector<QLabel*> images;  // one per row
  QLabel* result = nullptr;
  QLabel* heading = nullptr;
  QLineEdit* file = nullptr;
  QLineEdit* folder = nullptr;
  QPlainTextEdit* progress = nullptr;
  QProgressBar* bar = nullptr;
  std::vector<QPushButton*> buttons;  // "Done", "< BACK", "Close Wizard"

  void show_status(int row, StatusPicture picture) override;
  void show_result(const QString& text) override;
  void show_heading(const QString& text) override;
  void show_file(const QString& text) override;
  void show_folder(const QString& text) override;
  void append_progress(const QString& line) override;
  void clear_progress() override;
  void show_progress(int done, int total) override;
  void enable_buttons(bool enabled) override;
  void pump(int pauseMs) override;

 private:
  QString ownHeading_;  // the heading as the window showed it first (translated)
  bool headingKept_ = false;
};

}  // namespace packages
