#pragma once
// First-run preparation: the installation's starter files in the program
// folder's "_DATA" are copied into the workspace root. The window
// frmPREPARING drives FirstRunFlow; the decisions and the copy live here.

#include <QString>

#include <cstdint>
#include <functional>

namespace workspace {

struct Workspace;

// Data folder + "_DATA" (without a final separator).
QString first_run_data_folder(const Workspace& ws);

// The brand picture of the first-run window: data folder +
// "vero-ZA97.zar" when Brand is 1, else + "logo-T97.gif".
QString first_run_logo_path(const Workspace& ws);

enum class FirstRunDecision {
  kCopyAtOnce,  // a fresh workspace: copy without a question
  kAsk,         // the operator chooses between keeping and refreshing
};

// Scans TemplatesFolder ("*.*", sub-folders included). Ask when it holds
// files and sub-folders, or when the copy would replace any file that
// already exists in the workspace; else CopyAtOnce.
FirstRunDecision first_run_decision(const Workspace& ws);

// True when some file of "_DATA" already exists at its place under
// RootFolder (names matched without regard to case).
bool first_run_would_replace(const Workspace& ws);

struct FirstRunCopyResult {
  bool dataFound = false;  // "_DATA" was there and the copy ran
  int32_t copied = 0;      // files copied
  int32_t failed = 0;      // file operations that failed
  bool ok() const { return failed == 0; }
};

// Copies the tree of "_DATA" into RootFolder ("*.*", sub-folders included):
// same-name files are replaced, files only in the workspace stay. A missing
// "_DATA" (or an empty RootFolder, or a root inside "_DATA") copies nothing.
FirstRunCopyResult first_run_copy(const Workspace& ws);

// The window's course: load, then either the timer or the question; keep
// closes with nothing copied; refresh arms the timer; the timer copies and
// closes. Calls out of turn are ignored.
class FirstRunFlow {
 public:
  // The flow over the workspace it reads (its folders and settings).
  explicit FirstRunFlow(const Workspace& ws) : ws_(ws) {}

  enum class Stage {
    kNotLoaded,
    kQuestion,  // frameFOUND shown, waiting for the operator
    kArmed,     // timerSTART running
    kCopying,
    kClosed,
  };

  Stage stage() const { return stage_; }
  // Decides between Armed and Question.
  Stage load();
  // "Keep my files as they are": Question -> Closed.
  Stage keep();
  // "Refresh the files from this installation": Question -> Armed.
  Stage refresh();
  // The timer: Armed -> Copying; calls `beforeCopy` (the window shows its
  // wait text), copies, -> Closed.
  Stage timer(const std::function<void()>& beforeCopy = {});

  bool copied() const { return copied_; }
  const FirstRunCopyResult& result() const { return result_; }

 private:
  const Workspace& ws_;
  Stage stage_ = Stage::kNotLoaded;
  bool copied_ = false;
  FirstRunCopyResult result_;
};

}  // namespace workspace
