#include "setup/mainwindow/hosted.h"

#include <memory>

#include "setup/workspace/owner.h"

namespace mainwindow {

namespace {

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
  h.saveItems = nothing;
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
  h.setScheduleSwitch = [scheduleSwitch](bool ticked) { *scheduleSwitch = ticked; };
  h.scheduleSwitchClick = [scheduleSwitch] {
    workspace::owner().change(workspace::Aspect::kSchedule, [&](workspace::Workspace& w) {
      w.startup.SchedulingEnabled = *scheduleSwitch;
      w.control.AppState = *scheduleSwitch ? workspace::kAppBusyScheduling : workspace::kAppReady;
    });
  };
  h.showEventOverlays = nothing;
  h.eventUnsaved = no;
  h.leaveScheduling = [] { return true; };
  h.keepEventPlayCaption = nothing;
  h.initFieldTable = nothing;
  h.initLanes = nothing;
  h.runTypeready = [](const QString&) {};
  h.startControlServer = nothing;
  h.controlTick = nothing;
  h.controlGoTick = nothing;
  h.onlineTick = nothing;
  h.scheduleTick = nothing;
  h.laneTick = [](int) {};
  h.planTick = nothing;
  h.autorepeatTick = nothing;
  return h;
}

}  // namespace

HostedParts& hosted() {
  return workspace::owner().attached<HostedParts>([] { return new HostedParts(defaults()); });
}

}  // namespace mainwindow
