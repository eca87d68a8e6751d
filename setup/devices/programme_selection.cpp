/*
 * Holds the state of the programme panel and turns clicks and controller requests into queued
 * programmes. Selection changes made after the list is filled go through select(), and everything
 * queued goes through queue(), which also keeps the "set next" caption. Entries and selected count
 * from 0, while Programmes and online_program count from 1, so the code shifts by one wherever the
 * two meet.
 */
#include "setup/devices/programme_selection.h"

#include "setup/devices/bound_machines.h"
#include "setup/devices/devices_state.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace devices {

namespace {

QString entry_text(const workspace::Workspace& ws, int number) {
  return QString::number(number) + QStringLiteral(". ") + ws.programmes.Programmes[number].Program;
}

}  // namespace

ProgrammeSelection::ProgrammeSelection(workspace::StateOwner& owner, DevicesOwner& devices, QObject* parent)
    : QObject(parent), owner_(owner), devices_(devices) {}

void ProgrammeSelection::set_online_program(int32_t n) {
  devices_.change([n](DevicesState& d) { d.link.online_program = n; });
}

int ProgrammeSelection::programme_count() const { return owner_.state().programmes.Programmes.count(); }

void ProgrammeSelection::fill_program_list() {
  view_ = View();
  nextIndex_ = -1;
  for (int i = 1; i <= programme_count(); ++i) view_.entries << entry_text(owner_.state(), i);
  set_online_program(0);
  emit changed();
}

void ProgrammeSelection::cmdTHIS_PROGRAM_Click() {
  const int32_t n = devices_.state().link.online_program;
  // The number is checked against both the workspace and the filled list, since the list may have
  // been filled before the programmes changed.
  if (n != 0 && n <= programme_count() && n <= view_.entries.size()) select(n - 1);
}

void ProgrammeSelection::cmdPREV_PROGRAM_Click() {
  const int count = view_.entries.size();
  if (count == 0) return;
  // With 3 entries, no selection (-1) or entry 0 goes to entry 2, and entry 2 goes to 1.
  select(view_.selected <= 0 ? count - 1 : view_.selected - 1);
}

void ProgrammeSelection::cmdNEXT_PROGRAM_Click() {
  const int count = view_.entries.size();
  if (count == 0) return;
  select(view_.selected < 0 || view_.selected >= count - 1 ? 0 : view_.selected + 1);
}

void ProgrammeSelection::lstNEXT_PROGRAM_Click(int index) { select(index); }

void ProgrammeSelection::cmdAPPLY_PROGRAM_Click() { queue(view_.selected, false); }

void ProgrammeSelection::cmdSET_NEXT_PROGRAM_Click() { queue(view_.selected, true); }

// Queued on every bound machine; the panel shows what was set next.
void ProgrammeSelection::queue(int index, bool next) {
  queue_programme(owner_, index, next);
  const bool shown = next && index >= 0 && index < programme_count();
  // Queuing for now, or with no valid entry, stores -1 and so ends the wait in
  // programme_reported().
  nextIndex_ = shown ? index : -1;
  const QString caption = shown ? entry_text(owner_.state(), index + 1) : QString();
  if (caption == view_.nextSet) return;
  view_.nextSet = caption;
  emit changed();
}

void ProgrammeSelection::programme_reported() {
  // Entry 2 waits for online_program 3.
  if (nextIndex_ < 0 || devices_.state().link.online_program != nextIndex_ + 1) return;
  nextIndex_ = -1;
  view_.nextSet.clear();
  emit changed();
}

bool ProgrammeSelection::controller_program(int32_t n, bool next) {
  if (n < 1 || n > programme_count()) return false;
  // Filling resets online_program to 0, so it has to come before the number is set.
  if (view_.entries.size() != programme_count()) fill_program_list();  // a stale or empty list
  set_online_program(n);
  cmdTHIS_PROGRAM_Click();
  queue(view_.selected, next);
  return true;
}

void ProgrammeSelection::select(int index) {
  // An index outside the list counts as no selection, which also disables both queuing buttons.
  const int selected = index >= 0 && index < view_.entries.size() ? index : -1;
  const bool enabled = selected >= 0;
  if (selected == view_.selected && enabled == view_.actionsEnabled) return;
  view_.selected = selected;
  view_.actionsEnabled = enabled;
  emit changed();
}

QString current_programme_caption(const workspace::Workspace& ws, const DeviceLinkState& link) {
  const int32_t n = link.online_program;
  if (n < 1 || n > ws.programmes.Programmes.count()) return QString();
  return entry_text(ws, n);
}

}  // namespace devices
