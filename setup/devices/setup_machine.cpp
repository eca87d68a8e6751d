/*
 * Shows a device's settings in the form and sends each change made there as a write command. A
 * handler updates the form and the readout, sends through send_setting_logged() and then has the
 * command recorded, so sending must come before recording. Timer1 shows the values once in normal
 * use, or drives one replay step per tick. Because a command's wait lets the message loop run,
 * depth_ counts the handlers in progress and closing_ holds a close back until they have returned.
 * setup_suppress lets code set controls through the same handlers without sending anything.
 */
#include "setup/devices/setup_machine.h"

#include <QTimer>

#include "common/strings.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/machine_types.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

using workspace::MSG;
using workspace::QuilloSettings;
namespace msg = workspace::msg;

const int kOutputModeMessages[] = {msg::kAutoHdmiDefault, msg::kAutoDvi, msg::kForcedHdmi,
                                   msg::kForcedDvi};  // each followed by its description
const int kNoSignalFirst = msg::kShowBlueScreen;
const int kNoSignalChoices = 11;  // 0 to 10
const char* const kFrames[] = {"FrameINHDCP", "FrameEDID", "FrameOUT", "FrameOUTSTACK"};

// The stacking bit of box `output` (2 to 8 and 10 to 16); 0 for 1, 9 and
// any other number.
int32_t stack_bit(int output) {
  if (output < 2 || output > kStackOutputs || output == 9) return 0;
  // Output 2 has bit value 1, output 8 has 64, output 10 has 256 and output 16 has 16384; the
  // value 128, which would be output 9, stays unused.
  return int32_t(1) << (output - 2);
}

}  // namespace

int32_t edid_entry_number(const QString& entry) {
  // TakeToken cuts the token off the string it is given, so it works on a copy. An entry "12 Some
  // type" gives 12 here and "Some type" in edid_entry_text().
  QString rest = entry;
  QString number;
  common::TakeToken(rest, number, QStringLiteral(" "));
  return number_value(number);
}

QString edid_entry_text(const QString& entry) {
  QString rest = entry;
  QString number;
  common::TakeToken(rest, number, QStringLiteral(" "));
  return rest;
}

int stack_marker_colour(int output) {
  static const int kColours[] = {0xE06666, 0xF6B26B, 0xFFD966, 0x93C47D, 0x76A5AF, 0x6FA8DC, 0x8E7CC3, 0xC27BA0};
  // The colours repeat after eight outputs, so 2 and 10 share one. The output must be at least 1,
  // or the index goes negative.
  return kColours[(output - 1) % 8];
}

SetupMachine::SetupMachine(workspace::StateOwner& owner, DevicesOwner& devices, workspace::MessageBoxes& boxes,
                           QObject* parent)
    : QObject(parent),
      owner_(owner),
      devices_(devices),
      boxes_(boxes),
      link_(this, ReplyRule::kFirstReply),
      timer1_(new QTimer(this)) {
  timer1_->setObjectName(QStringLiteral("Timer1"));
  timer1_->setInterval(kSetupTickMs);
  connect(timer1_, &QTimer::timeout, this, &SetupMachine::Timer1_Timer);
}

SetupMachine::~SetupMachine() = default;

const devices::DeviceReadout& SetupMachine::readout() const { return devices_.state().readout; }

bool SetupMachine::replaying() const { return devices_.state().QuilloBatch; }

// Defined in this source file, so only code here can instantiate it.
template <typename Edit>
void SetupMachine::edit_readout(Edit&& edit) {
  devices_.change([&](DevicesState& d) { edit(d.readout); });
}

const devices::KXmachType* SetupMachine::type() const {
  return machine_type(devices_.state().KXmachTypes, readout().TypeIndex);
}

int SetupMachine::outputs() const {
  const devices::KXmachType* t = type();
  // An unknown machine type counts as having no outputs, which leaves both output lists empty and
  // the loops over outputs idle.
  return t != nullptr ? t->noutputs : 0;
}

