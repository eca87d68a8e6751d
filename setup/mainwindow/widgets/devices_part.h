#pragma once
// The devices as a part of the main window: the playback panel (framePLAY
// with the programme selection frameSELECT_PROGRAM) over the device link
// and its programme selection, the machine wizard behind "Manage
// Machines..." and the "/m:" machine-list run, and the device settings
// window for the parts that replay settings onto a machine.

#include <QObject>

#include <memory>

#include "setup/devices/online_link.h"
#include "setup/mainwindow/main_parts.h"

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;

namespace devices {
class OnlineLink;
class ProgrammeSelection;
}  // namespace devices
namespace workspace {
class StateOwner;
}

namespace forms {
class ClickLabel;
}

namespace mainwindow {

class frmMAIN;

// The window's child; builds the playback panel into frameSELECT (after the
// overlay panel, before the load frame, in stacking and tab order), holds
// its controls and handles their clicks; what the link shows of the load
// frame it tells with link_display_changed. The link and the selection work on
// the state of `owner` and the device side's `devices`; "Online device
// status" holds `dialogBusy`, the window's guard of its modal windows.
class DevicesPart : public QObject, public DeviceOps {
  Q_OBJECT

 public:
  DevicesPart(frmMAIN& window, workspace::StateOwner& owner, devices::DevicesOwner& devices, bool& dialogBusy);
  ~DevicesPart() override;

  // The device link of the playback panel (timer_ONLINE's step) and its
  // programme selection.
  devices::OnlineLink& online_link() { return *link_; }
  devices::ProgrammeSelection& programme_selection() { return *programmes_; }

  void start_online_link() override;
  void stop_online_link() override;
  void show_machine_wizard() override;
  bool open_setup_machine() override;
  void forget_binding() override;
  const devices::DeviceLinkState& link_state() const override;
  void fill_programme_list() override;
  void show_programme_frame(bool shown) override;
  bool controller_programme(int32_t n, bool next) override;
  void show_current_programme() override;

  // The playback buttons queue their command for the bound machines.
  void cmdPLAY_Click();
  void cmdPAUSE_Click();
  void cmdSTOP_Click();
  // The link's status text in a small information box.
  void cmdINFO_ONLINE_Click();

  QGroupBox* framePLAY = nullptr;
  QLabel* ledONLINE = nullptr;
  QLabel* txtONLINE = nullptr;
  forms::ClickLabel* cmdINFO_ONLINE = nullptr;
  QLabel* imgSTATE_PLAY = nullptr;
  QLabel* imgSTATE_STOP = nullptr;
  QLabel* imgSTATE_PAUSE = nullptr;
  QPushButton* cmdPLAY = nullptr;
  QPushButton* cmdPAUSE = nullptr;
  QPushButton* cmdSTOP = nullptr;
  QFrame* frameSELECT_PROGRAM = nullptr;
  QLabel* labNEXT_PROGRAM = nullptr;
  QComboBox* lstNEXT_PROGRAM = nullptr;
  QPushButton* cmdPREV_PROGRAM = nullptr;
  QPushButton* cmdNEXT_PROGRAM = nullptr;
  QPushButton* cmdTHIS_PROGRAM = nullptr;
  QPushButton* cmdAPPLY_PROGRAM = nullptr;
  QPushButton* cmdSET_NEXT_PROGRAM = nullptr;
  QLabel* labCURR_PROGRAM = nullptr;
  QLabel* txtCURR_PROGRAM = nullptr;
  QLabel* labNEXT_SET = nullptr;  // the programme "Set next" queued

 signals:
  // After every change of the link's display (the load frame's cmdLOAD and
  // cmdINFO_LOADED follow it).
  void link_display_changed(const devices::LinkDisplay& display);

 private:
  void build_play_frame();
  void build_programme_frame();
  // What the link shows: the light, the caption, the playback state and
  // which buttons work.
  void show_link_display();
  void show_programme_selection();

  frmMAIN& window_;
  workspace::StateOwner& owner_;
  devices::DevicesOwner& devices_;
  bool& dialogBusy_;
  std::unique_ptr<devices::OnlineLink> link_;
  std::unique_ptr<devices::ProgrammeSelection> programmes_;
};

// The window's devices part; nullptr in a window without one.
DevicesPart* devices_part(frmMAIN& window);

}  // namespace mainwindow
