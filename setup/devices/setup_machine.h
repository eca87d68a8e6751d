#pragma once
// The device settings window (frmSETUP_MACHINE) as logic: input HDCP, the
// EDID offered at the input (a type of the catalogue or a copy of a
// display's), the mode of each output, output stacking and the behaviour
// without input signal, one write command per setting over a connection of
// its own; every setting made by hand is recorded in the state's quillo,
// and with the state's devices.QuilloBatch set the window replays that
// recording on its own, one step per tick of Timer1, and closes. The
// values shown and set are the state's devices.readout, changed through
// the owner the logic is made with (kDevices).
//
// The window shows form() after every changed() and calls the handlers
// through handle(); a command's wait lets the message loop run, so the
// window's close box can come meanwhile: request_close() then ends the wait
// and closeReady() follows once the handler has returned. closeNow() asks
// the window to close (Done, the end of a replay).

#include <QObject>
#include <QString>

#include <cstdint>
#include <utility>

#include "setup/devices/device_connection.h"
#include "setup/devices/devices_state.h"
#include "setup/devices/setup_machine_form.h"

class QTimer;

namespace workspace {
class MessageBoxes;
class StateOwner;
struct DeviceReadout;
struct KXmachType;
struct QuilloSettings;
}  // namespace workspace

namespace devices {

// setup_error: how the last command went; the log's error line shows its
// number.
enum class SetupErrorCode : int32_t {
  kOk = 0,
  kNoConnection = 1,
  kNoReply = 2,  // no reply in time, or a refusal
};

// setup_replay_step: what the next tick of a replay sends.
enum class ReplayStep : int32_t {
  kConnect = 0,
  kHdcp = 1,
  kCopyEdid = 2,
  kEdidType = 3,
  kStacking = 4,
  kNoSignal = 5,
  kOutputModes = 6,
  kDone = 7,
  kFailed = 101,
};

inline constexpr int kSetupTickMs = 300;        // Timer1
inline constexpr int kSetupReplySeconds = 14;   // each command's wait
inline constexpr int kSetupLogMax = 100;        // lines of lstEMITTED
inline constexpr int kSetupResetPauseMs = 300;  // after each output's mode in a reset
// The EDID type number that follows a copy of a display's EDID.
inline constexpr int kEdidCopied = 255;

struct SetupState {
  bool setup_suppress = false;   // code sets the controls: their handlers send nothing
  bool setup_keep_open = false;  // a run of commands shares one connection
  SetupErrorCode setup_error = SetupErrorCode::kOk;
  bool setup_failed = false;
  QString setup_last_reply;
  QString setup_error_caption;  // labERROR's caption as loaded
  QString setup_last_command;
  QString setup_last_prefix;
  ReplayStep setup_replay_step = ReplayStep::kConnect;
  int32_t setup_replay_output = 0;
  // The window's answer: confirmed from its opening on and after a replay
  // that succeeded; not after a replay that failed or was broken off.
  bool setupConfirmed = true;
};

class SetupMachine : public QObject {
  Q_OBJECT

 public:
  // Works on the state of `owner` and the device side's `devices`; a
  // replay that fails is told through `boxes`.
  SetupMachine(workspace::StateOwner& owner, DevicesOwner& devices, workspace::MessageBoxes& boxes,
               QObject* parent = nullptr);
  ~SetupMachine() override;

  SetupMachineForm& form() { return form_; }
  SetupState& state() { return state_; }
  DeviceConnection& link() { return link_; }
  QTimer& timer() { return *timer1_; }  // Timer1

  // Form_Load, after the window's captions are in the form (translated):
  // the lists, the values of DeviceReadout, Timer1 started.
  void load();
  void Timer1_Timer();

  // The one way a setting is sent: logged, connected unless a run keeps the
  // connection open, the reply awaited; the text after the prefix ("" on a
  // failure, or while setup_suppress is set, when nothing is sent).
  QString send_setting_logged(const QString& command, const QString& prefix);

  void selINHDCP_ON_Click();
  void selINHDCP_OFF_Click();
  void lstOUT_NOSIGNAL_Click(int line);
  void lstOUT_TYPE_Click(int line);
  void lstOUTPUT_Click(int line);
  void lstOUTPUT2_Click(int line);
  void lstEDID_TYPE_Click(int line);
  // The operator ticked or unticked box `output` (2 to 8, 10 to 16).
  void chkOUTSTACK_Click(int output, bool ticked);
  void cmdEDID_TYPE_Click();
  void cmdEDID_READ_Click();
  void cmdRESETSTACKING_Click();
  void cmdDEFAULT_Click();
  void cmdOK_Click();
  void show_device_values();

  // Runs a handler of the window; announces the change when it has returned.
  // Nothing runs while the window closes, while another handler waits, or
  // while the recording is replayed.
  template <typename Handler>
  void handle(Handler&& handler) {
    if (closing_ || depth_ > 0 || replay_running()) return;
    ++depth_;
    std::forward<Handler>(handler)();
    finished();
  }
  bool busy() const { return depth_ > 0 || link_.waiting(); }
  bool replay_running() const;
  // True when the window may close now; otherwise the command in progress
  // is ended and closeReady() follows when its handler has returned.
  bool request_close();

  // True when the window closes confirmed (see SetupState::setup_confirmed).
  bool confirmed() const { return state_.setupConfirmed; }

  // The stacking mask of the boxes shown and ticked.
  int32_t stacking_mask() const;

 signals:
  void changed();
  void closeNow();
  void closeReady();

 private:
  // Outside a replay: the last command and its prefix into a recorded pair
  // of the state's quillo, through the owner.
  using RecordedText = QString workspace::QuilloSettings::*;
  void record(RecordedText command, RecordedText reply) const;
  // Outside a replay: the last command and its prefix as output n's mode.
  void record_output_mode(int n) const;
  bool connect_setup_link();
  void log_reply(bool ok);
  void enable_setup_frames(bool enable);
  void show_error(const QString& extra);
  void show_stacking_boxes(int output, int32_t bit);
  void colour_stacking();
  void fill_lists();
  void replay_step();
  bool replay_send(const QString& command, const QString& prefix);
  void end_replay(bool ok);
  void finished();
  const devices::KXmachType* type() const;
  int outputs() const;
  const devices::DeviceReadout& readout() const;
  bool replaying() const;  // the device side's QuilloBatch
  // Runs `edit` on the device side's readout, announced.
  template <typename Edit>
  void edit_readout(Edit&& edit);

  workspace::StateOwner& owner_;
  DevicesOwner& devices_;
  workspace::MessageBoxes& boxes_;
  SetupMachineForm form_;
  SetupState state_;
  DeviceConnection link_;
  QTimer* timer1_;
  bool ticking_ = false;
  bool closing_ = false;
  int depth_ = 0;
};

// The EDID type number of an "edid_type" entry (the number before its
// first blank) and its text (after it).
int32_t edid_entry_number(const QString& entry);
QString edid_entry_text(const QString& entry);

// The colour of stack marker boxSTACK(output) (0xRRGGBB).
int stack_marker_colour(int output);

}  // namespace devices