void SetupMachine::load() {
  SetupMachineForm& f = form_;
  state_ = SetupState();
  // Kept because labERROR is rebuilt from it at each failed command; otherwise the lines added for
  // one error would still stand in the next.
  state_.setup_error_caption = f.labERROR.text;
  f.txtQUILLO.visible = owner_.state().options.QuilloMode;
  for (ControlState* hidden :
       std::initializer_list<ControlState*>{&f.lstEMITTED, &f.labOK, &f.labERROR, &f.FrameOUTSTACK})
    hidden->visible = false;
  f.cmdEDID_TYPE.enabled = false;
  fill_lists();
  // The device's values are not shown here but at the first tick, once the lists they select from
  // are filled.
  timer1_->start();
  emit changed();
}

void SetupMachine::fill_lists() {
  SetupMachineForm& f = form_;
  ListState& modes = f.lstOUT_TYPE;
  modes.clear();
  // The data is the number of the message after the mode's name, its description, which
  // lstOUT_TYPE_Click() shows as the tooltip.
  for (const int m : kOutputModeMessages) modes.add(MSG(owner_.state().messages, m), m + 1);
  ListState& noSignal = f.lstOUT_NOSIGNAL;
  noSignal.clear();
  // The texts must be consecutive messages starting at kNoSignalFirst; the data is the value
  // written to the device and equals the line.
  for (int c = 0; c < kNoSignalChoices; ++c) noSignal.add(MSG(owner_.state().messages, kNoSignalFirst + c), c);
  ListState& edid = f.lstEDID_TYPE;
  edid.clear();
  const devices::KXmachType* t = type();
  if (t != nullptr) {
    for (const QString& entry : t->edid_type) {
      const int line = edid.add(edid_entry_text(entry), edid_entry_number(entry));
      // The first entry with the readout's number wins when a number occurs twice.
      if (edid.selected < 0 && edid.data.at(line) == readout().EdidType) edid.selected = line;
    }
  }
  // Goes through the handler so that the button and tooltip match the selection; with no match the
  // line is -1 and the button is disabled. Nothing is sent.
  lstEDID_TYPE_Click(edid.selected);
  for (ListState* shown : {&f.lstOUTPUT, &f.lstOUTPUT2}) {
    ListState& list = *shown;
    list.clear();
    for (int o = 1; o <= outputs(); ++o) list.add(QString::number(o), o);
    list.selected = list.count() > 0 ? 0 : -1;
  }
}

void SetupMachine::Timer1_Timer() {
  if (!replaying()) {
    if (depth_ > 0) return;  // a handler waits on the device: the next tick
    timer1_->stop();
    show_device_values();
    emit changed();
    return;
  }
  // A step whose command still waits lets the message loop run: the ticks
  // that come meanwhile do nothing.
  if (ticking_ || closing_) return;
  // handle() runs nothing during a replay, so the depth is raised by hand. It makes
  // request_close() put off the close while this step waits, and finished() lowers it again.
  ticking_ = true;
  ++depth_;
  replay_step();
  ticking_ = false;
  finished();
}

// ---- Showing the device's values ----

void SetupMachine::show_device_values() {
  SetupMachineForm& f = form_;
  // A mask of -1 has every bit set and would tick every offered box, so a negative value becomes 0
  // for a type that can stack.
  if (readout().Stacking < 0 && type() != nullptr && type()->output_stacking != 0)
    edit_readout([](devices::DeviceReadout& r) { r.Stacking = 0; });
  const devices::DeviceReadout& r = readout();
  state_.setup_suppress = true;
  // The value is inverted: above 0 means HDCP is off, while 0 or a negative value shows it as on.
  f.selINHDCP_OFF.checked = r.InputHdcp > 0;
  f.selINHDCP_ON.checked = !(r.InputHdcp > 0);
  f.lstOUT_NOSIGNAL.selected = r.NoSignalMode < 0 ? -1 : common::ClampLong(0, kNoSignalChoices - 1, r.NoSignalMode);
  const devices::KXmachType* t = type();
  if (t != nullptr && t->output_stacking != 0) {
    f.FrameOUTSTACK.visible = true;
    for (int i = 2; i <= kStackOutputs; ++i) {
      if (stack_bit(i) != 0) show_stacking_boxes(i, stack_bit(i));
    }
    colour_stacking();
  }
  state_.setup_suppress = false;
  // Shows the selected output's mode. It sets and restores the suppression itself, so nothing is
  // sent here either.
  lstOUTPUT2_Click(f.lstOUTPUT2.selected);
}

