#pragma once
// The main window's device link: a 100 ms timer drives a state machine that
// visits the machines bound to the current overlay one after another over
// one connection. At each machine's turn it connects (outputs of one device
// share the connection), sends the operator's pending action, asks for the
// programme, the playback state and the model, and sums up the state of all
// bound machines for the main window (LinkDisplay, OnlineStatusText and the
// common state in the device side's DevicesState::link).
//
// The main window owns one OnlineLink, made with the state's owner and the
// device side's state, connects displayChanged() to the controls it names,
// and calls start_online_link / stop_online_link where the program needs
// the machines or shows no overlay. A step never waits: it works on a copy
// of the link's common state and the machine records and puts them back
// once it has changed them: the link through the device side's state, the
// records through the owner (kMachineStates).

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <vector>

#include "setup/devices/device_connection.h"
#include "setup/devices/devices_state.h"
#include "setup/workspace/tables.h"

namespace workspace {
class StateOwner;
struct Workspace;
}  // namespace workspace

namespace devices {

enum class LedColour { kGray, kYellow, kGreen };
enum class PlayPicture { kNone, kPlay, kStop, kPause };

// What the link shows in the main window, by control:
struct LinkDisplay {
  bool onlineShown = false;                  // txtONLINE and ledONLINE visible
  LedColour led = LedColour::kGray;          // ledONLINE (picLEDGrayBase, ...)
  QString caption;                           // txtONLINE
  QString toolTip;                           // txtONLINE's tool tip
  bool infoButtonsShown = false;             // cmdINFO_ONLINE and cmdINFO_LOADED
  PlayPicture picture = PlayPicture::kNone;  // imgSTATE_PLAY / _STOP / _PAUSE
  bool playEnabled = false;                  // cmdPLAY
  bool stopEnabled = false;                  // cmdSTOP
  bool pauseEnabled = false;                 // cmdPAUSE
  bool loadEnabled = false;                  // cmdLOAD

  bool operator==(const LinkDisplay& o) const;
  bool operator!=(const LinkDisplay& o) const { return !(*this == o); }
};

class OnlineLink : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 100;
  static constexpr int kPatienceSteps = 10;  // online_wait_ticks at each turn
  static constexpr int kQuerySteps = 6;      // online_query_countdown at each turn

  OnlineLink(workspace::StateOwner& owner, DevicesOwner& devices, QObject* parent = nullptr);

  // Outside the Quillo mode: every machine offline until it answers in its
  // turn, state 1 and the timer on; in the Quillo mode the same as
  // stop_online_link.
  void start_online_link();
  // Closes the connection, state 0, one step (the stopped display), timer
  // off.
  void stop_online_link();
  // The overlay's binding changed: nothing queued for the machines before
  // survives it, and the status text is empty until the next summary.
  void forget_binding();

  // One step of the state machine (timer_ONLINE_Timer).
  void timer_ONLINE_Timer() { step(true); }

  const LinkDisplay& display() const { return display_; }
  QTimer& timer() { return timer_; }                // timer_ONLINE
  DeviceConnection& connection() { return link_; }  // Winsock1

  // The link's own state, for tests and the status.
  int32_t cursor() const { return online_cursor; }
  int32_t wait_ticks() const { return online_wait_ticks; }
  int32_t query_countdown() const { return online_query_countdown; }

 signals:
  void displayChanged();

 private:
  // fromTimer: a tick (patience is counted in ticks); else a data arrival.
  void step(bool fromTimer);
  void put_back(const workspace::Workspace& before);
  void show_stopped();
  void start_cycle();
  void next_machine();
  void serve_machine(bool fromTimer);
  void read_replies(bool fromTimer);

  void summarize();
  // `untried`: machines offline that have not had a turn since the link
  // started (they may still come up).
  void show_summary(int online, int bound, int untried);
  bool send_pending_or_query();
  // Applies every complete reply line to the current machine; true when one
  // of the three recognised replies was among them.
  bool evaluate_lines();
  bool apply_line(const QString& line);
  void machine_offline();
  // The bound machine `position` has had a turn that ended (answered or not)
  // since the link started.
  void mark_tried(int position);
  bool tried(int position) const;
  void set_display(const LinkDisplay& d);
  void set_link_state(LinkStateCode state);
  // The bound machine `position` of the step's copy; nullptr when none.
  workspace::KXmach* machine_at(int position);
  bool quillo_mode() const;

  // What a step changes, copied from the state when it begins.
  struct StepWork {
    devices::DeviceLinkState link;
    workspace::MachinesState machines;
    bool addressed = false;  // a machine was addressed (DevicesState::LastAddressed)
    workspace::MachAddress address;
  };

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  StepWork work_;
  DeviceConnection link_;
  QTimer timer_;
  LinkDisplay display_;
  bool inStep_ = false;
  bool displayPending_ = false;

  int32_t online_wait_ticks = 0;
  int32_t online_query_countdown = 0;
  int32_t online_cursor = 0;
  QString online_last_address;
  int32_t channel_ = 0;      // of the machine being served
  std::vector<bool> tried_;  // by bound position, since start_online_link
};

}  // namespace devices
