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

const QString kCrLf = QStringLiteral("\r\n");
const QString kModelReply = QStringLiteral("~01@MODEL");
const QString kModelValue = QStringLiteral("~01@MODEL ");

workspace::DeviceLinkState& linkState() { return workspace::workspace().devices.link; }

bool quilloMode() { return workspace::workspace().options.QuilloMode; }

QString bound218(int bound) { return workspace::MSG(workspace::msg::kNoConnectionDevices).replace(QLatin1Char('#'), QString::number(bound)); }

QString bound219(int online, int bound) {
  return workspace::MSG(workspace::msg::kConnectedDevices)
      .replace(QLatin1Char('#'), QString::number(online))
      .replace(QLatin1Char('$'), QString::number(bound));
}

QString playWord(int32_t state) {
  switch (state) {
    case workspace::kStopped: return workspace::MSG(workspace::msg::kStopped);
    case workspace::kPlaying: return workspace::MSG(workspace::msg::kPlaying);
    case workspace::kPaused: return workspace::MSG(workspace::msg::kPaused);
    default: return QString();
  }
}

int32_t playStateOf(int32_t value) {
  if (value == 1 || value == 2) return workspace::kPlaying;
  if (value == 3) return workspace::kPaused;
  return workspace::kStopped;
}

// The status block of one machine.
QString machineBlock(const KXmach& m, bool online, int32_t program) {
  QString block = m.Machine + QStringLiteral(" - ") + m.Comment;
  if (online) block += QStringLiteral(" - ") + m.Model;
  block += kCrLf + QStringLiteral("     ");
  if (online) {
    block += workspace::MSG(workspace::msg::kOnline) + QStringLiteral(" - ") + playWord(m.PlayState);
  } else {
    block += workspace::MSG(workspace::msg::kOffline);
  }
  if (program != 0) block += QStringLiteral(" - ") + workspace::MSG(workspace::msg::kProgram) + QStringLiteral(": ") + QString::number(program);
  block += kCrLf;
  return block;
}

}  // namespace

bool LinkDisplay::operator==(const LinkDisplay& o) const {
  return onlineShown == o.onlineShown && led == o.led && caption == o.caption && toolTip == o.toolTip &&
         infoButtonsShown == o.infoButtonsShown && picture == o.picture && playEnabled == o.playEnabled &&
         stopEnabled == o.stopEnabled && pauseEnabled == o.pauseEnabled && loadEnabled == o.loadEnabled;
}

OnlineLink::OnlineLink(QObject* parent) : QObject(parent), link_(this) {
  timer_.setObjectName(QStringLiteral("timer_ONLINE"));
  timer_.setInterval(kTickMs);
  connect(&timer_, &QTimer::timeout, this, [this] { step(true); });
  connect(&link_, &DeviceConnection::dataArrived, this, [this] { step(false); });
}

void OnlineLink::start_online_link() {
  if (quilloMode()) {
    stop_online_link();
    return;
  }
  linkState().online_link_state = workspace::kLinkStartCycle;
  timer_.start();
}

void OnlineLink::stop_online_link() {
  link_.close();
  linkState().online_link_state = workspace::kLinkStopped;
  step(true);
  timer_.stop();
}

void OnlineLink::step(bool fromTimer) {
  if (inStep_) return;
  inStep_ = true;
  const workspace::DeviceLinkState before = linkState();
  switch (linkState().online_link_state) {
    case workspace::kLinkStartCycle: startCycle(); break;
    case workspace::kLinkNextMachine: nextMachine(); break;
    case workspace::kLinkServe: serveMachine(fromTimer); break;
    case workspace::kLinkReadReplies: readReplies(fromTimer); break;
    default: showStopped(); break;
  }
  const workspace::DeviceLinkState& after = linkState();
  if (after.online_link_state != before.online_link_state || after.online_reply_seen != before.online_reply_seen ||
      after.online_play_state != before.online_play_state || after.online_program != before.online_program ||
      after.OnlineStatusText != before.OnlineStatusText) {
    workspace::owner().announce(workspace::Aspect::kDevices);
  }
  inStep_ = false;
}

void OnlineLink::showStopped() {
  linkState().online_link_state = workspace::kLinkStopped;
  linkState().online_reply_seen = false;
  LinkDisplay d;
  d.toolTip = bound218(bound_count());
  d.loadEnabled = quilloMode();
  setDisplay(d);
}

