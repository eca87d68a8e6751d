#pragma once
// Machine addresses for the device link and the load batches, and the
// results of the current overlay's last load (Pellam's final state files).

#include <QString>

#include <cstdint>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;
struct Workspace;

// The error code that stands in ResultErrors for a final state file that
// could not be read (no loader writes it).
inline const QString kUnreadableStateCode = QStringLiteral("-1");
// The error code of a load whose playback the machine refused to start
// (Pellam's result line "playback not started, the machine refused ...").
inline const QString kPlaybackRefusedCode = QStringLiteral("-2");
// The error code of a machine that the last load run was to load and for
// which no new result was written (the run failed before it or its state
// file could not be written).
inline const QString kNotLoadedByRunCode = QStringLiteral("-3");

// The error codes of a Pellam end state: its "ERROR:" codes, else
// kPlaybackRefusedCode for a refused playback start, else empty.
QString load_error_codes(const QString& codes, const common::StringList& doneLines);

// Why a load failed, for its error codes (blank-separated; the first
// decides; none for a load whose task ended without an end state):
// "loading cancelled" (Pellam's 3), "hardware memory failure" (4), a refused
// playback start, "Not loaded" (the last run did not load the machine; its
// note says why), else "communication error" (also a time-out and an
// unreadable end state).
QString load_failure_reason(const MessageTable& messages, const QString& codes);

// The address of machine `index` of KXmachs: settings "address:port
// PROTOCOL channel" as the machine list reads them (common::read_ip_settings);
// the port is the device port of the settings (5000 by default) when none is
// given, the channel 0 when there is none. An index outside the table gives
// the default address (no tag, the device port, channel 0).
MachAddress parse_machine_address(const Workspace& ws, int index);

// The results of the files "pellam" + tag + ".end.state" in the overlay
// folder's "temp" folder (names without regard to case); a file counts for
// the first machine of `machs` whose name equals its tag without regard to
// case; files of unknown tags are left out. A file that cannot be read (or a
// folder of that name) gives kUnreadableStateCode as its errors. The "done:"
// lines of each file go to ResultNotes.
LoadResults read_pellam_results(const QString& overlayFolder, const List<KXmach>& machs);

// The results = read_pellam_results of the current overlay and
// KXmachs; announces kResults. After a failed load run of the overlay, a
// machine of the run whose result is older than the run's start gets
// kNotLoadedByRunCode and the run's reason as its note.
void restore_pellam_results(StateOwner& owner);

// The index in LoadResults of the machine's entry when its last load ended
// without an error; 0 when it has no entry or its entry reports an error.
int machine_loaded_ok(const LoadResults& results, int index);

}  // namespace workspace
