#pragma once
// The Quillo frame of the main window (frameQUILLO, shown in the Quillo
// mode): "Auto configuring..." replays the recorded device settings onto
// the device through the device settings window and, with "...and loading"
// ticked, loads the open overlay into its bound machines without
// questions; the light beside it tells how the last press went.

#include <QObject>

#include "setup/devices/quillo_batch.h"
#include "setup/mainwindow/main_parts.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace forms {
class AutoRepeat;
}

namespace mainwindow {

class frmMAIN;
class LoadPart;

// The window's child; builds its controls into the load part's frameQUILLO.
// The replay works on the device side's `deviceState`; the device settings
// window is the one of `devices`; `load` loads after the replay (all
// outlive the part).
class QuilloPart : public QObject, private devices::QuilloBatchHost {
 public:
  QuilloPart(frmMAIN& window, devices::DevicesOwner& deviceState, DeviceOps& devices, LoadPart& load);

  // cmdQUILLO_Click: false when it did nothing (a run or a press before it
  // goes on).
  bool cmdQUILLO_Click();
  // The light's colour since the last press (yellow while it runs); the
  // light is grey before the first one.
  bool light_shown() const { return lit_; }
  devices::QuilloLight light() const { return light_; }

  // The window's auto-repeat: a button attached to it repeats its step
  // while held, on the window's Timer_autorepeat.
  forms::AutoRepeat& auto_repeat();

  QPushButton* cmdQUILLO = nullptr;
  QCheckBox* chkQUILLO_LOAD = nullptr;
  QLabel* ledQUILLO = nullptr;
  QLabel* labQUILLO = nullptr;

 private:
  // QuilloBatchHost: the light, the settings window, the tick box, the run
  // going on and the load.
  void show_light(devices::QuilloLight light) override;
  bool open_setup_machine() override { return devices_.open_setup_machine(); }
  bool load_wanted() const override;
  bool run_active() const override;
  bool run_load() override;

  frmMAIN& window_;
  devices::DevicesOwner& deviceState_;
  DeviceOps& devices_;
  LoadPart& load_;
  devices::QuilloLight light_ = devices::QuilloLight::kYellow;
  bool lit_ = false;
};

// The window's Quillo part; nullptr in a window without one.
QuilloPart* quillo_part(frmMAIN& window);
// The window's one auto-repeat on Timer_autorepeat, for every held arrow
// button of the main window (a second repeat on the same timer would step
// too).
forms::AutoRepeat* main_auto_repeat(frmMAIN& window);

// The Quillo mode's arrangement of the load frame (the load part's; nothing
// in a window without one): the rendered list made shorter, the Quillo frame
// above cmdLOAD, cmdLOAD moved to its bottom edge with the height of
// cmdSAVEITEMS, the load controls below moved with it.
void arrange_quillo_layout(frmMAIN& window);

}  // namespace mainwindow