void OnlineLink::startCycle() {
  workspace::DeviceLinkState& s = linkState();
  s.online_reply_seen = false;
  s.online_play_state = workspace::kPlayNotReported;
  LinkDisplay d = display_;
  d.caption = workspace::MSG(workspace::msg::kMachinesOffline);
  d.led = LedColour::kGray;
  d.onlineShown = true;
  d.picture = PlayPicture::kNone;
  d.playEnabled = d.stopEnabled = d.pauseEnabled = false;
  d.loadEnabled = quilloMode();
  if (bound_count() >= 1) {
    link_.close();
    online_last_address.clear();
    for (int i = 1; i <= bound_count(); ++i) {
      KXmach* m = bound_machine(i);
      if (m == nullptr) continue;
      m->Model.clear();
      m->PlayState = workspace::kPlayNotReported;
      m->CurrentProgramme = 1;
      m->PendingAction = workspace::kNoAction;
    }
    d.infoButtonsShown = true;
    online_cursor = 0;
    s.online_link_state = workspace::kLinkNextMachine;
  }
  setDisplay(d);
}

void OnlineLink::nextMachine() {
  ++online_cursor;
  if (online_cursor > bound_count()) {
    online_cursor = 0;
    return;
  }
  KXmach* m = bound_machine(online_cursor);
  if (m == nullptr) return;  // a stale binding: the next step takes the next machine
  online_query_countdown = kQuerySteps;
  link_.replies().clear();
  const workspace::MachAddress a = workspace::address_machine(workspace::owner(), workspace::workspace().machines.BoundMachines[online_cursor]);
  channel_ = a.Channel;
  if (a.Address != online_last_address) {
    bool portOk = false;
    const int port = a.Port.toInt(&portOk);
    if (!link_.open(a.Address, portOk ? port : 0)) {
      // Not even tried: this machine is offline and the polling cycle starts
      // again, which clears every pending action.
      m->Online = 0;
      LinkDisplay d = display_;
      d.toolTip = workspace::MSG(workspace::msg::kNetworkErrorCheckSettings);
      setDisplay(d);
      linkState().online_link_state = workspace::kLinkStartCycle;
      return;
    }
    online_last_address = a.Address;
  }
  online_wait_ticks = kPatienceSteps;
  linkState().online_link_state = workspace::kLinkServe;
}

void OnlineLink::serveMachine(bool fromTimer) {
  summarize();
  KXmach* m = bound_machine(online_cursor);
  if (m == nullptr) {
    linkState().online_link_state = workspace::kLinkNextMachine;
    return;
  }
  if (!link_.isConnected()) {
    if (fromTimer) --online_wait_ticks;  // refused or lost too: ten ticks, as for a slow connect
    if (online_wait_ticks > 0) return;
    machineOffline();
    online_last_address.clear();
    link_.close();
    linkState().online_link_state = workspace::kLinkNextMachine;
    return;
  }
  // A connection alone does not make the machine online: a silent one
  // would show online for the whole of its turn. It counts once it answers.
  if (evaluateLines()) linkState().online_reply_seen = true;  // late replies of this turn
  if (!fromTimer) return;  // an arrival neither counts down nor sends
  if (sendPendingOrQuery()) linkState().online_link_state = workspace::kLinkReadReplies;
}

bool OnlineLink::sendPendingOrQuery() {
  KXmach* m = bound_machine(online_cursor);
  if (m->PendingAction != workspace::kNoAction) {
    const QString command = pending_action_command(m->PendingAction, m->ActionProgramme, channel_);
    if (!command.isEmpty()) link_.sendCommand(command);
    m->PendingAction = workspace::kNoAction;
    online_query_countdown = 0;
    return true;
  }
  --online_query_countdown;
  QString query;
  if (online_query_countdown == 4) {
    query = read_register(kParamProgramNow, channel_);
  } else if (online_query_countdown == 2) {
    query = read_register(kParamPlayback, channel_);
  } else if (online_query_countdown < 1) {
    query = identity_query(QStringLiteral("MODEL"));
  } else {
    return false;
  }
  link_.sendCommand(query);
  return true;
}

void OnlineLink::readReplies(bool fromTimer) {
  if (evaluateLines()) {
    linkState().online_reply_seen = true;
    linkState().online_link_state =
        online_query_countdown < 1 ? workspace::kLinkNextMachine : workspace::kLinkServe;
    return;
  }
  if (!fromTimer) return;  // a piece of a reply, or a line not asked for: wait for the tick
  --online_wait_ticks;
  if (online_wait_ticks < 1) {
    machineOffline();
    linkState().online_link_state = workspace::kLinkNextMachine;
    return;
  }
  linkState().online_link_state = workspace::kLinkServe;
}

