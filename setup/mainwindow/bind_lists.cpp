/*
 * Sorts the machine table into bound and available entries from a private copy of the binding.
 * Each move edits only that copy and then rebuilds both lists with fill, so they cannot drift
 * apart, and ok turns the bound list into the binding to store.
 */
#include "setup/mainwindow/bind_lists.h"

#include "common/strings.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace mainwindow {

namespace {

bool contains(const common::LongList& list, int32_t value) {
  for (int32_t v : list)
    if (v == value) return true;
  return false;
}

}  // namespace

void BindLists::load(const workspace::MachinesState& machines) {
  machines_ = machines.KXmachs;
  binding_ = machines.BoundMachines;
  fill();
}

void BindLists::fill() {
  available_.clear();
  bound_.clear();
  // The table counts from 1 and the position is the machine's number. A 0 or a number beyond the
  // table appears in neither list.
  for (int i = 1; i <= machines_.count(); ++i) {
    const BindEntry e{machines_[i].Machine + QStringLiteral(" - ") + machines_[i].Comment, i};
    (contains(binding_, i) ? bound_ : available_).append(e);
  }
}

void BindLists::bind(int32_t machine) {
  if (machine < 1) return;
  common::AddLongUnique(binding_, machine);
  fill();
}

void BindLists::unbind(int32_t machine) {
  if (machine < 1) return;
  // Only the first match is cleared, so a machine that occurs twice stays in the bound list until
  // it is unbound again.
  for (int i = 1; i <= binding_.count(); ++i) {
    if (binding_[i] == machine) {
      binding_[i] = 0;
      break;
    }
  }
  fill();
}

common::LongList BindLists::ok() const {
  common::LongList rebuilt;
  // The result follows the table, not the order of binding: 5, 0, 2 becomes 2, 5.
  for (const BindEntry& e : bound_)
    if (e.machine > 0 && !contains(rebuilt, e.machine)) rebuilt.append(e.machine);
  return rebuilt;
}

QString machine_info_text(const workspace::Workspace& ws, int32_t machine) {
  const workspace::MachinesState& m = ws.machines;
  if (machine < 1 || machine > m.KXmachs.count()) return QString();
  const workspace::MachAddress address = workspace::parse_machine_address(ws, machine);

  const workspace::KXmach& mach = m.KXmachs[machine];
  const QString nl = QStringLiteral("\r\n");
  // Channels count from 0, so channel 0 is shown as output 1.
  QString text = mach.TypeKey.toUpper() + QLatin1Char(' ') + workspace::MSG(ws.messages, workspace::msg::kOutput) +
                 QStringLiteral(": ") + QString::number(address.Channel + 1) + nl;
  if (!mach.Comment.isEmpty())
    text += workspace::MSG(ws.messages, workspace::msg::kComment) + QStringLiteral(": ") + mach.Comment + nl;
  return text + address.Address;
}

}  // namespace mainwindow
