// The device settings window's commands: the connection, sending one
// setting with its log line and result labels, and the replay of the
// recorded settings.

#include <QTimer>

#include "common/strings.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/setup_machine.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

using workspace::MSG;
namespace msg = workspace::msg;

const QString kCrLf = QStringLiteral("\r\n");
// The prefix of an output mode recorded without its reply prefix.
const QString kAnyReply = QStringLiteral("~01");

}  // namespace

// Both tests are needed: QuilloBatch stays set after the replay has ended, and the timer also runs
// briefly after load() in normal use.
bool SetupMachine::replay_running() const { return replaying() && timer1_->isActive(); }

void SetupMachine::record(RecordedText command, RecordedText reply) const {
  // A replay sends through the same path and must not overwrite the recording it is reading.
  if (replaying()) return;
  owner_.change(workspace::Aspect::kQuillo, [&](workspace::Workspace& ws) {
    // The member pointers pick the pair to fill. Each setting has one pair, so a later command
    // replaces the earlier one.
    ws.quillo.*command = state_.setup_last_command;
    ws.quillo.*reply = state_.setup_last_prefix;
  });
}

void SetupMachine::record_output_mode(int n) const {
  if (replaying()) return;
  owner_.change(workspace::Aspect::kQuillo, [&](workspace::Workspace& ws) {
    workspace::QuilloSettings& q = ws.quillo;
    // The lists count from 1 and grow as needed. Recording output 3 first leaves 1 and 2 empty,
    // and the replay skips empty entries.
    if (q.DviModes.count() < n) q.DviModes.resize(n);
    if (q.DviModeReplies.count() < n) q.DviModeReplies.resize(n);
    q.DviModes[n] = state_.setup_last_command;
    q.DviModeReplies[n] = state_.setup_last_prefix;
  });
}

bool SetupMachine::connect_setup_link() {
  state_.setup_error = SetupErrorCode::kOk;
  // With the connection kept open nothing is reconnected; a link lost during the run is reported
  // as kNoConnection by the test below.
  if (!state_.setup_keep_open) {
    link_.close();
    link_.clear_abort();
    // clear_abort() has just dropped an abort made by request_close(), so closing_ must be tested
    // to keep a closing window from connecting again.
    if (closing_ || !link_.connect_to(readout().Address, owner_.state().settings.DevicePort, kDeviceTries)) {
      state_.setup_error = SetupErrorCode::kNoConnection;
    }
  }
  if (state_.setup_error == SetupErrorCode::kOk && !link_.is_connected())
    state_.setup_error = SetupErrorCode::kNoConnection;
  return state_.setup_error == SetupErrorCode::kOk;
}

void SetupMachine::enable_setup_frames(bool enable) {
  for (ControlState* c :
       {&form_.FrameINHDCP, &form_.FrameEDID, &form_.FrameOUT, &form_.FrameOUTSTACK, &form_.cmdDEFAULT, &form_.cmdOK})
    c->enabled = enable;
}

void SetupMachine::show_error(const QString& extra) {
  SetupMachineForm& f = form_;
  // Adds to the text already in the label; a failed send_setting_logged() starts that text anew.
  f.labERROR.text += kCrLf + extra;
  f.labERROR.visible = true;
  f.labOK.visible = false;
}

QString SetupMachine::send_setting_logged(const QString& command, const QString& prefix) {
  // Leaves the last command and prefix untouched, so a handler must return before record() when
  // suppressed, or it would record an older command.
  if (state_.setup_suppress) return QString();
  SetupMachineForm& f = form_;
  state_.setup_last_command = command;
  state_.setup_last_prefix = prefix;
  f.labOK.visible = false;
  f.labERROR.visible = false;
  enable_setup_frames(false);
  state_.setup_failed = false;

  ListState& log = f.lstEMITTED;
  log.add(QStringLiteral("Sent: ") + command);
  // Lines, data and ticks are parallel lists and must lose their first entry together. The 101st
  // line pushes out the oldest.
  while (log.count() > kSetupLogMax) {
    log.lines.removeFirst();
    log.data.removeFirst();
    log.ticked.removeFirst();
  }
  log.selected = log.count() - 1;
  f.lstEMITTED.visible = true;
  // Lets the window show the sent line and the disabled frames before the wait begins.
  emit changed();

  QString result;
  bool ok = connect_setup_link() && link_.send_command(command);
  // Connected but unable to send also counts as no connection; an error already set by connecting
  // is kept.
  if (!ok && state_.setup_error == SetupErrorCode::kOk) state_.setup_error = SetupErrorCode::kNoConnection;
  if (ok) {
    // The first reply after the command decides: it must begin with the
    // prefix (any reply does for an empty one), whatever follows it.
    bool matched = false;
    // Returning true ends the wait at the first line, and matched tells whether it was the right
    // one. The wait must stand left of the &&, since matched is set during it.
    ok = link_.wait_for_line(kSetupReplySeconds, [&prefix, &matched](const QString& line) {
      matched = prefix.isEmpty() || line.startsWith(prefix);
      return true;
    }) && matched;
    state_.setup_last_reply = link_.last_reply();
    if (!ok) state_.setup_error = SetupErrorCode::kNoReply;
  } else {
    // Without this an older reply would pass for the answer to this command in the error texts.
    state_.setup_last_reply.clear();
  }
  if (ok) {
    result = after_prefix(state_.setup_last_reply, prefix);
    f.labOK.visible = true;
  } else {
    state_.setup_failed = true;
    f.labERROR.text = state_.setup_error_caption + kCrLf + MSG(owner_.state().messages, msg::kConsiderFirmwareUpgrade);
    f.labERROR.visible = true;
    f.labOK.visible = false;
  }
  log_reply(ok);
  if (!state_.setup_keep_open) link_.close();
  // In a replay or a run over one connection the frames stay disabled between commands; the run
  // enables them itself at its end.
  if (!replay_running() && !state_.setup_keep_open) enable_setup_frames(true);
  return result;
}