bool OnlineLink::evaluateLines() {
  bool recognised = false;
  while (link_.replies().hasLine()) recognised = applyLine(link_.replies().takeLine()) || recognised;
  if (recognised) {
    if (KXmach* m = bound_machine(online_cursor)) m->Online = 1;
  }
  return recognised;
}

bool OnlineLink::applyLine(const QString& line) {
  KXmach* m = bound_machine(online_cursor);
  if (m == nullptr) return false;
  int at = line.indexOf(kModelReply);
  if (at >= 0) {
    m->Model = common::TrimBlanks(line.mid(at + kModelValue.size()));
    return true;
  }
  for (const int parameter : {static_cast<int>(kParamPlayback), static_cast<int>(kParamProgramNow)}) {
    const QString prefix = read_reply_prefix(parameter);
    at = line.indexOf(prefix);
    if (at < 0) continue;
    const QString value = line.mid(at + prefix.size());
    if (parameter == kParamPlayback) {
      m->PlayState = playStateOf(register_value(value));
    } else {
      m->CurrentProgramme = register_value(value) + 1;
    }
    return true;
  }
  return false;
}

void OnlineLink::machineOffline() {
  KXmach* m = bound_machine(online_cursor);
  if (m != nullptr) m->Online = 0;
}

void OnlineLink::summarize() {
  workspace::DeviceLinkState& s = linkState();
  const int bound = bound_count();
  const bool hasProgrammes = workspace::workspace().programmes.Programmes.count() >= 1;
  s.OnlineStatusText.clear();
  const KXmach* first = bound_machine(1);
  const int32_t firstPlay = first != nullptr ? first->PlayState : workspace::kPlayNotReported;
  s.online_play_state = firstPlay;
  const int32_t startProgram = first != nullptr && hasProgrammes ? first->CurrentProgramme : 0;
  s.online_program = startProgram;
  int online = 0;
  for (int i = 1; i <= bound; ++i) {
    const KXmach* m = bound_machine(i);
    const bool isOnline = m != nullptr && m->Online == 1;
    if (isOnline) {
      ++online;
      if (m->PlayState != firstPlay) s.online_play_state = workspace::kPlayNotReported;
      if (m->CurrentProgramme != startProgram) s.online_program = 0;
    } else {
      s.online_play_state = workspace::kPlayNotReported;
      s.online_program = 0;
    }
    if (m != nullptr) s.OnlineStatusText += machineBlock(*m, isOnline, s.online_program);
  }
  showSummary(online, bound);
}

void OnlineLink::showSummary(int online, int bound) {
  LinkDisplay d = display_;
  d.loadEnabled = online >= 1;
  if (online == bound && bound > 0) {
    d.led = LedColour::kGreen;
    d.caption = workspace::MSG(workspace::msg::kMachinesOnlineOk);
    d.toolTip = bound219(online, bound);
  } else if (online > 0) {
    d.led = LedColour::kYellow;
    d.caption = workspace::MSG(workspace::msg::kConnecting);
    d.toolTip = bound219(online, bound);
  } else {
    d.led = LedColour::kGray;
    d.caption = workspace::MSG(workspace::msg::kMachinesOffline);
    d.toolTip = bound218(bound);
  }
  switch (linkState().online_play_state) {
    case workspace::kPlaying:
      d.picture = PlayPicture::kPlay;
      d.playEnabled = d.stopEnabled = d.pauseEnabled = true;
      break;
    case workspace::kStopped:
      d.picture = PlayPicture::kStop;
      d.playEnabled = true;
      d.stopEnabled = d.pauseEnabled = false;
      break;
    case workspace::kPaused:
      d.picture = PlayPicture::kPause;
      d.playEnabled = d.stopEnabled = true;
      d.pauseEnabled = false;
      break;
    default:
      d.picture = PlayPicture::kNone;
      d.playEnabled = d.stopEnabled = d.pauseEnabled = true;
      break;
  }
  setDisplay(d);
}

void OnlineLink::setDisplay(const LinkDisplay& d) {
  if (d == display_) return;
  display_ = d;
  emit displayChanged();
}

}  // namespace devices