void SetupMachine::show_stacking_boxes(int output, int32_t bit) {
  SetupMachineForm& f = form_;
  // The type's mask tells which boxes exist, the readout's which are ticked. With output_stacking
  // 5 and Stacking 4, boxes 2 and 4 are offered and only 4 is ticked. type() must not be null
  // here; show_device_values() checks it first.
  const bool offered = (type()->output_stacking & bit) != 0;
  const bool ticked = offered && (readout().Stacking & bit) != 0;
  f.chkOUTSTACK[output].visible = offered;
  f.chkOUTSTACK[output].checked = ticked;
  f.boxSTACK[output].visible = ticked;
}

void SetupMachine::colour_stacking() {
  SetupMachineForm& f = form_;
  // Outputs 1 and 9 have no box of their own: they show beside the outputs
  // that can stack on them.
  for (const int first : {1, 9}) {
    ControlState& box = f.chkOUTSTACK[first];
    // Reads the neighbour's visibility, so show_stacking_boxes() must have run for outputs 2 and
    // 10 before.
    box.visible = f.chkOUTSTACK[first + 1].visible;
    box.enabled = false;
    box.checked = false;
  }
  for (int i = 2; i <= kStackOutputs; ++i) {
    if (stack_bit(i) == 0) continue;
    ControlState& box = f.chkOUTSTACK[i];
    ControlState& below = f.chkOUTSTACK[i - 1];
    // A ticked box gives its colour to itself and to the output below. Going upwards matters: with
    // 2 and 3 ticked, 1 and 2 first take the colour of 2, then 2 and 3 take that of 3. An unticked
    // box clears the one below only if that is unticked too, so with just 2 ticked, 3 does not
    // wipe the colour of 2.
    if (box.checked) {
      box.colour = below.colour = stack_marker_colour(i);
    } else {
      box.colour = -1;
      if (!below.checked) below.colour = -1;
    }
    f.boxSTACK[i].colour = stack_marker_colour(i);
  }
}

int32_t SetupMachine::stacking_mask() const {
  int32_t mask = 0;
  for (int i = 2; i <= kStackOutputs; ++i) {
    const ControlState box = form_.chkOUTSTACK[i];
    // Boxes 2 and 4 ticked give 1 + 4 = 5. Hidden boxes never count, so the mask holds no output
    // the type does not offer.
    if (stack_bit(i) != 0 && box.visible && box.checked) mask += stack_bit(i);
  }
  return mask;
}

// ---- Setting handlers ----

void SetupMachine::selINHDCP_ON_Click() {
  edit_readout([](devices::DeviceReadout& r) { r.InputHdcp = 0; });
  form_.selINHDCP_ON.checked = true;
  form_.selINHDCP_OFF.checked = false;
  // The readout and buttons are already updated at this point; suppression only holds back sending
  // and recording.
  if (state_.setup_suppress) return;
  send_setting_logged(write_register(kParamInputHdcp, 0, 0), write_reply_prefix(kParamInputHdcp));
  // Takes the command and prefix that the send just stored, and does so whether or not the device
  // accepted them.
  record(&QuilloSettings::HdcpIn, &QuilloSettings::HdcpInReply);
}

void SetupMachine::selINHDCP_OFF_Click() {
  edit_readout([](devices::DeviceReadout& r) { r.InputHdcp = 1; });
  form_.selINHDCP_ON.checked = false;
  form_.selINHDCP_OFF.checked = true;
  if (state_.setup_suppress) return;
  send_setting_logged(write_register(kParamInputHdcp, 1, 0), write_reply_prefix(kParamInputHdcp));
  record(&QuilloSettings::HdcpIn, &QuilloSettings::HdcpInReply);
}

