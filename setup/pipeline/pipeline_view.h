#pragma once
// What the render and load commands need of the main window: its run flags,
// the progress bar, the step label and the controls a run locks. The window
// implements it and only wires its controls to the commands; tests put a
// recorder in its place. Message boxes go through the owner's services.

#include <QString>

#include <cstdint>

namespace pipeline {

// The main window's run flags (form variables).
struct RunFlags {
  // The current run must stop, or one of its steps failed. While it is set,
  // waits write abort requests.
  bool stop_flag = false;
  // A load run is under way and has not reached its load phase.
  bool load_run_active = false;
  // A render runs, or a load run is in its load phase.
  bool render_or_load_active = false;
  // The last percentage the progress bar showed.
  int32_t progress_percent = 0;
  // Why the raster step last failed; empty after it went through.
  QString rasterFailure;
  // The message of the raster step's box ("Cannot render - data error"),
  // 0 for none: told with its reason once the render has ended and the
  // window shows the outcome (RenderCommand).
  int rasterNotice = 0;
};

class PipelineView {
 public:
  virtual ~PipelineView() = default;

  virtual RunFlags& run_flags() = 0;

  // Shows or hides the progress bar (labPROG1, linePROGBAR1, linePROGFRAME1).
  virtual void set_progress_visible(bool visible) = 0;
  // Draws the bar at `percent` (0 to 100); labPROG1 shows percent + "%".
  virtual void draw_progress(int32_t percent) = 0;
  // The step label txtDONE.
  virtual void set_step_text(const QString& text) = 0;
  // Hides labUSED (the memory share of the rendered images).
  virtual void hide_memory_use() = 0;
  // enable_main_controls.
  virtual void enable_main_controls(bool enable) = 0;
  // The "Render now" button (cmdREBUILDLABEL).
  virtual void enable_render_button(bool enable) = 0;
  // cmdSAVEITEMS_Click: saves the overlay's settings and writes its
  // descriptor (pipeline::save_overlay_settings does the data steps).
  // False when a file could not be written (the view has told so): the
  // command does not go on with settings that are not on disk.
  [[nodiscard]] virtual bool save_items() = 0;
  // show_overlay_properties with the rendered list and the load results,
  // from the state the command has just refreshed.
  virtual void show_overlay_panels() = 0;
};

// show_progress: shows or hides the bar and sets it to 0.
void show_progress(PipelineView& view, bool visible);

// set_progress: the percentage held to 0..100, kept in progress_percent and
// drawn; the message loop runs once.
void set_progress(PipelineView& view, int32_t percent);

}  // namespace pipeline
