/*
 * Tests the device at the selected address and shows what it answers on the wizard's test page.
 * cmdTEST_Click resets the page, connects and lets query_machine_info ask for the model, the
 * identity values and then the settings, each question going through ask. The verdict combines two
 * things: the link status, which tells whether the last question was answered, and query_outcome,
 * which tells how far the questions got. Values gather in a local readout that is stored in the
 * shared state once the link is closed. Since the waits run the message loop, running_ keeps a
 * second test or a configuration from starting meanwhile.
 */
#include "setup/devices/device_test.h"

#include "common/strings.h"
#include "platform/paths.h"
#include "setup/devices/device_commands.h"
#include "setup/devices/device_naming.h"
#include "setup/devices/machine_types.h"
#include "setup/devices/manual_path.h"
#include "setup/devices/scan_range_page.h"
#include "setup/workspace/failure_report.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/quillo_file.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

using workspace::MSG;
namespace msg = workspace::msg;

const QString kCrLf = QStringLiteral("\r\n");
const int kQuerySeconds = 2;
const int kModelPauseMs = 200;
// Compared after counted_from_one, so it stands for the register value 100.
const int kNoInputSignal = 101;

// The query of an identity word and the start of its answer before the
// value ("~01@MODEL ").
QString query_of(const char* word) { return identity_query(QLatin1String(word)); }
// The blank belongs to the prefix, so the value begins right after it and a longer word with the
// same beginning does not match.
QString answer_of(const char* word) { return identity_prefix(QLatin1String(word) + QLatin1Char(' ')); }

QString line(const workspace::MessageTable& table, int message, const QString& value) {
  return MSG(table, message) + QStringLiteral(": ") + value + kCrLf;
}

// The display text of a "#MON_TYPE?" value: two words skipped, up to ",".
QString display_text(const QString& value) {
  // TakeToken takes words off the text it is given, so it works on a copy. Blanks after the second
  // word stay part of the display text.
  QString rest = value;
  QString word;
  common::TakeToken(rest, word, QStringLiteral(" "));
  common::TakeToken(rest, word, QStringLiteral(" "));
  QString text;
  common::TakeToken(rest, text, QStringLiteral(","));
  return text;
}

}  // namespace

void DeviceTest::show_test_step() {
  WizardForm& f = state_.form;
  // A copy, so the address proposed for the PC does not alter the wizard's own address parts.
  AddressParts p = state_.address_parts;
  const bool parsed = ip_to_parts(f.txtIPSELECTED.text, p);
  if (parsed) {
    p[3] = p[3] == 1 ? 2 : 1;
    f.txtPC_ADR2.text = parts_to_ip(p);
  }
  f.frameTEST_STEP2.visible = parsed;
  f.txtPC_MASK2.text = kProposedMask;
  f.txtREAD0.text = QStringLiteral("-");
  for (ControlState* box : {&f.txtREAD1, &f.txtREAD2, &f.txtREAD3, &f.txtREAD4}) {
    box->text.clear();
    box->visible = false;
  }
  f.txtIPTESTED.text = QStringLiteral("-");
  for (ControlState* hidden : {&f.cmdCONFIGURE, &f.imageSHOW_CONN_OK, &f.imageSHOW_CONN_BAD, &f.imageSHOW_OK,
                               &f.imageSHOW_BAD, &f.lineTEST, &f.labMODE, &f.labSETTINGS})
    hidden->visible = false;
  // The next step names the device and adds new records, so it is not offered for a test begun
  // from the machine list.
  f.cmdNEXT6.visible = state_.test_origin != TestOrigin::kMachineList;
  f.labDEFAULT.visible = f.txtIPSELECTED.text == default_device_address(owner_.state().settings);
}

// Success is read from the status and not from the value, because an answer may hold nothing after
// its prefix. On failure value is empty, and the former content is lost.
bool DeviceTest::ask(const QString& command, const QString& prefix, QString& value) {
  value = state_.link->query(command, prefix, kQuerySeconds);
  return state_.link->status() == LinkStatusCode::kOk;
}