void SetupMachine::lstOUT_NOSIGNAL_Click(int line) {
  ListState& list = form_.lstOUT_NOSIGNAL;
  if (line < 0 || line >= list.count()) return;
  list.selected = line;
  const int32_t choice = list.data.at(line);
  if (!state_.setup_suppress) {
    send_setting_logged(write_register(kParamNoSignal, choice), write_reply_prefix(kParamNoSignal));
    record(&QuilloSettings::NoSignalOut, &QuilloSettings::NoSignalOutReply);
  }
  edit_readout([choice](devices::DeviceReadout& r) { r.NoSignalMode = choice; });
}

void SetupMachine::lstOUT_TYPE_Click(int line) {
  SetupMachineForm& f = form_;
  ListState& list = f.lstOUT_TYPE;
  if (line < 0 || line >= list.count()) return;
  // Lines count from 0, while outputs and OutputModes count from 1; the command takes the line
  // again. For output 3 the line is 2, n is 3 and the command gets 2.
  const int n = f.lstOUTPUT2.selected + 1;
  if (n < 1 || n > readout().OutputModes.count()) return;
  list.selected = line;
  f.lstOUT_TYPE.toolTip = MSG(owner_.state().messages, list.data.at(line));
  const int32_t mode = line;
  if (!state_.setup_suppress) {
    const QString command = write_register(kParamOutputMode, mode, n - 1);
    // The expected reply repeats the whole command after its first character, so a reply for
    // another output or mode does not match.
    send_setting_logged(command, kReplyStart + command.mid(1));
    record_output_mode(n);
  }
  // The command's wait lets the message loop run: the readout may have changed meanwhile.
  edit_readout([n, mode](devices::DeviceReadout& r) {
    if (n <= r.OutputModes.count()) r.OutputModes[n] = mode;
  });
}

void SetupMachine::lstOUTPUT_Click(int line) {
  ListState& list = form_.lstOUTPUT;
  if (line >= 0 && line < list.count()) list.selected = line;
}

void SetupMachine::lstOUTPUT2_Click(int line) {
  SetupMachineForm& f = form_;
  ListState& outputsList = f.lstOUTPUT2;
  if (line < 0 || line >= outputsList.count()) return;
  outputsList.selected = line;
  const common::LongList& modes = readout().OutputModes;
  const int n = line + 1;
  if (n > modes.count()) return;
  // Saved rather than simply cleared at the end, since a caller may already have the suppression
  // set.
  const bool suppressed = state_.setup_suppress;
  state_.setup_suppress = true;
  if (modes[n] < 0) {
    f.lstOUT_TYPE.selected = -1;
  } else {
    // Only the low two bits choose the line, so 6 shows as mode 2. The handler also writes that
    // line back to the readout.
    lstOUT_TYPE_Click(modes[n] & 3);
  }
  state_.setup_suppress = suppressed;
}

void SetupMachine::lstEDID_TYPE_Click(int line) {
  ListState& list = form_.lstEDID_TYPE;
  const bool chosen = line >= 0 && line < list.count();
  list.selected = chosen ? line : -1;
  form_.cmdEDID_TYPE.enabled = chosen;
  form_.lstEDID_TYPE.toolTip = chosen ? list.lines.at(line) : QString();
}

void SetupMachine::chkOUTSTACK_Click(int output, bool ticked) {
  // The check for a stacking bit also keeps the index into the boxes within range.
  if (state_.setup_suppress || stack_bit(output) == 0) return;
  form_.chkOUTSTACK[output].checked = ticked;
  // One register holds all the boxes, so each click sends the complete mask and not just the
  // changed bit.
  const int32_t mask = stacking_mask();
  edit_readout([mask](devices::DeviceReadout& r) { r.Stacking = mask; });
  send_setting_logged(write_register(kParamStacking, mask), write_reply_prefix(kParamStacking));
  record(&QuilloSettings::OutputStacking, &QuilloSettings::OutputStackingReply);
  if (state_.setup_failed) show_error(state_.setup_last_reply);
  show_device_values();
}

