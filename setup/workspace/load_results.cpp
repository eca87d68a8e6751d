/*
 * Gathers how the last load of the current overlay ended for each machine and puts the outcome
 * into words. restore_pellam_results drives it: read_pellam_results turns the end state files into
 * parallel lists, mark_not_loaded overrides results that a failed run left outdated, and the whole
 * replaces the workspace's results. An empty error text stands for a good load, which
 * machine_loaded_ok tests and load_error_codes produces. The machines' link addresses are worked
 * out here as well.
 */
#include "setup/workspace/load_results.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>

#include "common/ip_settings.h"
#include "common/load_error_codes.h"
#include "common/state_file.h"
#include "common/state_log.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/overlay_work_folder.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {
namespace {

// What follows the machine's tag in the name of its end state.
const QString kEndSuffix = common::end_state_name(QString());

}  // namespace

MachAddress parse_machine_address(const Workspace& ws, int index) {
  const List<KXmach>& machs = ws.machines.KXmachs;
  MachAddress a;
  // Set ahead of the range check, so an index outside the table still yields the device port.
  a.Port = ws.settings.DevicePort;
  if (index >= 1 && index <= machs.upper_bound()) {
    const common::IpSettings s = common::read_ip_settings(machs[index].IPSettings, ws.settings.DevicePort);
    a.Tag = machs[index].Machine;
    a.Settings = machs[index].IPSettings;
    a.Address = s.host;
    a.Port = s.port;
    a.Channel = s.channel;
  }
  return a;
}

LoadResults read_pellam_results(const QString& overlayFolder, const List<KXmach>& machs) {
  LoadResults r;
  if (overlayFolder.isEmpty()) return r;

  const QString folder = overlay_work_folder(overlayFolder);
  // Entries of any kind are listed, so a folder with such a name shows up as an unreadable result
  // instead of going unnoticed.
  const QStringList names =
      platform::list_folder(folder, common::end_state_name(common::pellam_state_prefix(QStringLiteral("*"))),
                            platform::EntryKind::kAny);
  const QString& prefix = common::kPellamStatePrefix;
  for (const QString& name : names) {
    if (name.size() < prefix.size() + kEndSuffix.size()) continue;
    // With the prefix "pellam" and the suffix ".end.state", "pellamZeb1.end.state" has 20
    // characters; less 6 and 10 leaves 4, so the tag is "zeb1". The length check above keeps this
    // count from going below zero.
    const QString tag = name.mid(prefix.size(), name.size() - prefix.size() - kEndSuffix.size()).toLower();
    int machine = 0;
    for (int i = 1; i <= machs.upper_bound(); ++i) {
      if (machs[i].Machine.toLower() == tag) {
        machine = i;
        break;
      }
    }
    if (machine == 0) continue;

    const QString path = platform::resolve_case(folder + name);
    const common::StateLog log = common::read_state_log(path);
    // The four lists grow together, one element per file, so one index describes the same file in
    // all of them; mark_not_loaded and machine_loaded_ok rely on this.
    r.ResultMachines.append(machine);
    r.ResultTimes.append(QFileInfo(path).lastModified());
    // A file that cannot be read is no proof of a good load.
    r.ResultErrors.append(log.status == common::StateLog::kRead ? load_error_codes(log.codes, log.done)
                                                                : kUnreadableStateCode);
    QStringList notes;
    for (int n = 1; n <= log.done.upper_bound(); ++n) notes << log.done[n];
    r.ResultNotes.append(notes.join(QStringLiteral("; ")));
  }
  return r;
}

QString load_error_codes(const QString& codes, const common::StringList& doneLines) {
  // Reported codes take precedence; the "done:" lines are searched only when there are none.
  if (!codes.isEmpty()) return codes;
  for (const QString& line : doneLines) {
    // A start that got no reply may have gone through; a refused one did not.
    if (line.startsWith(QLatin1String("playback not started, the machine refused"))) return kPlaybackRefusedCode;
  }
  return QString();
}

QString load_failure_reason(const MessageTable& messages, const QString& codes) {
  const QString first = codes.section(QLatin1Char(' '), 0, 0);
  // These codes are compared as text before the number is looked at. For "3 4" only "3" counts,
  // which is the cancelled load; "-1" matches no case and falls to the default.
  if (first == kPlaybackRefusedCode) return MSG(messages, msg::kPlaybackStartRefused);
  if (first == kNotLoadedByRunCode) return MSG(messages, msg::kNotLoaded);
  switch (common::round_long(common::leading_number(first))) {
    case common::kLoadCancelled: return MSG(messages, msg::kLoadingCancelled);
    case common::kFlashError: return MSG(messages, msg::kHardwareMemoryFailure);
    default: return MSG(messages, msg::kCommunicationError);
  }
}

namespace {

// The machines of a failed load run whose results are older than the run:
// not loaded by it, for the run's reason.
void mark_not_loaded(const RunFailure& run, const QString& folder, LoadResults& r) {
  // An empty reason means there is no failed run to apply, and a run of another overlay folder
  // says nothing about these results.
  if (run.Reason.isEmpty() || folder.isEmpty() || run.Folder != folder) return;
  for (int i = 1; i <= r.ResultMachines.upper_bound(); ++i) {
    const bool ofTheRun =
        std::find(run.Machines.begin(), run.Machines.end(), r.ResultMachines[i]) != run.Machines.end();
    // A result written at or after the start belongs to the run and stands: for a run started at
    // 10:00, one from 9:50 is overridden and one from 10:00 is kept.
    if (!ofTheRun || r.ResultTimes[i] >= run.Started) continue;
    r.ResultErrors[i] = kNotLoadedByRunCode;
    if (i <= r.ResultNotes.upper_bound()) r.ResultNotes[i] = run.Reason;
  }
}

}  // namespace

void restore_pellam_results(StateOwner& owner) {
  const Workspace& ws = owner.state();
  LoadResults r = read_pellam_results(ws.overlay.OverlayFolder, ws.machines.KXmachs);
  // Done on the local copy before the edit, so an outdated good result is never published first.
  mark_not_loaded(ws.runs.loadFailure, ws.overlay.OverlayFolder, r);
  owner.change(Aspect::kResults, [&](Workspace& w) { w.results = r; });
}

int machine_loaded_ok(const LoadResults& r, int index) {
  for (int i = 1; i <= r.ResultMachines.upper_bound(); ++i) {
    if (r.ResultMachines[i] != index) continue;
    // The machine's first entry decides. Entries count from 1, so the returned index can also be
    // used as a yes or no, and an entry without a matching error text counts as not loaded.
    return i <= r.ResultErrors.upper_bound() && r.ResultErrors[i].isEmpty() ? i : 0;
  }
  return 0;
}

}  // namespace workspace