void DeviceTest::cmdTEST_Click() {
  // The message loop runs during the waits, so this click can arrive while a test or another wait
  // on the same link is still going on.
  if (running_ || state_.closing || state_.link->waiting()) return;
  running_ = true;
  WizardForm& f = state_.form;
  const workspace::MessageTable& table = owner_.state().messages;
  f.cmdTEST.enabled = false;
  devices_.change([&](DevicesState& d) {
    devices::DeviceReadout& r = d.readout;
    r.Model.clear();
    // -1 means not read, since 0 is a value a device can report. Cleared before connecting, so
    // values of a device tested earlier do not stay in the readout.
    r.InputHdcp = r.Stacking = r.EdidType = r.NoSignalMode = -1;
    r.Address = f.txtIPSELECTED.text;
  });
  show_test_step();
  state_.view->show_form();
  DeviceConnection& link = *state_.link;
  // An abort left from an earlier wait would make connect_to fail at once.
  link.clear_abort();
  // Copied after the reset above, so it already holds the new address.
  devices::DeviceReadout r = devices_.state().readout;
  if (!link.connect_to(r.Address, owner_.state().settings.DevicePort, kDeviceTries)) {
    f.txtIPTESTED.text = MSG(table, msg::kNoConnection);
    f.imageSHOW_CONN_BAD.visible = true;
  } else {
    query_machine_info(r);
    // The status is that of the last question only. A setting left unread earlier, with the last
    // question answered, therefore ends in "ok".
    const bool lost = link.status() != LinkStatusCode::kOk;
    bool connectionOk = true;
    bool configure = true;
    // kComplete is set before the first question, so together with a missing reply it means the
    // questions were broken off early, not that they were finished.
    if (lost && state_.query_outcome == QueryOutcome::kComplete) {
      f.txtIPTESTED.text = MSG(table, msg::kConnectionSuddenlyLost);
      connectionOk = configure = false;
    } else if (lost && state_.query_outcome == QueryOutcome::kSettingUnread) {
      f.txtIPTESTED.text = MSG(table, msg::kFirmwareMismatch);
    } else if (!lost && state_.query_outcome == QueryOutcome::kUnknownModel) {
      f.txtIPTESTED.text = MSG(table, msg::kUnknownDevice);
      connectionOk = configure = false;
    } else {
      f.txtIPTESTED.text = QStringLiteral("ok");
    }
    f.imageSHOW_CONN_OK.visible = connectionOk;
    // An unknown model did answer, so it gets neither the good nor the bad connection picture.
    f.imageSHOW_CONN_BAD.visible = !connectionOk && lost;
    f.cmdCONFIGURE.visible = configure;
  }
  link.close();
  f.cmdTEST.enabled = true;
  // Also reached after a failure: the stored readout then holds the address and whatever was read
  // before the break, the rest still -1 or empty.
  devices_.change([&](DevicesState& d) { d.readout = r; });
  running_ = false;
  state_.view->show_form();
}

// The order matters: the model gives the type, and the type tells how many outputs to ask and
// which settings exist. An unanswered identity question ends the whole run, while most later ones
// only set note and let it go on.
void DeviceTest::query_machine_info(devices::DeviceReadout& r) {
  const workspace::MessageTable& table = owner_.state().messages;
  WizardForm& f = state_.form;
  state_.query_outcome = QueryOutcome::kComplete;
  QString value;
  if (!ask(query_of(kModelWord), answer_of(kModelWord), value)) return;
  f.txtREAD0.text = value;
  f.txtREAD1.visible = true;
  r.Model = value.toLower();
  const int type = type_for_model(devices_.state().KXmachTypes, r.Model);
  f.imageSHOW_OK.visible = type == state_.selected_type;
  f.imageSHOW_BAD.visible = type != state_.selected_type;
  // Type 0 means no known type has this model. Stopping here also protects the later machine_type
  // calls, whose result is used without a null test.
  if (type == 0) {
    state_.query_outcome = QueryOutcome::kUnknownModel;
    return;
  }
  r.TypeIndex = type;
  state_.link->pause(kModelPauseMs);

  if (!ask(query_of(kVersionWord), answer_of(kVersionWord), value)) return;
  // A version "2.05.1111" is shown as "2.05".
  f.txtREAD1.text = MSG(table, msg::kFirmware) + QStringLiteral(": ") + QString(value).remove(QStringLiteral(".1111"));
  f.txtREAD2.visible = true;
  struct Identity {
    const char* word;
    QString before;
    QString after;
  };
  // Asked in this order and joined into three lines: the serial number, then MAC and DNS name,
  // then mask and gateway. The text appears only when all five have answered.
  const Identity identities[] = {
      {kSerialWord, QStringLiteral("s/n: "), kCrLf},
      {kMacWord, QStringLiteral("MAC:"), QString()},
      {kNameWord, QStringLiteral("; ") + MSG(table, msg::kDnsName) + QStringLiteral(": "), kCrLf},
      {kMaskWord, MSG(table, msg::kMask) + QStringLiteral(": "), QString()},
      {kGatewayWord, QStringLiteral("; ") + MSG(table, msg::kGateway) + QStringLiteral(": "), kCrLf},
  };
  QString t;
  for (const Identity& id : identities) {
    if (!ask(query_of(id.word), answer_of(id.word), value)) return;
    t += id.before + value + id.after;
  }
  f.txtREAD2.text = t;
  f.txtREAD2.visible = true;
  f.lineTEST.visible = true;
  f.labMODE.visible = true;

  // note marks a value that could not be read while the run goes on; stop ends the run. note is
  // not reset between the two text blocks, so a gap in the first also puts the upgrade advice
  // under the second.
  bool note = false;
  bool stop = false;
  t = read_input_mode(note, stop);
  // Leaves query_outcome at kComplete with a failed status, which cmdTEST_Click reports as a lost
  // connection.
  if (stop) return;
  t += read_displays(machine_type(devices_.state().KXmachTypes, type)->noutputs, note);
  f.txtREAD4.text = t + (note ? MSG(table, msg::kConsiderFirmwareUpgrade) : QString());
  f.txtREAD4.visible = true;
  f.labSETTINGS.visible = true;
  t = read_settings(type, note, r);
  t += read_output_modes(machine_type(devices_.state().KXmachTypes, type)->noutputs, note, r);
  f.txtREAD3.text = t + kCrLf + (note ? MSG(table, msg::kConsiderFirmwareUpgrade) : QString());
  f.txtREAD3.visible = true;
  state_.query_outcome = note ? QueryOutcome::kSettingUnread : QueryOutcome::kComplete;
}

