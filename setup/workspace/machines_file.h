#pragma once
// The machine list "machines.ini" (KXmachs) and the current overlay's
// bindings "bind.ini" (BoundMachines).

#include <QString>

namespace workspace {

// The address settings of a record before its "IP Settings" line is read:
// the default device address and the device port of the settings, then
// " TCP 0" ("192.168.1.100:5000 TCP 0" by default).
QString default_ip_settings();

// Replaces KXmachs with the records of the file; an empty path means
// LabelsFolder + "machines.ini". A missing file (or no labels folder for the
// default path) gives an empty list.
void restore_machines_ini(const QString& path = QString());

// Writes KXmachs to the file (same path rule). False when nothing was
// written; the previous file is then left as it was.
bool save_machines_ini(const QString& path = QString());

// Fills BoundMachines from "bind.ini" in the current overlay's folder: each
// name bound once, to the first record of that exact name; unknown names are
// dropped.
void restore_bind_ini();

// Writes BoundMachines to "bind.ini" in the current overlay's folder.
// Positions that name no record are left out. False when nothing was written
// (also when no overlay folder is set).
bool save_bind_ini();

}  // namespace workspace
