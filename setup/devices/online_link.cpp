/*
 * Polls the bound machines in turn over a single connection and keeps their live state and the
 * status display up to date. A small state machine advances one step per timer tick or data
 * arrival: it starts a cycle, picks a machine, sends it a pending action or a query, and reads the
 * replies. Each step works on a copy of the link state and the machine records, publishes the
 * differences at its end, and only then announces a changed display. Shared between steps are the
 * cursor, the query countdown, the patience counter and the record of machines that have had a
 * turn.
 */
#include "setup/devices/online_link.h"

#include "common/strings.h"
#include "setup/devices/bound_machines.h"
#include "setup/devices/device_commands.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

using workspace::KXmach;
using workspace::PlayStateCode;

const QString kCrLf = QStringLiteral("\r\n");
// A reply is recognised by this prefix, while the value is cut off after the length of the next
// one, which includes the blank. A reply that ends right after the model word is therefore still
// accepted and gives an empty model.
const QString kModelReply = identity_prefix(QLatin1String(kModelWord));
const QString kModelValue = identity_prefix(QLatin1String(kModelWord) + QLatin1Char(' '));

// put_back publishes the link state only when this finds a difference. A field that the steps
// begin to change must be added here, or a change in it alone is lost.
bool same_link_state(const devices::DeviceLinkState& a, const devices::DeviceLinkState& b) {
  return a.online_link_state == b.online_link_state && a.online_reply_seen == b.online_reply_seen &&
         a.online_play_state == b.online_play_state && a.online_program == b.online_program &&
         a.OnlineStatusText == b.OnlineStatusText;
}

// The fields of the machine records that the link keeps up to date.
bool same_live_state(const common::List<KXmach>& a, const common::List<KXmach>& b) {
  // Only the fields written by the steps are compared. A further live field needs a place here for
  // the same reason as in same_link_state.
  if (a.count() != b.count()) return false;
  for (int i = 1; i <= a.upper_bound(); ++i) {
    const KXmach& x = a[i];
    const KXmach& y = b[i];
    if (x.Online != y.Online || x.Model != y.Model || x.PlayState != y.PlayState ||
        x.CurrentProgramme != y.CurrentProgramme || x.PendingAction != y.PendingAction)
      return false;
  }
  return true;
}

QString bound218(const workspace::MessageTable& table, int bound) {
  return workspace::MSG(table, workspace::msg::kNoConnectionDevices).replace(QLatin1Char('#'), QString::number(bound));
}

QString bound219(const workspace::MessageTable& table, int online, int bound) {
  return workspace::MSG(table, workspace::msg::kConnectedDevices)
      .replace(QLatin1Char('#'), QString::number(online))
      .replace(QLatin1Char('$'), QString::number(bound));
}

QString play_word(const workspace::MessageTable& table, PlayStateCode state) {
  switch (state) {
    case PlayStateCode::kStopped: return workspace::MSG(table, workspace::msg::kStopped);
    case PlayStateCode::kPlaying: return workspace::MSG(table, workspace::msg::kPlaying);
    case PlayStateCode::kPaused: return workspace::MSG(table, workspace::msg::kPaused);
    // A state not yet reported has no word, and the block simply shows none.
    default: return QString();
  }
}

// The playback register's value as a state: it reads 1 or 2 while playing.
PlayStateCode play_state_of(int32_t value) {
  if (value == 1 || value == 2) return PlayStateCode::kPlaying;
  if (value == 3) return PlayStateCode::kPaused;
  return PlayStateCode::kStopped;
}

// The status block of one machine.
QString machine_block(const workspace::MessageTable& table, const KXmach& m, bool online, int32_t program) {
  QString block = m.Machine + QStringLiteral(" - ") + m.Comment;
  if (online) block += QStringLiteral(" - ") + m.Model;
  block += kCrLf + QStringLiteral("     ");
  if (online) {
    block += workspace::MSG(table, workspace::msg::kOnline) + QStringLiteral(" - ") + play_word(table, m.PlayState);
  } else {
    block += workspace::MSG(table, workspace::msg::kOffline);
  }
  // A programme of 0 stands for "none in common" and is left out.
  if (program != 0)
    block += QStringLiteral(" - ") + workspace::MSG(table, workspace::msg::kProgram) + QStringLiteral(": ") +
             QString::number(program);
  block += kCrLf;
  return block;
}

}  // namespace

