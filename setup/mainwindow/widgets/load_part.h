#pragma once
// The bank side in the main window: the load frame (frameLOAD) with the
// render and load buttons, the rendered list, the progress bar and the load
// summary; the render command behind cmdREBUILDLABEL and the load command
// behind cmdLOAD (and the raster step after every render), both over the
// part's pipeline view; the three job lanes on the window's lane timers, the
// job chain the event player drives, and the pipeline's start-up steps (the
// product tables, the fonts through Typeready).

#include <QObject>

#include <memory>

#include "setup/loads/job_chain.h"
#include "setup/loads/load_command.h"
#include "setup/mainwindow/main_parts.h"
#include "setup/pipeline/job_lane.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QListWidget;
class QPushButton;

namespace devices {
struct LinkDisplay;
}
namespace pipeline {
class RenderCommand;
}
namespace workspace {
class StateOwner;
}

namespace forms {
class ClickLabel;
}

namespace mainwindow {

class DevicesPart;
class frmMAIN;
class TreePart;

// The window's child; builds the load frame into frameSELECT (after the
// playback panel, the last of the overlay frames, in stacking and tab order),
// holds its controls and handles their clicks. A load stops and starts the
// device link through `devices` and keeps the device last addressed in the
// device side's `deviceState`, counts its loads and runs an event's job
// chain on the schedule's `schedule`, builds the bank files and runs the
// lanes on the pipeline's `pipelineState`, a run shows the overlay panel and the
// tree's current node through `tree` and saves the overlay's settings
// through `fields` (all outlive the part). "Show rendered" and the load
// summary's information box hold `dialogBusy`, the window's guard of its
// modal windows.
class LoadPart : public QObject, public LoadOps, public PipelineStartupOps {
  Q_OBJECT

 public:
  LoadPart(frmMAIN& window, devices::DevicesOwner& deviceState, schedule::ScheduleOwner& schedule,
           pipeline::PipelineOwner& pipelineState, DeviceOps& devices, TreeOps& tree, FieldOps& fields,
           bool& dialogBusy);
  ~LoadPart() override;

  pipeline::JobLanes& lanes() { return lanes_; }
  loads::PipelineJobChain& job_chain() { return chain_; }
  loads::LoadCommand& command() { return *command_; }
  // The render and load commands work on the window through this view (run
  // flags, progress bar, step label, locking); the part holds the one
  // render command.
  pipeline::PipelineView& pipeline_view();
  pipeline::RunFlags& run_flags();
  pipeline::RenderCommand& render_command() { return *render_; }

  void raster_step() override;
  void load_click() override;
  // The start-up's lane set-up: slots (max_processes for lanes 1 and 2,
  // max_pellams for lane 3), the tick budget, then each lane emptied.
  void init_lanes() override;
  void lane_tick(int lane) override;
  bool run_active() override;
  void show_rendered_list() override;
  void show_load_results() override;

  void init_field_table() override;
  void run_typeready(const QString& rootFolder) override;

  // The buttons' clicks. cmdREBUILDLABEL: a render of its own, never one
  // nested in a run; cmdLOAD: a new run, or while a run is active its stop
  // questions; "Show rendered" never inside a run's wait; the load
  // summary's information box.
  void cmdREBUILDLABEL_Click();
  void cmdLOAD_Click();
  void cmdSHOW_RENDERED_Click();
  void cmdINFO_LOADED_Click();

  // The progress bar of the render and load commands.
  void show_progress(bool visible);
  void set_progress(int32_t percent);

  // What the device link shows of the load frame: the load summary's
  // information button and whether cmdLOAD works.
  void show_link_display(const devices::LinkDisplay& display);
  // After a run of the window's buttons: "Show rendered" and the USB export
  // follow the render result again.
  void show_run_ended();

  // The last render left no error: "Show rendered" and the USB export work.
  bool render_result_exportable() const;

  QGroupBox* frameLOAD = nullptr;
  QPushButton* cmdREBUILDLABEL = nullptr;
  QPushButton* cmdSHOW_RENDERED = nullptr;
  // cmdEXPORT_USB (the packages part's) comes after cmdSHOW_RENDERED.
  QListWidget* lstRENDERED = nullptr;
  QLabel* labUSED = nullptr;
  QGroupBox* frameQUILLO = nullptr;
  QPushButton* cmdLOAD = nullptr;
  QCheckBox* chkPLAYAFTER = nullptr;
  QCheckBox* chkTOFAILED = nullptr;
  QFrame* linePROGFRAME1 = nullptr;
  QFrame* linePROGBAR1 = nullptr;
  QLabel* labPROG1 = nullptr;
  QLabel* txtDONE = nullptr;
  forms::ClickLabel* cmdINFO_LOADED = nullptr;

 private:
  class MainLoadView;
  void build_load_frame();
  void connect_handlers();

  frmMAIN& window_;
  workspace::StateOwner& owner_;
  pipeline::PipelineOwner& pipelineState_;
  bool& dialogBusy_;
  std::unique_ptr<MainLoadView> view_;
  std::unique_ptr<pipeline::RenderCommand> render_;
  pipeline::JobLanes lanes_;
  loads::PipelineJobChain chain_;
  std::unique_ptr<loads::LoadCommand> command_;
  bool loadBusy_ = false;
  bool linkLoadEnabled_ = true;  // the device link lets cmdLOAD work
};

// The window's load part; nullptr in a window without one.
LoadPart* load_part(frmMAIN& window);

// What the load part follows of the parts made before it (either may be
// missing, nullptr): cmdLOAD and cmdINFO_LOADED follow the device link's
// display, and the tree's load summary is the load part's.
void follow_earlier_parts(LoadPart& load, DevicesPart* devices, TreePart* tree);

}  // namespace mainwindow
