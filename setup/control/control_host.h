#pragma once
// What the external-control commands ask of the main window: the handlers
// they run there and what its device link reports. The commands read and
// write the workspace tables themselves; the host carries out what only the
// window can (the tree, the field panel, the overlay panel, the render and
// load commands).

#include <QString>

#include <cstdint>

#include "setup/devices/devices_state.h"

namespace control {

class ControlHost {
 public:
  virtual ~ControlHost() = default;

  // Opens the overlay of the workspace tree's node for `relativeFolder`
  // (relative to the labels folder, "\" between levels). False when the tree
  // holds no overlay node of that key.
  virtual bool select_overlay_node(const QString& relativeFolder) = 0;
  // The fields were edited: the settings count as unsaved (the unsaved
  // marker). The field panel follows the owner's announcement by itself.
  virtual void fields_edited() = 0;
  // cmdSAVEITEMS_Click, nothing shown; false when a file of the settings
  // could not be written.
  [[nodiscard]] virtual bool save_settings() = 0;
  // The binding file was written: the device link, the programme selection
  // and the load summary follow it, BindingsChanged. The bound machines'
  // labels follow the owner's announcement by themselves.
  virtual void binding_saved() = 0;
  // chkPLAYAFTER and PlayAfterLoad.
  virtual void set_play_after_load(bool on) = 0;
  // Programme n (from 1) now or after the current one on the bound machines;
  // false when it names none of the overlay's programmes.
  virtual bool programme_request(int32_t n, bool next) = 0;
  // The device link's common state of the bound machines: whether one
  // answered, their common playback state and programme.
  virtual const devices::DeviceLinkState& device_link() = 0;

  // The render and load commands (they let the message loop run) and the
  // run flags they share.
  virtual void run_render() = 0;
  virtual void run_load() = 0;
  virtual bool run_active() = 0;  // a render or load is under way
  virtual bool stop_flag() = 0;   // stop_flag of the previous run
  virtual int32_t progress_percent() = 0;
  virtual void set_progress_percent(int32_t percent) = 0;
};

}  // namespace control
