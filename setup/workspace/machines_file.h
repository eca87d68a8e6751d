#pragma once
// The machine list "machines.ini" (KXmachs) and the current overlay's
// bindings "bind.ini" (BoundMachines).

#include <QString>

#include "setup/workspace/tables.h"

namespace workspace {

// The machine list's name in the labels folder, and the bindings' in an
// overlay folder.
inline const QString kMachinesFileName = QStringLiteral("machines.ini");
inline const QString kBindFileName = QStringLiteral("bind.ini");

class StateOwner;
struct Workspace;

// The address settings of a record before its "IP Settings" line is read:
// the default device address and the device port of the settings, then
// " TCP 0" ("192.168.1.100:5000 TCP 0" by default).
QString default_ip_settings(const WorkspaceSettings& settings);

// The records of the machine list at `file` (as spelt on disk); a missing
// file or an empty path gives an empty list. A record's address settings
// start as default_ip_settings of `settings`.
List<KXmach> read_machines_ini(const QString& file, const WorkspaceSettings& settings);

// The machine list's file as spelt on disk: `path`, or for an empty one
// LabelsFolder + "machines.ini" ("" without a labels folder).
QString machines_ini_path(const WorkspaceSettings& settings, const QString& path = QString());
// "bind.ini" of the current overlay's folder ("" without one).
QString bind_ini_path(const CurrentOverlay& overlay);

// Replaces KXmachs with the records of the file; an empty path means
// LabelsFolder + "machines.ini". A missing file (or no labels folder for the
// default path) gives an empty list. Announces kMachines.
void restore_machines_ini(StateOwner& owner, const QString& path = QString());

// Writes KXmachs to the file (same path rule). False when nothing was
// written; the previous file is then left as it was.
[[nodiscard]] bool save_machines_ini(const Workspace& ws, const QString& path = QString());

// The positions in `machs` of the machines the bindings file at `file`
// names: each name bound once, to the first record of that exact name;
// unknown names are dropped.
LongList read_bind_ini(const QString& file, const List<KXmach>& machs);

// Fills BoundMachines with read_bind_ini of "bind.ini" in the current
// overlay's folder and KXmachs. Announces kMachines.
void restore_bind_ini(StateOwner& owner);

// Writes BoundMachines to "bind.ini" in the current overlay's folder.
// Positions that name no record are left out. False when nothing was written
// (also when no overlay folder is set).
[[nodiscard]] bool save_bind_ini(const Workspace& ws);

}  // namespace workspace