// The test pattern is asked first because a running pattern replaces the input: with a nonzero
// number neither the input mode nor its HDCP state is asked. An unread pattern sets note and gives
// no line, an unread input mode sets stop.
QString DeviceTest::read_input_mode(bool& note, bool& stop) {
  const workspace::MessageTable& table = owner_.state().messages;
  QString value;
  if (!ask(read_register(kParamTestPattern, 0), read_reply_prefix(kParamTestPattern), value)) {
    note = true;
    return QString();
  }
  QString mode;
  const int32_t pattern = number_value(value);
  if (pattern != 0) {
    mode = MSG(table, msg::kTestPattern) + QLatin1Char(' ') + QString::number(pattern);
  } else {
    if (!ask(read_register(kParamInputMode, 0), read_reply_prefix(kParamInputMode), value)) {
      stop = true;
      return QString();
    }
    // Register value 0 gives 1, the first name of the table. Value 100 gives 101, no signal, when
    // the table has no such entry; other values outside the table are shown as unknown.
    const int k = counted_from_one(number_value(value));
    const common::StringList& names = owner_.state().video.InputResolutions;
    if (k >= 1 && k <= names.upper_bound()) {
      mode = names[k];
    } else {
      mode = MSG(table, k == kNoInputSignal ? msg::kNoInputSignal : msg::kUnknownInputSignalType);
    }
    ask(read_register(kParamInputHdcpSeen, 0), read_reply_prefix(kParamInputHdcpSeen), value);
    mode += QStringLiteral(", ") + MSG(table, number_value(value) != 0 ? msg::kHdcpPresent : msg::kNoHdcp);
  }
  return line(table, msg::kVideoInput, mode);
}

QString DeviceTest::read_displays(int outputs, bool& note) {
  const workspace::MessageTable& table = owner_.state().messages;
  QString t;
  QString value;
  for (int o = 1; o <= outputs; ++o) {
    // The device counts outputs from 0 and the page from 1. An output that does not answer gets no
    // line, and the next one is still asked.
    if (!ask(monitor_type_query(o - 1), identity_prefix(QStringLiteral("MON_TYPE ")), value)) {
      note = true;
      continue;
    }
    t += MSG(table, msg::kDisplayOut) + QString::number(o) + QStringLiteral(": ") + display_text(value) + kCrLf;
  }
  return t;
}

