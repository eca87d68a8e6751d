/*
 * Lets the control commands run without a real window. A command calls the fake host, which notes
 * requests in a list and writes their effects to the shared workspace owner, where later queries
 * find them; tests steer the host's answers through its public members. The fixture puts overlays
 * on disk and fills the tables of the same workspace, and its helpers add what a single test
 * needs. Entries of these tables are counted from 1.
 */
#pragma once
// A workspace with a labels folder of overlays, machines and programmes,
// and a fake main window that records what the commands ask of it.

#include <QDir>
#include <QSet>
#include <QStringList>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

#include "setup/control/control_host.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/setup/control/overlay_field.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

// GoogleTest finds this overload through QString's own namespace, the global one, so it has to
// stand outside control_test; a failed comparison then shows readable text.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace control_test {

// The requests stand in calls in the order they came, so an empty list shows that a refused
// command asked for nothing. Getters such as stop_flag() leave no entry.
class FakeHost : public control::ControlHost {
 public:
  // Overlay nodes of the tree, relative folders with "\" between levels.
  QSet<QString> overlayNodes;
  QSet<QString> withoutTemplate;  // overlays that open without a template
  QStringList calls;
  bool stop = false;
  bool active = false;
  int32_t progress = 0;
  std::function<void()> duringRun;  // runs inside a render or load
  devices::DeviceLinkState link;    // what the window's device link reports

  // The attempt is noted before the check, so an unknown folder shows up in calls too. For a known
  // one, Sport\Scores becomes LABELS/Sport/Scores/ below the workspace's base folder. An overlay
  // without a template still returns true; the caller can tell by the empty TemplateFolder.
  bool select_overlay_node(const QString& folder) override {
    calls << QStringLiteral("select ") + folder;
    if (!overlayNodes.contains(folder)) return false;
    workspace::owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
      w.overlay.OverlayFolder = w.settings.LabelsFolder + QString(folder).replace('\\', '/') + '/';
      w.overlay.TemplateFolder = withoutTemplate.contains(folder) ? QString() : QStringLiteral("/templates/T/");
    });
    return true;
  }
  void fields_edited() override { calls << QStringLiteral("fields"); }
  std::function<void()> duringSave;  // runs inside cmdSAVEITEMS
  bool saveFails = false;            // a file of the settings cannot be written
  bool save_settings() override {
    calls << QStringLiteral("save");
    // Calling an empty std::function throws, so a hook that no test has set is skipped.
    if (duringSave) duringSave();
    return !saveFails;
  }
  void binding_saved() override { calls << QStringLiteral("bound"); }
  void set_play_after_load(bool on) override {
    calls << (on ? QStringLiteral("play-after on") : QStringLiteral("play-after off"));
    workspace::owner().change(workspace::Aspect::kStartup,
                              [&](workspace::Workspace& w) { w.startup.PlayAfterLoad = on; });
  }
  bool programme_request(int32_t n, bool next) override {
    calls << QStringLiteral("programme %1 %2").arg(n).arg(next ? "next" : "now");
    return true;
  }
  const devices::DeviceLinkState& device_link() override { return link; }
  void run_render() override { run(QStringLiteral("render")); }
  void run_load() override { run(QStringLiteral("load")); }
  bool run_active() override { return active; }
  bool stop_flag() override { return stop; }
  int32_t progress_percent() override { return progress; }
  void set_progress_percent(int32_t p) override { progress = p; }

 private:
  // The run begins and ends within this call. The busy state and active are set before duringRun
  // and taken back after it, so a query made from the hook meets the application in the middle of
  // a run.
  void run(const QString& what) {
    calls << what;
    active = true;
    workspace::owner().change(workspace::Aspect::kAppState, [&](workspace::Workspace& w) {
      w.control.AppState = workspace::AppStateCode::kBusyRenderLoad;
    });
    if (duringRun) duringRun();
    workspace::owner().change(workspace::Aspect::kAppState,
                              [&](workspace::Workspace& w) { w.control.AppState = workspace::AppStateCode::kReady; });
    active = false;
  }
};

class ControlTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    workspace::load_default_MSG(workspace::owner());
    workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
      // The slash at the end is needed: the host appends the overlay's folder directly to
      // LabelsFolder.
      w.settings.LabelsFolder = base + QStringLiteral("LABELS/");
    });
    addOverlay(QStringLiteral("Sport\\Scores"));
    addOverlay(QStringLiteral("News"));
    QDir().mkpath(base + QStringLiteral("LABELS/Plain"));  // a folder, no overlay
    for (const char* name : {"A01", "B01", "C01"}) {
      workspace::KXmach m;
      m.Machine = QString::fromLatin1(name);
      workspace::owner().change(workspace::Aspect::kMachines,
                                [&](workspace::Workspace& w) { w.machines.KXmachs.append(m); });
    }
  }

  // An overlay needs both its programme.ini on disk and its node in the host's tree. A test that
  // wants just one of the two writes the file or inserts the node itself.
  void addOverlay(const QString& folder) {
    const QString path = base + QStringLiteral("LABELS/") + QString(folder).replace('\\', '/');
    write(path + QStringLiteral("/programme.ini"), "[x]\r\n");
    host.overlayNodes.insert(folder);
  }
  // Selects through the host, not by a command, and clears calls so that a test sees what its own
  // requests caused. A failed ASSERT_TRUE leaves this helper but not the test that called it.
  void open(const QString& folder) {
    ASSERT_TRUE(host.select_overlay_node(folder));
    host.calls.clear();
  }

  void text_field(const QStringList& texts) { field(workspace::FieldType::kText, texts); }
  void list_field(const QStringList& options) { field(workspace::FieldType::kList, options); }
  void field(workspace::FieldType type, const QStringList& texts) {
    workspace::owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) {
      w.fields.OverlayFields.append(overlay_field(type, texts));
    });
  }
  void programme(const QString& name, int32_t id, int32_t repeat) {
    workspace::Programme p;
    p.Program = name;
    p.ProgramID = id;
    p.ProgramRepeat = repeat;
    workspace::owner().change(workspace::Aspect::kProgrammes,
                              [&](workspace::Workspace& w) { w.programmes.Programmes.append(p); });
  }
  // Replaces the whole binding. The numbers are places in KXmachs, so bind({2}) binds B01, and an
  // empty list unbinds the machines.
  void bind(std::initializer_list<int32_t> machines) {
    workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      w.machines.BoundMachines.clear();
      for (int32_t m : machines) w.machines.BoundMachines.append(m);
    });
  }

  FakeHost host;
};

}  // namespace control_test
