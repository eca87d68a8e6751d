#pragma once
// The export worker: the wizard's selection into a package file in the
// output folder, one stage per tick of the window's timer: the package tree
// and its catalogue in the temp folder, packing with 7z through "zip.cmd",
// and the copy to the output folder. Files are copied, never links. A file
// of a chosen folder that cannot be put into the work folder (a full disk)
// ends the run as a failure that names it, before anything in the output
// folder is touched; a chosen folder that is missing adds nothing.

#include <QString>

#include <cstdint>

#include "platform/files.h"
#include "setup/packages/packages_state.h"
#include "setup/packages/worker_view.h"

namespace workspace {
class StateOwner;
}

namespace packages {

// The description of a file error (platform::FileError) for the result text.
using platform::file_error_text;

class ExportWorker {
 public:
  // Packs the selection of the package side's `packages` from the
  // workspace of `owner`; ExportState and JobRunning change through
  // `packages`.
  ExportWorker(workspace::StateOwner& owner, PackagesOwner& packages, WorkerView& view)
      : owner_(owner), packages_(packages), view_(view) {}

  // Starts a run: first row in progress, the others cleared, texts emptied,
  // buttons locked, ExportState kPreparing. The first stage runs at the next
  // tick.
  void start();

  // Runs the stage that ExportState names; a tick while a stage runs does
  // nothing. False once the run has ended (the timer stops).
  bool tick();

  bool running() const;

 private:
  bool prepare_data();
  bool pack_data();
  [[nodiscard]] bool write_package();
  void set_state(ExportStateCode state);
  void set_job_running(bool running);

  workspace::StateOwner& owner_;
  PackagesOwner& packages_;
  WorkerView& view_;
  bool busy_ = false;
};

}  // namespace packages
