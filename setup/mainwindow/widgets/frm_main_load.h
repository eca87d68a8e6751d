#pragma once
// The bank side in the main window: the load command behind cmdLOAD (and
// the raster step after every render), the three job lanes on the window's
// lane timers, and the job chain the event player drives.

#include <QObject>

#include <memory>

#include "setup/loads/job_chain.h"
#include "setup/pipeline/job_lane.h"
#include "setup/loads/load_command.h"

namespace mainwindow {

class frmMAIN;

class LoadPart : public QObject {
  Q_OBJECT

 public:
  explicit LoadPart(frmMAIN& window);
  ~LoadPart() override;

  pipeline::JobLanes& lanes() { return lanes_; }
  pipeline::PipelineJobChain& jobChain() { return chain_; }
  pipeline::LoadCommand& command() { return *command_; }

  // The start-up's lane set-up: slots (max_processes for lanes 1 and 2,
  // max_pellams for lane 3), the tick budget, then each lane emptied.
  void initLanes();

 private:
  class MainLoadView;
  std::unique_ptr<MainLoadView> view_;
  pipeline::JobLanes lanes_;
  pipeline::PipelineJobChain chain_{lanes_};
  std::unique_ptr<pipeline::LoadCommand> command_;
};

// Puts the load part in place on the window (its child) and its operations
// into hosted(): rasterStep, loadClick, initLanes, laneTick.
void install_load_part(frmMAIN& window);
// The window's load part; nullptr before install_load_part.
LoadPart* load_part(frmMAIN& window);

}  // namespace mainwindow
