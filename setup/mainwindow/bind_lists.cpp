#include "setup/mainwindow/bind_lists.h"

#include "common/strings.h"
#include "setup/workspace/load_results.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"

namespace mainwindow {

namespace {

common::LongList& boundMachines() { return workspace::workspace().machines.BoundMachines; }

bool contains(const common::LongList& list, int32_t value) {
  for (int32_t v : list)
    if (v == value) return true;
  return false;
}

}  // namespace

void BindLists::load() {
  saved_ = boundMachines();
  fill();
}

void BindLists::fill() {
  available_.clear();
  bound_.clear();
  const auto& machines = workspace::workspace().machines.KXmachs;
  for (int i = 1; i <= machines.count(); ++i) {
    const BindEntry e{machines[i].Machine + QStringLiteral(" - ") + machines[i].Comment, i};
    (contains(boundMachines(), i) ? bound_ : available_).append(e);
  }
}

void BindLists::bind(int32_t machine) {
  if (machine < 1) return;
  common::AddLongUnique(boundMachines(), machine);
  fill();
}

void BindLists::unbind(int32_t machine) {
  if (machine < 1) return;
  common::LongList& list = boundMachines();
  for (int i = 1; i <= list.count(); ++i) {
    if (list[i] == machine) {
      list[i] = 0;
      break;
    }
  }
  fill();
}

void BindLists::ok() {
  common::LongList rebuilt;
  for (const BindEntry& e : bound_)
    if (e.machine > 0 && !contains(rebuilt, e.machine)) rebuilt.append(e.machine);
  boundMachines() = rebuilt;
}

void BindLists::cancel() { boundMachines() = saved_; }

QString machine_info_text(int32_t machine) {
  workspace::MachinesState& m = workspace::workspace().machines;
  if (machine < 1 || machine > m.KXmachs.count()) return QString();
  const workspace::MachAddress kept = m.Address;
  workspace::parse_machine_address(machine);
  const workspace::MachAddress address = m.Address;
  m.Address = kept;

  const workspace::KXmach& mach = m.KXmachs[machine];
  const QString nl = QStringLiteral("\r\n");
  QString text = mach.TypeKey.toUpper() + QLatin1Char(' ') + workspace::MSG(workspace::msg::kOutput) + QStringLiteral(": ") +
                 QString::number(address.Channel + 1) + nl;
  if (!mach.Comment.isEmpty()) text += workspace::MSG(workspace::msg::kComment) + QStringLiteral(": ") + mach.Comment + nl;
  return text + address.Address;
}

}  // namespace mainwindow
