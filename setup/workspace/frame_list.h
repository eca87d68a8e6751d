#pragma once
// The frame list of the current overlay folder: one FrameSet per times file,
// copied into the programme entries that use the graphic.

namespace workspace {

// Rebuilds FrameSets from the "*.times" files directly in the current
// overlay's folder and completes every entry of Programmes: "<...>" entries
// become "<blank>" (width -1, no frames); the others take the frame data of
// the times file they name (without regard to case), or zeros when there is
// none.
void Populate_Programme_from_Times();

}  // namespace workspace
