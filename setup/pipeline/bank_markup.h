#pragma once
// The device files that tell a machine what to play: the markup
// "temp/temp.markup" (8-byte frame records per programme, for bank 127),
// the programme catalogue "temp/temp.ppcat" (two or more programmes, for the
// channel's AUX bank) and "temp/programme.used", the copy of "programme.ini"
// they were built from. "temp/screen.used" records the screen they were
// built for.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

#include "setup/pipeline/overlay_screen.h"
#include "setup/pipeline/pipeline_state.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"

namespace pipeline {

// build_temp_files outcomes.
enum class MarkupOutcome : int32_t {
  kBuilt = 0,
  kIncomplete,  // a bank file, the programmes or a graphic is missing
  kOverflow,    // the bank image does not fit the machine
  kNotWritten,  // a file could not be written: no markup is left
};

// The first item that the markup misses ("temp\temp.bank", "temp\temp.image",
// "programme.ini", "<not found>"); "" when nothing is missing.
QString missing_markup_item(const workspace::Workspace& w, const QString& overlayFolder);

// The markup bytes of the current Programmes (`map`, the bank image's
// BankFrameMap, gives the frame numbers); each programme's first- and
// end-record index go to `indexes` (pairs, programme order).
QByteArray markup_bytes(const workspace::Workspace& w, const common::List<BankFrame>& map, const QString& overlayFolder,
                        const ScreenValues& screen, std::vector<int32_t>& indexes);

// The catalogue bytes for the programmes and their record indexes.
QByteArray catalogue_bytes(const common::List<workspace::Programme>& programmes, const std::vector<int32_t>& indexes);

// build_temp_files: checks, then writes the three files (and screen.used)
// for the current overlay. Messages only in the unattended state
// kInteractive. When a file cannot be written, none of the markup is left
// behind (the loads look for "temp.markup").
MarkupOutcome build_temp_files(workspace::StateOwner& owner, PipelineOwner& pipeline, const ScreenValues& screen);

}  // namespace pipeline