bool LinkDisplay::operator==(const LinkDisplay& o) const {
  // set_display drops a display that equals the last one, so each field that the window shows has
  // to take part.
  return onlineShown == o.onlineShown && led == o.led && caption == o.caption && toolTip == o.toolTip &&
         infoButtonsShown == o.infoButtonsShown && picture == o.picture && playEnabled == o.playEnabled &&
         stopEnabled == o.stopEnabled && pauseEnabled == o.pauseEnabled && loadEnabled == o.loadEnabled;
}

OnlineLink::OnlineLink(workspace::StateOwner& owner, DevicesOwner& devices, QObject* parent)
    : QObject(parent), owner_(owner), devices_(devices), link_(this) {
  timer_.setObjectName(QStringLiteral("timer_ONLINE"));
  timer_.setInterval(kTickMs);
  // Ticks drive time and sending; arrivals only let replies be read sooner. The flag tells the two
  // apart, since an arrival must not use up the patience counter.
  connect(&timer_, &QTimer::timeout, this, [this] { step(true); });
  connect(&link_, &DeviceConnection::dataArrived, this, [this] { step(false); });
}

bool OnlineLink::quillo_mode() const { return owner_.state().options.QuilloMode; }

// The pointer leads into the step's own copy, which is emptied when the step ends, so it must not
// be kept. It is null for a binding whose machine is gone.
KXmach* OnlineLink::machine_at(int position) { return bound_machine(work_.machines, position); }

void OnlineLink::set_link_state(LinkStateCode state) {
  // Writes to the shared state directly; the next step takes it from there into its copy.
  devices_.change([state](DevicesState& d) { d.link.online_link_state = state; });
}

void OnlineLink::start_online_link() {
  // No polling takes place in this mode; a link that still runs is stopped and shown as stopped.
  if (quillo_mode()) {
    stop_online_link();
    return;
  }
  // All machines count as untried again, which lets the display say "Connecting" until each has
  // had its turn.
  tried_.clear();
  // What the machines were before is not known now: the link stopped for a
  // load, another overlay or another mode, and a machine may have gone
  // meanwhile. Each counts online again once it answers in its turn.
  owner_.change(workspace::Aspect::kMachineStates, [](workspace::Workspace& w) {
    for (KXmach& m : w.machines.KXmachs) m.Online = 0;
  });
  set_link_state(LinkStateCode::kStartCycle);
  timer_.start();
}

void OnlineLink::stop_online_link() {
  link_.close();
  // The state is set before the step, so that this one step runs show_stopped and publishes the
  // result. The timer stops afterwards, as no further tick is needed.
  set_link_state(LinkStateCode::kStopped);
  step(true);
  timer_.stop();
}

void OnlineLink::step(bool fromTimer) {
  // Publishing changes, signalling the display and using the link can all lead back here; a nested
  // step would overwrite the copy still in use.
  if (inStep_) return;
  inStep_ = true;
  const workspace::Workspace& before = owner_.state();
  const DeviceLinkState& linkBefore = devices_.state().link;
  work_ = StepWork{linkBefore, before.machines, false, {}};
  switch (work_.link.online_link_state) {
    case LinkStateCode::kStartCycle: start_cycle(); break;
    case LinkStateCode::kNextMachine: next_machine(); break;
    case LinkStateCode::kServe: serve_machine(fromTimer); break;
    case LinkStateCode::kReadReplies: read_replies(fromTimer); break;
    default: show_stopped(); break;
  }
  // Must come before the signal, so that whoever reacts to the changed display finds the new state
  // already in place.
  put_back(before);
  if (displayPending_) {
    displayPending_ = false;
    emit displayChanged();
  }
  work_.machines = workspace::MachinesState();  // holds nothing between steps
  inStep_ = false;
}

// What the step changed goes back: the link's common state and the device
// last addressed to the device side, the machine records to the owner.
void OnlineLink::put_back(const workspace::Workspace& before) {
  // Both comparisons are made before the first change, because publishing the machines may set off
  // reactions that alter the state.
  const bool linkChanged = !same_link_state(work_.link, devices_.state().link);
  const bool machinesChanged = !same_live_state(work_.machines.KXmachs, before.machines.KXmachs);
  if (machinesChanged)
    owner_.change(workspace::Aspect::kMachineStates, [this](workspace::Workspace& w) { w.machines = work_.machines; });
  // A newly addressed device is recorded even when the link state itself is the same as before.
  if (!linkChanged && !work_.addressed) return;
  devices_.change([this](DevicesState& d) {
    d.link = work_.link;
    if (work_.addressed) d.LastAddressed = work_.address;
  });
}

