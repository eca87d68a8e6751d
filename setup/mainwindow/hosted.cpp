/*
 * Holds the table of operations through which the main window calls its parts, starting with
 * defaults that let it run before the parts are in place. hosted() hands out the table kept with
 * the current state owner, and a part replaces its members there. unset_hosted_parts compares that
 * table with a new set of defaults to name the operations not yet replaced. A new operation
 * therefore needs a default, a line in that list and a higher count in the size check.
 */
#include "setup/mainwindow/hosted.h"

#include <memory>

#include "setup/workspace/owner.h"
#include "setup/workspace/services.h"

namespace mainwindow {

namespace {

// An empty std::function throws when called, so each member gets a body here and callers need not
// test it first.
HostedParts defaults() {
  HostedParts h;
  const auto nothing = [] {};
  const auto no = [] { return false; };
  h.fillTree = [](const QString&) {};
  h.selectCurrentNode = nothing;
  h.currentNodeIsOverlay = no;
  h.showCurrentNode = nothing;
  h.selectTreeNode = [](const QString&) { return false; };
  h.selectTreeOverlay = [](const QString&) { return false; };
  h.currentNodePath = [] { return QString(); };
  h.treeCommand = [](TreeCommand) {};
  h.overlayOpening = nothing;
  h.saveItemsEnabled = no;
  h.saveItems = [] { return true; };  // nothing to save
  h.settingsUnsaved = no;
  h.buildFieldPanel = nothing;
  h.fieldPanelOpened = [](bool) {};
  h.fieldsEdited = nothing;
  h.showProgrammeEditor = nothing;
  h.showOverlayProperties = nothing;
  h.showLoadResults = nothing;
  h.rasterStep = nothing;
  h.loadClick = nothing;
  h.startOnlineLink = nothing;
  h.stopOnlineLink = nothing;
  h.showMachineWizard = nothing;
  h.openSetupMachine = no;
  h.showExportUsb = nothing;
  h.initEventTable = nothing;
  // Until the scheduling panel is in place, its switch is a value of its
  // own: its click turns scheduled execution on or off with the app state.
  const auto scheduleSwitch = std::make_shared<bool>(false);
  // Both lambdas share the flag through the shared_ptr, which keeps it alive after defaults()
  // returns. Setting it only stores the value; the state changes when the click runs.
  h.setScheduleSwitch = [scheduleSwitch](bool ticked) { *scheduleSwitch = ticked; };
  h.scheduleSwitchClick = [scheduleSwitch] {
    workspace::owner().change(workspace::Aspect::kSchedule, [&](workspace::Workspace& w) {
      w.startup.SchedulingEnabled = *scheduleSwitch;
      w.control.AppState = *scheduleSwitch ? workspace::kAppBusyScheduling : workspace::kAppReady;
    });
  };
  h.showEventOverlays = nothing;
  h.eventUnsaved = no;
  // True means leaving may go on; a default of false would report that the operator keeps unsaved
  // events.
  h.leaveScheduling = [] { return true; };
  h.keepEventPlayCaption = nothing;
  h.initFieldTable = nothing;
  h.initLanes = nothing;
  h.runTypeready = [](const QString&) {};
  h.startControlServer = nothing;
  h.controlTick = nothing;
  h.controlGoTick = nothing;
  h.scheduleTick = nothing;
  h.laneTick = [](int) {};
  h.planTick = nothing;
  return h;
}

}  // namespace

HostedParts& hosted() {
  return workspace::owner().attached<HostedParts>([] { return new HostedParts(defaults()); });
}

// Every operation is listed below: a new one changes the size.
static_assert(sizeof(HostedParts) == 41 * sizeof(std::function<void()>),
              "list the new operation in unset_hosted_parts");

// The size check above expects 41 function objects, matching the 41 lines below. It relies on
// std::function having one size whatever its signature.
QStringList unset_hosted_parts() {
  const HostedParts& h = hosted();
  const HostedParts d = defaults();
  QStringList unset;
// The macro uses the member name both for access and as the reported text, so the two cannot
// differ.
#define KX_UNSET(member) \
  if (workspace::left_at_default(h.member, d.member)) unset << QStringLiteral(#member)
  KX_UNSET(fillTree);
  KX_UNSET(selectCurrentNode);
  KX_UNSET(currentNodeIsOverlay);
  KX_UNSET(showCurrentNode);
  KX_UNSET(selectTreeNode);
  KX_UNSET(selectTreeOverlay);
  KX_UNSET(currentNodePath);
  KX_UNSET(treeCommand);
  KX_UNSET(overlayOpening);
  KX_UNSET(saveItemsEnabled);
  KX_UNSET(saveItems);
  KX_UNSET(settingsUnsaved);
  KX_UNSET(buildFieldPanel);
  KX_UNSET(fieldPanelOpened);
  KX_UNSET(fieldsEdited);
  KX_UNSET(showProgrammeEditor);
  KX_UNSET(showOverlayProperties);
  KX_UNSET(showLoadResults);
  KX_UNSET(rasterStep);
  KX_UNSET(loadClick);
  KX_UNSET(startOnlineLink);
  KX_UNSET(stopOnlineLink);
  KX_UNSET(showMachineWizard);
  KX_UNSET(openSetupMachine);
  KX_UNSET(showExportUsb);
  KX_UNSET(initEventTable);
  KX_UNSET(setScheduleSwitch);
  KX_UNSET(scheduleSwitchClick);
  KX_UNSET(showEventOverlays);
  KX_UNSET(eventUnsaved);
  KX_UNSET(leaveScheduling);
  KX_UNSET(keepEventPlayCaption);
  KX_UNSET(initFieldTable);
  KX_UNSET(initLanes);
  KX_UNSET(runTypeready);
  KX_UNSET(startControlServer);
  KX_UNSET(controlTick);
  KX_UNSET(controlGoTick);
  KX_UNSET(scheduleTick);
  KX_UNSET(laneTick);
  KX_UNSET(planTick);
#undef KX_UNSET
  return unset;
}

}  // namespace mainwindow