void SetupMachine::cmdEDID_TYPE_Click() {
  if (state_.setup_suppress) return;
  const ListState& list = form_.lstEDID_TYPE;
  if (list.selected < 0) return;
  send_setting_logged(write_register(kParamEdidType, list.selected_data()), write_reply_prefix(kParamEdidType));
  record(&QuilloSettings::EdidMode, &QuilloSettings::EdidModeReply);
  // Only a refusal adds its error text; after another failure the message set by
  // send_setting_logged() stands alone.
  if (state_.setup_failed && is_refusal(state_.setup_last_reply)) show_error(error_text(state_.setup_last_reply));
}

void SetupMachine::cmdEDID_READ_Click() {
  if (state_.setup_suppress) return;
  const int output = form_.lstOUTPUT.selected;
  if (output < 0) return;
  const QString command = copy_edid_command(output);
  QString result = send_setting_logged(command, kReplyStart + command.mid(1) + QLatin1Char(','));
  record(&QuilloSettings::CpEdid, &QuilloSettings::CpEdidReply);
  // Line ends become blanks so that trimming removes them: "OK" followed by CR and LF compares
  // equal to "OK".
  result.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  result = common::trim_blanks(result);
  if (state_.setup_failed || result != QLatin1String("OK")) {
    // A reply with the right prefix but another result counted as a success while sending, so it
    // is turned into a failure here.
    state_.setup_failed = true;
    show_error(is_refusal(state_.setup_last_reply) ? error_text(state_.setup_last_reply) : result);
    return;
  }
  const ListState& edid = form_.lstEDID_TYPE;
  const int copied = edid.data.indexOf(kEdidCopied);
  if (copied >= 0) lstEDID_TYPE_Click(copied);
}

void SetupMachine::cmdRESETSTACKING_Click() {
  state_.setup_suppress = true;
  for (int i = 1; i <= kStackOutputs; ++i) form_.chkOUTSTACK[i].checked = false;
  state_.setup_suppress = false;
  // With every box already unticked, this one call sends mask 0 and redraws the boxes; any other
  // box with a stacking bit would do the same.
  chkOUTSTACK_Click(2, false);
}

void SetupMachine::cmdDEFAULT_Click() {
  SetupMachineForm& f = form_;
  enable_setup_frames(false);
  // connect_setup_link() opens a connection only while setup_keep_open is false. Setting it
  // afterwards makes the commands below share that connection and keeps the frames disabled
  // between them.
  state_.setup_keep_open = false;
  connect_setup_link();
  state_.setup_keep_open = true;
  selINHDCP_ON_Click();
  // closing_ is tested again before the further steps because request_close() can come during any
  // wait.
  if (!closing_ && f.lstEDID_TYPE.count() > 0) {
    lstEDID_TYPE_Click(0);
    cmdEDID_TYPE_Click();
  }
  if (!closing_) lstOUT_NOSIGNAL_Click(0);
  for (int n = 1; n <= outputs() && !closing_; ++n) {
    // The output must be selected first, as lstOUT_TYPE_Click() takes the output from this list.
    lstOUTPUT2_Click(n - 1);
    lstOUT_TYPE_Click(0);
    emit changed();
    link_.pause(kSetupResetPauseMs);
  }
  lstOUTPUT2_Click(0);
  state_.setup_keep_open = false;
  link_.close();
  enable_setup_frames(true);
  show_device_values();
}

void SetupMachine::cmdOK_Click() { emit closeNow(); }

// ---- Closing ----

bool SetupMachine::request_close() {
  // A replay broken off before its end has not configured the device.
  if (replaying() && state_.setup_replay_step < ReplayStep::kDone) {
    // Steps from kDone on do not get here, and kFailed (101) is among them; for those end_replay()
    // sets the answer.
    timer1_->stop();
    state_.setupConfirmed = false;
  }
  if (depth_ == 0 && !link_.waiting()) {
    timer1_->stop();
    link_.close();
    return true;
  }
  // Stays set, so no handler, tick or new connection starts while the current wait unwinds.
  closing_ = true;
  link_.abort_waits();
  return false;
}

void SetupMachine::finished() {
  --depth_;
  emit changed();
  // Carries out the close that request_close() put off, once the outermost handler has returned.
  if (depth_ == 0 && closing_) {
    timer1_->stop();
    link_.close();
    emit closeReady();
  }
}

}  // namespace devices
