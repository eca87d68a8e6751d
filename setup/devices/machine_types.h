#pragma once
// The machine-type catalogue: the device types ZEB-Setup supports, read from
// "KX-Machines-Setup_" + language + ".ini" (else "KX-Machines-Setup.ini") in
// the data folder into KXmachTypes, and the look-ups by model.

#include <QString>

#include "setup/devices/devices_state.h"

namespace workspace {
class StateOwner;
struct Workspace;
struct WorkspaceSettings;
}  // namespace workspace

namespace devices {

using MachineTypes = common::List<devices::KXmachType>;

// The catalogue file for the start-up setting Tongue: the language's file
// when it exists (matched without regard to case), else the general one,
// in the data folder of `ws`.
QString catalogue_path(const workspace::Workspace& ws);

// The machine types of the catalogue file at `path`, in file order; a
// missing or unreadable file gives none. A type without a default_ip line
// gets the default device address and port of `settings`.
MachineTypes read_k_xmachs(const QString& path, const workspace::WorkspaceSettings& settings);

// KXmachTypes = read_KXmachs(catalogue_path()) of the owner's state, put
// into the device side's state and announced.
void restore_KXmachs(const workspace::StateOwner& owner, DevicesOwner& devices);

// The type at a 1-based index of `types` (KXmachTypes); nullptr outside
// the table.
const devices::KXmachType* machine_type(const MachineTypes& types, int index);

// The model identifiers of a type: its internal_name split at ";", each
// trimmed.
QStringList type_identifiers(const devices::KXmachType& type);

// The first type (in catalogue order) whose identifiers hold the model,
// compared trimmed and without regard to case; 0 when none does.
int type_for_model(const MachineTypes& types, const QString& model);

// The type of a stored machine by its Group ("model_name_time" or
// "model_nametime"): the type with the longest identifier that the Group
// begins with, followed by "_" or the Group's end (without regard to case).
// A model whose name holds "_" so keeps its type across restarts; 0 when no
// type matches.
int type_for_group(const MachineTypes& types, const QString& group);

}  // namespace devices
