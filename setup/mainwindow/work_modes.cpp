/*
 * Holds the table that ties each work mode to its widgets, and the rules that derive the opening
 * mode and the enabled controls from the workspace. The functions only read the workspace, so they
 * can be asked again after any change. main_controls_enabled gives the common answer, and
 * main_control_enabled narrows it for the tree through tree_selectable.
 */
#include "setup/mainwindow/work_modes.h"

#include "setup/workspace/state.h"

namespace mainwindow {

const ModeControls kModeControls[3] = {
    {WorkMode::kOverlays, "frameSELECT", "btnSELECT", "labSELECT", "Overlays",
     "Select an Overlay. Manage its settings to prepare the final image. Load to Machine."},
    {WorkMode::kScheduling, "frameBATCH", "btnBATCH", "labBATCH", "Scheduling", "Schedule loading to Machines."},
    {WorkMode::kSetup, "frameSETUP", "btnSETUP", "labSETUP", "Setup && About", "Application and Machines Settings."},
};

WorkMode initial_mode(const workspace::Workspace& w) {
  if (w.options.Unattended != workspace::UnattendedCode::kInteractive) return WorkMode::kScheduling;
  if (w.machines.KXmachs.count() >= 1) return WorkMode::kOverlays;
  return WorkMode::kSetup;
}

bool main_controls_enabled(const workspace::Workspace& w, bool enable) {
  return enable && !w.startup.SchedulingEnabled && !w.EventRunning;
}

bool tree_selectable(const workspace::Workspace& w) {
  return !w.startup.SchedulingEnabled && !w.EventRunning &&
         w.control.AppState != workspace::AppStateCode::kBusyRenderLoad;
}

bool main_control_enabled(const workspace::Workspace& w, const QString& name, bool enable) {
  // Only the tree is held back by kBusyRenderLoad. With `enable` true, no scheduling and no event
  // running, a render turns "TreeView1" off while "cmdADD_ITEM" stays on.
  const bool value = main_controls_enabled(w, enable);
  return name == QLatin1String("TreeView1") ? value && tree_selectable(w) : value;
}

// The spelling of "TreeView1" must match the literal in main_control_enabled, or the tree loses
// its extra condition.
QStringList main_control_names() {
  return {QStringLiteral("labSELECT"),       QStringLiteral("btnSELECT"),      QStringLiteral("labBATCH"),
          QStringLiteral("btnBATCH"),        QStringLiteral("btnSETUP"),       QStringLiteral("labSETUP"),
          QStringLiteral("framePROPERTIES"), QStringLiteral("framePLAY"),      QStringLiteral("frameITEMSET"),
          QStringLiteral("TreeView1"),       QStringLiteral("cmdADD_ITEM"),    QStringLiteral("cmdADD_ITEM_TEMPL"),
          QStringLiteral("cmdINFO_ONLINE"),  QStringLiteral("cmdINFO_LOADED"), QStringLiteral("frameQUILLO")};
}

}  // namespace mainwindow
