#pragma once
// The bank side in the main window: the load command behind cmdLOAD (and
// the raster step after every render), the three job lanes on the window's
// lane timers, the job chain the event player drives, and the pipeline's
// start-up steps (the product tables, the fonts through Typeready).

#include <QObject>

#include <memory>

#include "setup/loads/job_chain.h"
#include "setup/mainwindow/main_parts.h"
#include "setup/pipeline/job_lane.h"
#include "setup/loads/load_command.h"

namespace mainwindow {

class frmMAIN;

// The window's child. A load stops and starts the device link through
// `devices` and shows the tree's current node through `tree` (both outlive
// the part).
class LoadPart : public QObject, public LoadOps, public PipelineStartupOps {
  Q_OBJECT

 public:
  LoadPart(frmMAIN& window, DeviceOps& devices, TreeOps& tree);
  ~LoadPart() override;

  pipeline::JobLanes& lanes() { return lanes_; }
  pipeline::PipelineJobChain& job_chain() { return chain_; }
  pipeline::LoadCommand& command() { return *command_; }

  void raster_step() override;
  void load_click() override;
  // The start-up's lane set-up: slots (max_processes for lanes 1 and 2,
  // max_pellams for lane 3), the tick budget, then each lane emptied.
  void init_lanes() override;
  void lane_tick(int lane) override;

  void init_field_table() override;
  void run_typeready(const QString& rootFolder) override;

 private:
  class MainLoadView;
  workspace::StateOwner& owner_;
  std::unique_ptr<MainLoadView> view_;
  pipeline::JobLanes lanes_;
  pipeline::PipelineJobChain chain_;
  std::unique_ptr<pipeline::LoadCommand> command_;
};

// The window's load part; nullptr in a window without one.
LoadPart* load_part(frmMAIN& window);

}  // namespace mainwindow
