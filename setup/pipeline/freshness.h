#pragma once
// Freshness of an overlay's rendered files: whether its bank files are
// older than its frames or programme, the clean-up before a render, and
// the outcome of the last render (RenderResult) for the overlay panel.

#include <QString>

#include <cstdint>

#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"

namespace pipeline {

// Sizes of the bank files.
inline constexpr int64_t kBankImageLimit = 33292287;  // 127 banks of 262,144 bytes, less one
inline constexpr int64_t kEmptyBankImageSize = 1032;  // header and frame directory only
inline constexpr int64_t kMarkupLimit = 262144;       // one bank

// render_outdated results (stored numbers).
enum OutdatedCode : int32_t {
  kBankFilesCurrent = 0,
  kBankImageOutdated = 1,  // older than the newest rendered frame or times file
  kMarkupOutdated = 2,
};

int32_t render_outdated(const QString& overlayFolder);

// True unless "programme.ini" is not newer than "temp/programme.used" and
// "temp/temp.markup" exists; a missing "programme.used" is older than any
// programme. Also true when "temp/screen.used" names another screen than
// the overlay's "fields.ini" does now.
bool markup_outdated(const QString& overlayFolder);

// Deletes every "*.png", then every "*.times" directly in the overlay
// folder, stopping at the first that cannot be deleted.
void clean_rendered_frames(const QString& templateFolder, const QString& overlayFolder);

// Removes the records of the folder's last render: the state files of
// KX-Pictor and of the render batch, and the descriptor the render used. A
// copy of an overlay takes its files but not its bank files; without these
// records it reads as never rendered, and its next load renders it. False
// when one of them stays.
bool forget_render(const QString& overlayFolder);

// True when the error text reports an unreadable font (" unabletoreadfont "
// in its lower-case form).
bool is_font_error(const QString& errorText);

// An entry of an end state's errors as the render's results name it: the
// batch's own "ERROR:0", written when KX-Pictor left no end state (it was
// killed or crashed), in words; any other as it stands.
QString render_error_text(const workspace::MessageTable& messages, const QString& errorText);

// True when every frame that a times file of the folder names exists.
bool rendered_frames_complete(const QString& overlayFolder);

// What a render left unwritten: the first times file of a template of the
// template folder, or frame it names, missing in the overlay folder
// ("label.0000.png was not written (12 KB free on its disk)"); empty when
// every one is there.
QString missing_render_output(const workspace::MessageTable& messages, const QString& templateFolder,
                              const QString& overlayFolder);

// "FILE was not written", in the table's words.
QString not_written(const workspace::MessageTable& messages, const QString& file);

// The reason of a failed write in `folder`, with the room left on its disk
// when that can be told: "TEXT (12 KB free on its disk)".
QString with_free_space(const workspace::MessageTable& messages, const QString& text, const QString& folder);

// The room below which a child's end state or result may not have been
// written for want of it: a small file needs a block or two.
inline constexpr qint64 kLeastRoomForStateFiles = qint64(1) << 20;

// Why `program`, which ended without its end state or result, did not
// finish: `notWritten` with the room left in `folder` when the disk is near
// full; otherwise the program was stopped from outside or crashed.
QString ended_unfinished(const workspace::MessageTable& messages, const QString& program, const QString& notWritten,
                         const QString& folder);

// The error a run stopped at the operator's request leaves in the render
// result (KX-Pictor's own text for a render it stopped).
inline constexpr char kRenderCancelledText[] = "Render cancelled";

// Marks the overlay's bank files as those of a stopped render or raster
// step: the bank image and markup are deleted and the raster step's abort
// request stays as the record of the stop until the next raster step
// empties the folder.
void record_stopped_run(const QString& overlayFolder);

// Fills RenderResult for the current overlay from its "pictor1.end.state"
// and "temp/temp.image". Unreadable fonts are warnings when the render's
// frames are complete, errors otherwise; a raster step that was stopped is
// an error; a bank image no longer than its header ("Error:
// Post-processing failed") is no image. A render without errors lists the
// frame files it left, and which of the overlay's fields no layer of the
// template holds and which of its tokens no field defines (when the
// template's analysis tells). A failed last render of the overlay gives its
// time and, when the end state holds no error (a full disk takes the lines
// that would tell it), its reason comes first among the errors. Announces
// kResults.
void check_render_result(workspace::StateOwner& owner);

}  // namespace pipeline
