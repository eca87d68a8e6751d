#include "setup/workspace/load_results.h"

#include <QFileInfo>

#include "common/strings.h"
#include "platform/names.h"
#include "setup/pipeline/state_log.h"
#include "setup/workspace/state.h"

namespace workspace {
namespace {

const QString kStatePrefix = QStringLiteral("pellam");
const QString kEndSuffix = QStringLiteral(".end.state");

}  // namespace

MachAddress split_ip_settings(const QString& text) {
  MachAddress a;
  a.Settings = text;
  QString rest = text;
  QString hostPort;
  QString protocol;
  common::TakeToken(rest, hostPort, QStringLiteral(" "));
  common::TakeToken(rest, protocol, QStringLiteral(" "));
  a.Channel = common::RoundLong(common::LeadingNumber(common::TrimBlanks(rest)));

  const int colon = hostPort.indexOf(QLatin1Char(':'));
  a.Address = common::TrimBlanks(colon < 0 ? hostPort : hostPort.left(colon));
  a.Port = colon < 0 ? QString() : common::TrimBlanks(hostPort.mid(colon + 1));
  if (a.Port.isEmpty()) a.Port = QString::number(settings().DevicePort);
  return a;
}

void parse_machine_address(int index) {
  MachinesState& m = workspace().machines;
  m.Address = MachAddress();
  m.Address.Port = QString::number(settings().DevicePort);
  if (index < 1 || index > m.KXmachs.upperBound()) return;
  const KXmach& mach = m.KXmachs[index];
  m.Address = split_ip_settings(mach.IPSettings);
  m.Address.Tag = mach.Machine;
}

void restore_pellam_results() {
  Workspace& ws = workspace();
  LoadResults& r = ws.results;
  r.ResultMachines.clear();
  r.ResultTimes.clear();
  r.ResultErrors.clear();
  r.ResultSummary.clear();
  if (ws.overlay.OverlayFolder.isEmpty()) return;

  const QString folder = ws.overlay.OverlayFolder + QStringLiteral("temp/");
  const QStringList names = platform::listFolder(folder, kStatePrefix + QLatin1Char('*') + kEndSuffix,
                                                   platform::EntryKind::Any);
  for (const QString& name : names) {
    if (name.size() < kStatePrefix.size() + kEndSuffix.size()) continue;
    const QString tag = name.mid(kStatePrefix.size(), name.size() - kStatePrefix.size() - kEndSuffix.size()).toLower();
    int machine = 0;
    for (int i = 1; i <= ws.machines.KXmachs.upperBound(); ++i) {
      if (ws.machines.KXmachs[i].Machine.toLower() == tag) {
        machine = i;
        break;
      }
    }
    if (machine == 0) continue;

    const QString path = platform::resolveCase(folder + name);
    const pipeline::StateLog log = pipeline::read_state_log(path);
    r.ResultMachines.append(machine);
    r.ResultTimes.append(QFileInfo(path).lastModified());
    // A file that cannot be read is no proof of a good load.
    r.ResultErrors.append(log.status == pipeline::StateLog::Read ? log.codes : kUnreadableStateCode);
  }
}

int machine_loaded_ok(int index) {
  const LoadResults& r = workspace().results;
  for (int i = 1; i <= r.ResultMachines.upperBound(); ++i) {
    if (r.ResultMachines[i] != index) continue;
    return i <= r.ResultErrors.upperBound() && r.ResultErrors[i].isEmpty() ? i : 0;
  }
  return 0;
}

}  // namespace workspace
