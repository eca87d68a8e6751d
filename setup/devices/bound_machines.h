#pragma once
// The machines bound to the current overlay (BoundMachines into KXmachs)
// and the playback actions queued for them. Buttons and the external
// controller never talk to a machine themselves: they store a pending
// action in each bound machine's record, which the device link sends at the
// machine's next turn.

#include <cstdint>

#include "setup/workspace/tables.h"

namespace workspace {
class StateOwner;
}

namespace devices {

// The number of bound machines.
int bound_count(const workspace::MachinesState& machines);
// The record of bound machine `position` (1-based in BoundMachines);
// nullptr for a position outside the list or a stale index. The writable
// form is for an edit the owner runs (StateOwner::change).
const workspace::KXmach* bound_machine(const workspace::MachinesState& machines, int position);
workspace::KXmach* bound_machine(workspace::MachinesState& machines, int position);

// Play (cmdPLAY): resume on every bound machine when their common state
// (`commonPlayState`, the device link's online_play_state) is paused, else
// play from the start.
void queue_play(workspace::StateOwner& owner, workspace::PlayStateCode commonPlayState);
void queue_pause(workspace::StateOwner& owner);
void queue_stop(workspace::StateOwner& owner);
// A programme (counted from 0; -1 when none is chosen) now or after the
// current one on every bound machine.
void queue_programme(workspace::StateOwner& owner, int32_t programme, bool next);

}  // namespace devices
