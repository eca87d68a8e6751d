#pragma once
// The machines bound to the current overlay (BoundMachines into KXmachs)
// and the playback actions queued for them. Buttons and the external
// controller never talk to a machine themselves: they store a pending
// action in each bound machine's record, which the device link sends at the
// machine's next turn.

#include <cstdint>

#include "setup/workspace/tables.h"

namespace devices {

// The number of bound machines.
int bound_count();
// The record of bound machine `position` (1-based in BoundMachines);
// nullptr for a position outside the list or a stale index.
workspace::KXmach* bound_machine(int position);

// Play (cmdPLAY): resume on every bound machine when their common state is
// paused, else play from the start.
void queue_play();
void queue_pause();
void queue_stop();
// A programme (counted from 0; -1 when none is chosen) now or after the
// current one on every bound machine.
void queue_programme(int32_t programme, bool next);

}  // namespace devices