// Each setting stands alone: an unread one sets note, gets a line saying so and keeps -1 in the
// readout, and the next is asked all the same.
QString DeviceTest::read_settings(int type, bool& note, devices::DeviceReadout& r) {
  const workspace::MessageTable& table = owner_.state().messages;
  const devices::KXmachType& kind = *machine_type(devices_.state().KXmachTypes, type);
  const QString unread = MSG(table, msg::kCantReadValue);
  QString t;
  QString value;
  if (ask(query_of(kDhcpWord), answer_of(kDhcpWord), value)) {
    t += line(table, msg::kDhcpMode, MSG(table, number_value(value) != 0 ? msg::kYes : msg::kNo));
  } else {
    note = true;
    t += line(table, msg::kDhcpMode, unread);
  }
  if (ask(read_register(kParamInputHdcp, 0), read_reply_prefix(kParamInputHdcp), value)) {
    const int32_t n = number_value(value);
    r.InputHdcp = n & 1;
    // The register runs against its label: 0 is shown as enabled, anything else as disabled.
    t += line(table, msg::kInputHdcp, MSG(table, n != 0 ? msg::kDisabled : msg::kEnabled));
  } else {
    note = true;
    r.InputHdcp = -1;
    t += line(table, msg::kInputHdcp, unread);
  }
  // output_stacking is a bit mask of what the type supports. With 0 the register is not asked and
  // r.Stacking stays -1.
  if (kind.output_stacking != 0) {
    if (ask(read_register(kParamStacking), read_reply_prefix(kParamStacking), value)) {
      const int32_t n = number_value(value);
      // With mask 6 a value of 5 leaves 4, shown as in use, while the brackets show the full 5.
      r.Stacking = n & kind.output_stacking;
      t += line(table, msg::kOutputStacking,
                MSG(table, r.Stacking != 0 ? msg::kInUse : msg::kNoneUsed) + QStringLiteral(" (") + QString::number(n) +
                    QLatin1Char(')'));
    } else {
      note = true;
      r.Stacking = -1;
      t += line(table, msg::kOutputStacking, unread);
    }
  }
  if (ask(read_register(kParamEdidType), read_reply_prefix(kParamEdidType), value)) {
    r.EdidType = number_value(value);
    QString name;
    bool known = false;
    // An entry is a number, a blank and the name; the first entry whose number matches gives the
    // name, and later duplicates are ignored.
    for (const QString& entry : kind.edid_type) {
      QString rest = entry;
      QString number;
      common::TakeToken(rest, number, QStringLiteral(" "));
      if (!known && number_value(number) == r.EdidType) {
        known = true;
        name = rest;
      }
    }
    t += known ? line(table, msg::kEdidType, name) : MSG(table, msg::kEdidTypeUnknown) + kCrLf;
  } else {
    note = true;
    r.EdidType = -1;
    t += line(table, msg::kEdidType, unread);
  }
  if (ask(read_register(kParamNoSignal), read_reply_prefix(kParamNoSignal), value)) {
    r.NoSignalMode = number_value(value);
    // 0 is shown as the default; other modes appear as their number.
    t += line(table, msg::kNoSignalMode,
              r.NoSignalMode != 0 ? QString::number(r.NoSignalMode) : MSG(table, msg::kDefault));
  } else {
    note = true;
    r.NoSignalMode = -1;
    t += line(table, msg::kNoSignalMode, unread);
  }
  return t;
}

QString DeviceTest::read_output_modes(int outputs, bool& note, devices::DeviceReadout& r) {
  const workspace::MessageTable& table = owner_.state().messages;
  r.OutputModes.clear();
  // One -1 per output, so that the assignments below have an element to fill. Outputs after a
  // failed read keep the -1.
  for (int o = 1; o <= outputs; ++o) r.OutputModes.append(-1);
  // Starts as default and never returns to it, so one modified output marks the whole line. A
  // failed read overrides that, because the loop ends there.
  int state = msg::kDefault;  // all default
  QString value;
  for (int o = 1; o <= outputs; ++o) {
    if (!ask(read_register(kParamOutputMode, o - 1), read_reply_prefix(kParamOutputMode), value)) {
      note = true;
      state = msg::kCantRead;  // can't read
      break;
    }
    // Only the two lowest bits count: "6,1" gives 6 and then 2, which is modified, while "4" gives
    // 0 and passes as default.
    r.OutputModes[o] = register_value(value) & 3;
    if (r.OutputModes[o] != 0) state = msg::kModified;  // modified
  }
  return line(table, msg::kOutputsType, MSG(table, state));
}

void DeviceTest::cmdCONFIGURE_Click() {
  if (running_ || state_.closing) return;
  devices_.change([](DevicesState& d) { d.QuilloBatch = false; });
  state_.view->open_setup_machine();
  // A failed save is reported but does not hold back the new test.
  if (owner_.state().options.QuilloMode && !workspace::save_quillo_ini(owner_.state())) {
    workspace::report_unwritten_files(owner_, {workspace::quillo_ini_path(owner_.state().settings)});
  }
  // Tests again after the setup window, so the page shows the device's settings as they are now.
  cmdTEST_Click();
}

void DeviceTest::cmdNEXT6_Click() {
  // Checks the name before the page appears, so its result text and the finish button fit the
  // current name and type.
  naming_.show_logical_names();
  state_.steps->show_wizard_step(WizardStep::kFinish);
}

// Returns to the step the test was started from; the last branch serves the machine list.
void DeviceTest::cmdBACK6_Click() {
  if (state_.test_origin == TestOrigin::kKnownAddress) {
    state_.steps->show_wizard_step(WizardStep::kMethod);
  } else if (state_.test_origin == TestOrigin::kManualPath) {
    state_.steps->show_wizard_step(WizardStep::kDefaultAddress);
  } else {
    state_.steps->show_wizard_step(WizardStep::kMachines);
  }
}

}  // namespace devices