void OnlineLink::forget_binding() {
  devices_.change([](DevicesState& d) { d.link.OnlineStatusText.clear(); });
  owner_.change(workspace::Aspect::kMachineStates, [](workspace::Workspace& w) {
    // Walks the bindings as they stand at the call, so it has to run before they are replaced if
    // the old machines' actions are to be dropped. Positions without a machine are skipped.
    for (int p = 1; p <= devices::bound_count(w.machines); ++p) {
      if (KXmach* m = bound_machine(w.machines, p)) m->PendingAction = workspace::PendingActionCode::kNone;
    }
  });
}

void OnlineLink::show_stopped() {
  work_.link.online_link_state = LinkStateCode::kStopped;
  work_.link.online_reply_seen = false;
  // Starts from a fresh display and not from the last one, so nothing of the running link remains
  // on show.
  LinkDisplay d;
  d.toolTip = bound218(owner_.state().messages, bound_count(work_.machines));
  d.loadEnabled = quillo_mode();
  set_display(d);
}

void OnlineLink::start_cycle() {
  devices::DeviceLinkState& s = work_.link;
  s.online_reply_seen = false;
  s.online_play_state = PlayStateCode::kNotReported;
  LinkDisplay d = display_;
  d.caption = workspace::MSG(owner_.state().messages, workspace::msg::kMachinesOffline);
  d.led = LedColour::kGray;
  d.onlineShown = true;
  d.picture = PlayPicture::kNone;
  d.playEnabled = d.stopEnabled = d.pauseEnabled = false;
  d.loadEnabled = quillo_mode();
  // With nothing bound the state stays at the start of the cycle, and every tick looks again until
  // a machine is bound.
  if (bound_count(work_.machines) >= 1) {
    link_.close();
    // Forgotten together with the closed connection; otherwise next_machine would take the first
    // machine's device for connected.
    online_last_address.clear();
    for (int i = 1; i <= bound_count(work_.machines); ++i) {
      KXmach* m = machine_at(i);
      if (m == nullptr) continue;
      m->Model.clear();
      m->PlayState = PlayStateCode::kNotReported;
      m->CurrentProgramme = 1;
      // An action still waiting from the previous cycle is dropped. Online is left alone here, so
      // a machine keeps its status until its next turn decides.
      m->PendingAction = workspace::PendingActionCode::kNone;
    }
    d.infoButtonsShown = true;
    // next_machine counts up before it looks, so 0 leads to the first machine.
    online_cursor = 0;
    s.online_link_state = LinkStateCode::kNextMachine;
  }
  set_display(d);
}

void OnlineLink::next_machine() {
  ++online_cursor;
  if (online_cursor > bound_count(work_.machines)) {
    // The state stays the same, so the next step begins again at 1. With two machines bound the
    // cursor runs 1, 2, back to 0, then 1.
    online_cursor = 0;
    return;
  }
  KXmach* m = machine_at(online_cursor);
  if (m == nullptr) {  // a stale binding: the next step takes the next machine
    mark_tried(online_cursor);
    return;
  }
  online_query_countdown = kQuerySteps;
  // Lines left over from the previous machine must not be credited to this one.
  link_.replies().clear();
  const workspace::MachAddress a =
      workspace::parse_machine_address(owner_.state(), work_.machines.BoundMachines[online_cursor]);
  work_.address = a;  // the device last addressed
  work_.addressed = true;
  channel_ = a.Channel;
  // Machines that are outputs of one device share its address. The open connection is kept for
  // them, and only the channel in the commands differs.
  if (a.Address != online_last_address) {
    if (!link_.open(a.Address, a.Port)) {
      // Not even tried: this machine is offline and the polling cycle starts
      // again, which clears every pending action.
      m->Online = 0;
      mark_tried(online_cursor);
      LinkDisplay d = display_;
      d.toolTip = workspace::MSG(owner_.state().messages, workspace::msg::kNetworkErrorCheckSettings);
      set_display(d);
      work_.link.online_link_state = LinkStateCode::kStartCycle;
      return;
    }
    // Noted only after a successful open, so a failed address is opened anew next time.
    online_last_address = a.Address;
  }
  // This allowance covers the whole turn: connecting and unanswered queries both draw on it, and
  // replies do not refill it.
  online_wait_ticks = kPatienceSteps;
  work_.link.online_link_state = LinkStateCode::kServe;
}