void SetupMachine::log_reply(bool ok) {
  ListState& log = form_.lstEMITTED;
  if (log.count() == 0) return;
  // The last line is still this command's, as handle() and the tick guards let no second command
  // start during the wait.
  QString& line = log.lines.last();
  line += ok ? QStringLiteral("   reply: ") + state_.setup_last_reply
             : QStringLiteral("   ") + workspace::MSG(owner_.state().messages,
                                                      {workspace::msg::kPortErrorLine,
                                                       {QString::number(static_cast<int32_t>(state_.setup_error))}});
}

// ---- Replay ----

bool SetupMachine::replay_send(const QString& command, const QString& prefix) {
  // A setting that was never recorded is skipped, and the result is then that of the connection or
  // command before it.
  if (!command.isEmpty()) send_setting_logged(command, prefix);
  return state_.setup_error == SetupErrorCode::kOk;
}

void SetupMachine::replay_step() {
  // Nothing of the replay changes the recording it sends.
  const workspace::QuilloSettings& q = owner_.state().quillo;
  // The step moves on only after its command has returned, so a request_close() during the wait
  // still sees an unfinished replay.
  ReplayStep& step = state_.setup_replay_step;
  switch (step) {
    case ReplayStep::kConnect:
      state_.setup_replay_output = 0;
      enable_setup_frames(false);
      show_device_values();
      state_.setup_keep_open = false;
      // The result is not looked at here: a failure stays in setup_error, and the next step ends
      // in kFailed even if it has nothing to send.
      connect_setup_link();
      state_.setup_keep_open = true;
      step = ReplayStep::kHdcp;
      return;
    case ReplayStep::kHdcp:
      step = replay_send(q.HdcpIn, q.HdcpInReply) ? ReplayStep::kCopyEdid : ReplayStep::kFailed;
      return;
    case ReplayStep::kCopyEdid:
      step = replay_send(q.CpEdid, q.CpEdidReply) ? ReplayStep::kEdidType : ReplayStep::kFailed;
      return;
    case ReplayStep::kEdidType:
      step = replay_send(q.EdidMode, q.EdidModeReply) ? ReplayStep::kStacking : ReplayStep::kFailed;
      return;
    case ReplayStep::kStacking:
      step = replay_send(q.OutputStacking, q.OutputStackingReply) ? ReplayStep::kNoSignal : ReplayStep::kFailed;
      return;
    case ReplayStep::kNoSignal:
      step = replay_send(q.NoSignalOut, q.NoSignalOutReply) ? ReplayStep::kOutputModes : ReplayStep::kFailed;
      return;
    case ReplayStep::kOutputModes: {
      // One output per tick, counted from 1. With two recorded modes, n becomes 3 on the third
      // tick and the step turns to kDone, which the following tick carries out.
      const int n = ++state_.setup_replay_output;
      if (n > q.DviModes.count()) {
        step = ReplayStep::kDone;
        return;
      }
      if (q.DviModes[n].isEmpty()) return;
      const QString reply = n <= q.DviModeReplies.count() ? q.DviModeReplies[n] : QString();
      // A mode recorded without a prefix accepts a reply that begins with kAnyReply.
      if (!replay_send(q.DviModes[n], reply.isEmpty() ? kAnyReply : reply)) step = ReplayStep::kFailed;
      return;
    }
    case ReplayStep::kFailed: end_replay(false); return;
    default: end_replay(true); return;
  }
}

void SetupMachine::end_replay(bool ok) {
  timer1_->stop();
  link_.close();
  state_.setup_keep_open = false;
  // QuilloBatch stays set: the caller clears it when the window has closed.
  state_.setupConfirmed = ok;
  if (!ok) {
    show_error(state_.setup_last_reply);
    emit changed();
    // The critical message comes before closeNow(), so the window is asked to close only after the
    // box has been answered.
    boxes_.ask(MSG(owner_.state().messages, msg::kErrorConfiguringDeviceCheck),
               MSG(owner_.state().messages, msg::kOperationFailure), workspace::Buttons::kOk,
               workspace::BoxIcon::kCritical);
  }
  // Emitted from within a tick, while depth_ is still 1: a request_close() made at once is put
  // off, and finished() then emits closeReady().
  emit closeNow();
}

}  // namespace devices
