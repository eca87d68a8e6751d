#pragma once
// The frame list of the current overlay folder: one FrameSet per times file,
// copied into the programme entries that use the graphic.

#include <QString>

#include "setup/workspace/tables.h"

namespace workspace {

class StateOwner;

// True when the times file `timesName` of an overlay's folder is that of
// its template's preview picture: "sample.times", which Framesplit makes
// from the template folder's "sample.gif" along with the template's GIF
// graphics, while no graphic of the template is named "sample" (a PSD, PNG
// or PNG sequence). Its frames are no graphic of the overlay.
bool is_preview_times_file(const QString& timesName, const QString& templateFolder);

// One FrameSet per "*.times" file directly in the folder, in name order,
// except the template's preview picture (is_preview_times_file).
List<FrameSet> read_frame_sets(const QString& folder, const QString& templateFolder);

// Completes every entry of the programmes: "<...>" entries become "<blank>"
// (width -1, no frames); the others take the frame data of the times file
// they name (without regard to case), or zeros when there is none.
void attach_frame_sets(List<Programme>& programmes, const List<FrameSet>& sets);

// FrameSets = read_frame_sets of the current overlay's folder and template, attached to
// Programmes; announces kProgrammes.
void Populate_Programme_from_Times(StateOwner& owner);

}  // namespace workspace