void OnlineLink::serve_machine(bool fromTimer) {
  // The display is refreshed before anything else, so it shows the results of the previous steps.
  summarize();
  KXmach* m = machine_at(online_cursor);
  // The binding may have gone since the last step. The check also covers send_pending_or_query,
  // which uses the machine without asking again.
  if (m == nullptr) {
    work_.link.online_link_state = LinkStateCode::kNextMachine;
    return;
  }
  if (!link_.is_connected()) {
    if (fromTimer) --online_wait_ticks;  // refused or lost too: ten ticks, as for a slow connect
    if (online_wait_ticks > 0) return;
    machine_offline();
    // Forces a new connection for the next machine, even if it sits at the same address.
    online_last_address.clear();
    link_.close();
    work_.link.online_link_state = LinkStateCode::kNextMachine;
    return;
  }
  // A connection alone does not make the machine online: a silent one
  // would show online for the whole of its turn. It counts once it answers.
  if (evaluate_lines()) work_.link.online_reply_seen = true;  // late replies of this turn
  if (!fromTimer) return;                                     // an arrival neither counts down nor sends
  if (send_pending_or_query()) work_.link.online_link_state = LinkStateCode::kReadReplies;
}

bool OnlineLink::send_pending_or_query() {
  // Needs a valid machine at the cursor, which serve_machine has made sure of. True means that a
  // reply is now to be awaited.
  KXmach* m = machine_at(online_cursor);
  if (m->PendingAction != workspace::PendingActionCode::kNone) {
    const QString command = pending_action_command(m->PendingAction, m->ActionProgramme, channel_);
    if (!command.isEmpty()) link_.send_command(command);
    // Cleared whether or not there was a command to send, so an action is tried once.
    m->PendingAction = workspace::PendingActionCode::kNone;
    // With the countdown at 0 the first recognised reply ends the turn, and the other queries are
    // left for the next round.
    online_query_countdown = 0;
    return true;
  }
  // The countdown spreads the queries over the turn: at 4 the programme, at 2 the playback state,
  // below 1 the model. At 3 and 1 nothing is sent. If the model query at 0 brings no reply, the
  // countdown goes on to -1 and the query is repeated while patience lasts.
  --online_query_countdown;
  QString query;
  if (online_query_countdown == 4) {
    query = read_register(kParamProgramNow, channel_);
  } else if (online_query_countdown == 2) {
    query = read_register(kParamPlayback, channel_);
  } else if (online_query_countdown < 1) {
    query = identity_query(QLatin1String(kModelWord));
  } else {
    return false;
  }
  link_.send_command(query);
  return true;
}

void OnlineLink::read_replies(bool fromTimer) {
  if (evaluate_lines()) {
    work_.link.online_reply_seen = true;
    // A countdown below 1 means that the last query of the turn, or a pending action, was the one
    // being waited for.
    work_.link.online_link_state = online_query_countdown < 1 ? LinkStateCode::kNextMachine : LinkStateCode::kServe;
    return;
  }
  if (!fromTimer) return;  // a piece of a reply, or a line not asked for: wait for the tick
  --online_wait_ticks;
  if (online_wait_ticks < 1) {
    machine_offline();
    work_.link.online_link_state = LinkStateCode::kNextMachine;
    return;
  }
  // Goes back to serving without a reply: the countdown moves on, and a late answer is still
  // picked up by serve_machine.
  work_.link.online_link_state = LinkStateCode::kServe;
}

bool OnlineLink::evaluate_lines() {
  // Every complete line is taken, also after one has been recognised, so none stays behind in the
  // buffer. One recognised line is enough to count the machine as online.
  bool recognised = false;
  while (link_.replies().has_line()) recognised = apply_line(link_.replies().take_line()) || recognised;
  if (recognised) {
    if (KXmach* m = machine_at(online_cursor)) m->Online = 1;
    mark_tried(online_cursor);
  }
  return recognised;
}

bool OnlineLink::apply_line(const QString& line) {
  KXmach* m = machine_at(online_cursor);
  if (m == nullptr) return false;
  // The prefix is searched for anywhere in the line, so characters in front of it do no harm.
  int at = line.indexOf(kModelReply);
  if (at >= 0) {
    m->Model = common::trim_blanks(line.mid(at + kModelValue.size()));
    return true;
  }
  for (const int parameter : {static_cast<int>(kParamPlayback), static_cast<int>(kParamProgramNow)}) {
    const QString prefix = read_reply_prefix(parameter);
    at = line.indexOf(prefix);
    // Not this register; the next one is tried, and a line that fits neither leaves the machine
    // untouched.
    if (at < 0) continue;
    const QString value = line.mid(at + prefix.size());
    if (parameter == kParamPlayback) {
      m->PlayState = play_state_of(register_value(value));
    } else {
      m->CurrentProgramme = counted_from_one(register_value(value));  // 0: none reported
    }
    return true;
  }
  return false;
}

