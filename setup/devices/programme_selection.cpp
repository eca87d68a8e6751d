#include "setup/devices/programme_selection.h"

#include "setup/devices/bound_machines.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

const common::List<workspace::Programme>& programmes() { return workspace::workspace().programmes.Programmes; }

QString entryText(int number) { return QString::number(number) + QStringLiteral(". ") + programmes()[number].Program; }

void setOnlineProgram(int32_t n) {
  workspace::owner().change(workspace::Aspect::kDevices,
                            [&](workspace::Workspace& w) { w.devices.link.online_program = n; });
}

}  // namespace

ProgrammeSelection::ProgrammeSelection(QObject* parent) : QObject(parent) {}

void ProgrammeSelection::fill_program_list() {
  view_ = View();
  for (int i = 1; i <= programmes().upperBound(); ++i) view_.entries << entryText(i);
  setOnlineProgram(0);
  emit changed();
}

void ProgrammeSelection::cmdTHIS_PROGRAM_Click() {
  const int32_t n = workspace::workspace().devices.link.online_program;
  if (n != 0 && n <= programmes().count() && n <= view_.entries.size()) select(n - 1);
}

void ProgrammeSelection::cmdPREV_PROGRAM_Click() {
  const int count = view_.entries.size();
  if (count == 0) return;
  select(view_.selected <= 0 ? count - 1 : view_.selected - 1);
}

void ProgrammeSelection::cmdNEXT_PROGRAM_Click() {
  const int count = view_.entries.size();
  if (count == 0) return;
  select(view_.selected < 0 || view_.selected >= count - 1 ? 0 : view_.selected + 1);
}

void ProgrammeSelection::lstNEXT_PROGRAM_Click(int index) { select(index); }

void ProgrammeSelection::cmdAPPLY_PROGRAM_Click() { queue_programme(view_.selected, false); }

void ProgrammeSelection::cmdSET_NEXT_PROGRAM_Click() { queue_programme(view_.selected, true); }

bool ProgrammeSelection::controller_program(int32_t n, bool next) {
  if (n < 1 || n > programmes().count()) return false;
  if (view_.entries.size() != programmes().count()) fill_program_list();  // a stale or empty list
  setOnlineProgram(n);
  cmdTHIS_PROGRAM_Click();
  queue_programme(view_.selected, next);
  return true;
}

void ProgrammeSelection::select(int index) {
  const int selected = index >= 0 && index < view_.entries.size() ? index : -1;
  const bool enabled = selected >= 0;
  if (selected == view_.selected && enabled == view_.actionsEnabled) return;
  view_.selected = selected;
  view_.actionsEnabled = enabled;
  emit changed();
}

QString current_programme_caption() {
  const int32_t n = workspace::workspace().devices.link.online_program;
  if (n < 1 || n > programmes().count()) return QString();
  return entryText(n);
}

}  // namespace devices
