/*
 * Moves the machine list and the current overlay's bindings between their INI files and the
 * workspace state. The readers gather records in a local list, which the restore functions then
 * put into the state in one owner.change; the savers build all their lines before handing them to
 * write_line_file. Bindings are held in memory as 1-based positions in KXmachs but stored in the
 * file as machine names. The machine list must therefore be restored before the bindings, and the
 * bindings again after the list is replaced.
 */
#include "setup/workspace/machines_file.h"

#include <QStringList>

#include "common/ip_settings.h"
#include "common/linefiles.h"
#include "common/pathnames.h"
#include "common/strings.h"
#include "platform/names.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/ini_io.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace workspace {

namespace {

// The spelling of the path on disk, matched without regard to case; for a
// file that does not exist yet, its folder's spelling and the name as given.
QString disk_path(const QString& path) {
  const QString found = platform::resolve_case(path);
  if (!found.isEmpty()) return found;
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  // No slash, or only the root's, leaves no folder name to look up, so the path goes back as
  // given.
  if (slash <= 0) return path;
  // The slash stays with the folder: "/labels/machines.ini" has its last one at 7, so left(8) is
  // "/labels/" and mid(8) the file name.
  const QString folder = platform::resolve_case(path.left(slash + 1));
  if (folder.isEmpty()) return path;
  return common::AddSlash(folder) + path.mid(slash + 1);
}

// Keys are compared in lower case, so they must arrive that way although the saver writes
// "Machine" and "IP Settings". A Machine line opens a record and the lines after it fill that
// record, so order within the file matters.
void apply_machine_line(List<KXmach>& machs, const QString& defaultIp, const QString& key, const QString& value) {
  if (key == QLatin1String("machine")) {
    KXmach m;
    m.Machine = value;
    // Set at once so that a record without an "IP Settings" line still has an address; a later
    // line replaces it, even with an empty value.
    m.IPSettings = defaultIp;
    machs.append(m);
    return;
  }
  if (machs.is_empty()) return;  // before the first Machine line
  // The list counts from 1, so upper_bound() is the position of the record opened last.
  KXmach& m = machs[machs.upper_bound()];
  if (key == QLatin1String("comment")) {
    m.Comment = value;
  } else if (key == QLatin1String("ip settings")) {
    m.IPSettings = value;
  } else if (key == QLatin1String("group")) {
    m.Group = value;
    // Splitting works on a copy because Group must stay whole. TypeKey is derived here and not
    // saved, so code that changes Group has to derive it again.
    QString rest = value;
    QString type;
    common::TakeToken(rest, type, QStringLiteral("_"));
    m.TypeKey = type.toLower();
  } else if (key == QLatin1String("sync_group")) {
    m.Sync_Group = whole_number(value);
  }
}

}  // namespace

// An empty path means the labels folder's machine list; empty when there is
// no labels folder either.
QString machines_ini_path(const WorkspaceSettings& settings, const QString& path) {
  if (!path.isEmpty()) return disk_path(path);
  const QString labels = settings.LabelsFolder;
  if (labels.isEmpty()) return QString();
  // No slash is added here: LabelsFolder must already end with one, unlike the overlay folder in
  // bind_ini_path.
  return disk_path(labels + kMachinesFileName);
}

QString bind_ini_path(const CurrentOverlay& overlay) {
  const QString folder = overlay.OverlayFolder;
  if (folder.isEmpty()) return QString();
  return disk_path(common::AddSlash(folder) + kBindFileName);
}

QString default_ip_settings(const WorkspaceSettings& s) {
  return common::ip_settings_text(s.DefaultDeviceAddress, s.DevicePort, 0);
}

List<KXmach> read_machines_ini(const QString& file, const WorkspaceSettings& settings) {
  List<KXmach> machs;
  if (file.isEmpty()) return machs;
  const QString defaultIp = default_ip_settings(settings);
  read_ini_lines(file, common::kTextDetect,
                 [&](const QString& key, const QString& value) { apply_machine_line(machs, defaultIp, key, value); });
  return machs;
}

void restore_machines_ini(StateOwner& owner, const QString& path) {
  const WorkspaceSettings& settings = owner.state().settings;
  const List<KXmach> machs = read_machines_ini(machines_ini_path(settings, path), settings);
  // The list is replaced whole, also by an empty one when the file is missing. BoundMachines is
  // not touched, so its positions then count in the new list.
  owner.change(Aspect::kMachines, [&](Workspace& w) { w.machines.KXmachs = machs; });
}

bool save_machines_ini(const Workspace& ws, const QString& path) {
  const QString file = machines_ini_path(ws.settings, path);
  if (file.isEmpty()) return false;
  QStringList lines;
  lines << ini_header_line(ws.env, QStringLiteral("machines list"));
  for (const KXmach& m : ws.machines.KXmachs) {
    lines << QString();
    lines << QStringLiteral("Machine=") + one_line_value(m.Machine);
    // Comment and a Sync_Group of 0 are left out when unset; the address and the group are written
    // even when empty.
    if (!m.Comment.isEmpty()) lines << QStringLiteral("Comment=") + one_line_value(m.Comment);
    lines << QStringLiteral("IP Settings=") + one_line_value(m.IPSettings);
    lines << QStringLiteral("Group=") + one_line_value(m.Group);
    if (m.Sync_Group != 0) lines << QStringLiteral("Sync_Group=") + QString::number(m.Sync_Group);
  }
  lines << QString();
  return write_line_file(file, lines);
}

// Positions come in the order of the file's lines: with machines A, B, A and the lines B, A, A the
// result is 2, 1. The third record is not reachable by name.
LongList read_bind_ini(const QString& file, const List<KXmach>& machs) {
  LongList bound;
  if (file.isEmpty()) return bound;
  read_ini_lines(file, common::kTextDetect, [&](const QString& key, const QString& value) {
    if (key != QLatin1String("machine")) return;
    for (int i = 1; i <= machs.upper_bound(); ++i) {
      if (machs[i].Machine == value) {
        common::AddLongUnique(bound, i);
        // Leaves only the callback for this line; reading goes on with the next one.
        return;
      }
    }
  });
  return bound;
}

void restore_bind_ini(StateOwner& owner) {
  const LongList bound = read_bind_ini(bind_ini_path(owner.state().overlay), owner.state().machines.KXmachs);
  owner.change(Aspect::kMachines, [&](Workspace& w) { w.machines.BoundMachines = bound; });
}

bool save_bind_ini(const Workspace& ws) {
  const QString file = bind_ini_path(ws.overlay);
  if (file.isEmpty()) return false;
  const MachinesState& ms = ws.machines;
  QStringList lines;
  lines << ini_header_line(ws.env, QStringLiteral("bindings between overlays and Tavrin Machines"));
  lines << QString();
  // For readers of the file only: read_bind_ini skips every key but "machine".
  lines << QStringLiteral("Product = ") + one_line_value(ws.overlay.OverlayName);
  lines << QString();
  for (const int32_t pos : ms.BoundMachines) {
    // With three machines, positions 0 and 4 are passed over; indexing with them would go outside
    // the list. The state keeps them, as ws is const.
    if (pos < 1 || pos > ms.KXmachs.upper_bound()) continue;  // stale position
    lines << QStringLiteral("Machine = ") + one_line_value(ms.KXmachs[pos].Machine);
  }
  return write_line_file(file, lines);
}

}  // namespace workspace
