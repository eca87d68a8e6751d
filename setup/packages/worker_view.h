#pragma once
// What the export and import workers show while they run: a status picture
// per stage row, texts, the buttons that are locked while a stage runs, and
// a short wait in which the window handles its messages.

#include <QString>

namespace packages {

enum class StatusPicture { kNone, kProgress, kGood, kBad };

class WorkerView {
 public:
  virtual ~WorkerView() = default;
  // Rows: export 0 preparing, 1 packing, 2 writing; import 0 unpacking,
  // 1 deploying.
  virtual void showStatus(int row, StatusPicture picture) = 0;
  virtual void showResult(const QString& text) = 0;
  // The export's package name and output path; the import's progress lines.
  virtual void showFile(const QString& text) = 0;
  virtual void showFolder(const QString& text) = 0;
  virtual void appendProgress(const QString& line) = 0;
  virtual void clearProgress() = 0;
  // "Done", "< BACK" and "Close Wizard".
  virtual void enableButtons(bool enabled) = 0;
  // Lets the window handle its pending messages, then waits `pauseMs`.
  virtual void pump(int pauseMs) = 0;
};

}  // namespace packages
