#pragma once
// The frame list of the current overlay folder: one FrameSet per times file,
// copied into the programme entries that use the graphic.

#include <QString>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;

// One FrameSet per "*.times" file directly in the folder, in name order.
List<FrameSet> read_frame_sets(const QString& folder);

// Completes every entry of the programmes: "<...>" entries become "<blank>"
// (width -1, no frames); the others take the frame data of the times file
// they name (without regard to case), or zeros when there is none.
void attach_frame_sets(List<Programme>& programmes, const List<FrameSet>& sets);

// FrameSets = read_frame_sets of the current overlay's folder, attached to
// Programmes; announces kProgrammes.
void Populate_Programme_from_Times(StateOwner& owner);

}  // namespace workspace
