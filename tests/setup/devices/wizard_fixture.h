/*
 * Builds a wizard that tests can drive without a real window or real message boxes. SetUp first
 * prepares settings, folder and catalogue, then hooks the message boxes, and makes the wizard
 * last, so it finds all of that in place. A test then calls load() and the page handlers, and
 * reads the outcome through form() and state(). Questions the wizard asks are recorded and
 * answered from a queue that the test fills beforehand.
 */
#pragma once
// The machine wizard's logic on a fresh workspace: a catalogue of four
// types, the default device address on loopback (127.0.0.250), scripted
// answers to the message boxes, and the wizard loaded at step 1.

#include <QStringList>

#include <deque>
#include <memory>

#include "setup/devices/machine_wizard.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/state.h"
#include "tests/setup/devices/devices_fixture.h"
#include "tests/setup/devices/fake_wizard_view.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tests/support/scripted_dialogs.h"

namespace devices_test {

class WizardTest : public DevicesTest {
 protected:
  void SetUp() override {
    DevicesTest::SetUp();
    load_settings();
    // The folder name comes from the settings, so they have to be loaded before this line.
    QDir().mkpath(workspace::owner().state().settings.LabelsFolder);
    workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
      w.settings.DefaultDeviceAddress = QStringLiteral("127.0.0.250");
    });
    // Each machinename line begins a new type, and the order here is the order of the wizard's
    // list: KX-400 four is row 2 and type 3. Tests rely on these names and positions. The Camera
    // entry has no brief and no edid_type, which covers a sparse record.
    write(programFolder() + "KX-Machines-Setup.ini", workspace_test::crlf({"machinename = KX-100 one",
                                                                           "internal_name = KX-100",
                                                                           "brief = one output",
                                                                           "noutputs = 1",
                                                                           "edid_type = 0 Full HD",
                                                                           "machinename = KX-200 two",
                                                                           "internal_name = KX-200; kx200",
                                                                           "brief = two outputs",
                                                                           "noutputs = 2",
                                                                           "output_stacking = 1",
                                                                           "edid_type = 0 Full HD",
                                                                           "edid_type = 255 Copied",
                                                                           "machinename = KX-400 four",
                                                                           "internal_name = KX-400",
                                                                           "brief = four outputs",
                                                                           "noutputs = 4",
                                                                           "output_stacking = 7",
                                                                           "edid_type = 0 Full HD",
                                                                           "edid_type = 1 HD",
                                                                           "edid_type = 255 Copied",
                                                                           "machinename = Camera",
                                                                           "internal_name = CAM_PRO",
                                                                           "noutputs = 1"}));
    // Each SetUp installs the hook anew, because it captures this and writes to the members of the
    // current test object.
    testsupport::fake_services().on_ask = [this](const QString& text, const QString& title, workspace::Buttons,
                                                 workspace::BoxIcon) {
      // The question is recorded before an answer is looked for, so a test can count questions it
      // has scripted no answer for.
      questions << title + ": " + text;
      // With the queue empty the answer is Cancel, so an unexpected question doesn't confirm
      // anything.
      if (answers.empty()) return workspace::Answer::kCancel;
      const workspace::Answer a = answers.front();
      answers.pop_front();
      return a;
    };
    wizard = std::make_unique<devices::MachineWizard>(*stateOwner, deviceState, view, dialogs);
  }

  // Appends a machine to the end of the workspace list through the owner, as one change of the
  // machines aspect. Names aren't checked here, so a test can add duplicates; fields not passed
  // keep their defaults.
  void add_record(const QString& name, const QString& comment, const QString& settings, const QString& group,
                  int sync = 0) {
    workspace::KXmach m;
    m.Machine = name;
    m.Comment = comment;
    m.IPSettings = settings;
    m.Group = group;
    m.Sync_Group = sync;
    workspace::owner().change(workspace::Aspect::kMachines,
                              [&](workspace::Workspace& w) { w.machines.KXmachs.append(m); });
  }
  // Names in list order, read from the workspace and not from the form, so a test sees what was
  // really stored.
  QStringList machine_names() const {
    QStringList names;
    for (const workspace::KXmach& m : workspace::owner().state().machines.KXmachs) names << m.Machine;
    return names;
  }

  // Gives the wizard's own form for writing as well, which lets a test tick a box directly before
  // calling a handler.
  devices::WizardForm& form() { return wizard->form(); }
  devices::WizardState& state() { return wizard->state(); }

  // The input box's questions as "title|prompt|text|max".
  QStringList inputs() const {
    QStringList out;
    for (const forms::InputBoxArgs& a : dialogs.inputs)
      out << QStringLiteral("%1|%2|%3|%4").arg(a.title, a.prompt, a.text).arg(a.maxLength);
    return out;
  }

  // The dialogs and the view are declared before the wizard that is built on them. Members are
  // destroyed in reverse order, so the wizard goes first.
  testsupport::ScriptedDialogs dialogs;
  FakeWizardView view;
  std::unique_ptr<devices::MachineWizard> wizard;  // made on the test's owner
  // Used from the front, one for each question; a test fills it before the call that asks.
  std::deque<workspace::Answer> answers;
  // Each entry reads "title: text", in the order asked.
  QStringList questions;
};

}  // namespace devices_test
