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
  virtual void show_status(int row, StatusPicture picture) = 0;
  virtual void show_result(const QString& text) = 0;
  // The step's heading: `text`, or the step's own when it is empty.
  virtual void show_heading(const QString& text) = 0;
  // The export's package name and output path; the import's progress lines.
  virtual void show_file(const QString& text) = 0;
  virtual void show_folder(const QString& text) = 0;
  virtual void append_progress(const QString& line) = 0;
  // Also sets the progress bar back to its start.
  virtual void clear_progress() = 0;
  // The import's deployment: `done` of its `total` steps.
  virtual void show_progress(int done, int total) = 0;
  // "Done", "< BACK" and "Close Wizard".
  virtual void enable_buttons(bool enabled) = 0;
  // Lets the window handle its pending messages, then waits `pauseMs`.
  virtual void pump(int pauseMs) = 0;
};

}  // namespace packages