void OnlineLink::machine_offline() {
  KXmach* m = machine_at(online_cursor);
  if (m != nullptr) m->Online = 0;
  // An offline machine has had its turn too, which lets the display move from "Connecting" to
  // "offline".
  mark_tried(online_cursor);
}

void OnlineLink::mark_tried(int position) {
  if (position < 1) return;
  // Positions count from 1 and slot 0 is unused, so position 3 needs a size of 4. New slots start
  // as untried.
  if (tried_.size() <= static_cast<size_t>(position)) tried_.resize(static_cast<size_t>(position) + 1, false);
  tried_[static_cast<size_t>(position)] = true;
}

bool OnlineLink::tried(int position) const {
  // A position beyond the recorded ones has not had a turn yet.
  return position >= 1 && static_cast<size_t>(position) < tried_.size() && tried_[static_cast<size_t>(position)];
}

void OnlineLink::summarize() {
  devices::DeviceLinkState& s = work_.link;
  const int bound = bound_count(work_.machines);
  const bool hasProgrammes = owner_.state().programmes.Programmes.count() >= 1;
  s.OnlineStatusText.clear();
  const KXmach* first = machine_at(1);
  // The first machine sets the common play state and programme; the loop withdraws them as soon as
  // another machine differs or is offline. Playing, playing, paused gives kNotReported.
  const PlayStateCode firstPlay = first != nullptr ? first->PlayState : PlayStateCode::kNotReported;
  s.online_play_state = firstPlay;
  // Without any programmes loaded there is no number to show, so the common value starts at 0.
  const int32_t startProgram = first != nullptr && hasProgrammes ? first->CurrentProgramme : 0;
  s.online_program = startProgram;
  int online = 0;
  int untried = 0;
  for (int i = 1; i <= bound; ++i) {
    const KXmach* m = machine_at(i);
    const bool isOnline = m != nullptr && m->Online == 1;
    if (isOnline) {
      ++online;
      if (m->PlayState != firstPlay) s.online_play_state = PlayStateCode::kNotReported;
      if (m->CurrentProgramme != startProgram) s.online_program = 0;
    } else {
      s.online_play_state = PlayStateCode::kNotReported;
      s.online_program = 0;
      // Only machines that are not online are counted here; one that has answered needs no
      // "Connecting".
      if (!tried(i)) ++untried;
    }
    if (m != nullptr) s.OnlineStatusText += machine_block(owner_.state().messages, *m, isOnline, s.online_program);
  }
  show_summary(online, bound, untried);
}

void OnlineLink::show_summary(int online, int bound, int untried) {
  LinkDisplay d = display_;
  d.loadEnabled = online >= 1;
  // The second condition matters when nothing is bound: 0 of 0 would otherwise show green.
  if (online == bound && bound > 0) {
    d.led = LedColour::kGreen;
    d.caption = workspace::MSG(owner_.state().messages, workspace::msg::kMachinesOnlineOk);
    d.toolTip = bound219(owner_.state().messages, online, bound);
  } else if (online > 0) {
    // Some online: "Connecting" while a machine is still to have its first
    // turn, "Machine(s) offline" once every missing one has had it.
    d.led = LedColour::kYellow;
    d.caption = workspace::MSG(owner_.state().messages,
                               untried > 0 ? workspace::msg::kConnecting : workspace::msg::kMachinesOffline);
    d.toolTip = bound219(owner_.state().messages, online, bound);
  } else {
    d.led = LedColour::kGray;
    d.caption = workspace::MSG(owner_.state().messages, workspace::msg::kMachinesOffline);
    d.toolTip = bound218(owner_.state().messages, bound);
  }
  switch (work_.link.online_play_state) {
    case PlayStateCode::kPlaying:
      d.picture = PlayPicture::kPlay;
      d.playEnabled = d.stopEnabled = d.pauseEnabled = true;
      break;
    case PlayStateCode::kStopped:
      d.picture = PlayPicture::kStop;
      d.playEnabled = true;
      d.stopEnabled = d.pauseEnabled = false;
      break;
    case PlayStateCode::kPaused:
      d.picture = PlayPicture::kPause;
      d.playEnabled = d.stopEnabled = true;
      d.pauseEnabled = false;
      break;
    // No common state, because the machines differ or one is offline: all three commands stay
    // available, since each may suit some of the machines.
    default:
      d.picture = PlayPicture::kNone;
      d.playEnabled = d.stopEnabled = d.pauseEnabled = true;
      break;
  }
  set_display(d);
}

void OnlineLink::set_display(const LinkDisplay& d) {
  if (d == display_) return;
  display_ = d;
  displayPending_ = true;  // told once the step's changes are in the state
}

}  // namespace devices
