#pragma once
// Frames written as 8-bit RGBA PNG without the image library's PNG coder,
// which lets one thread in at a time: the frame threads would otherwise
// wait for each other. The bytes are the ones the library writes for a
// canvas (the same chunks in the same order, the same row filters, the same
// compression), so a frame does not depend on which encoder wrote it.

#include <Magick++.h>

#include <optional>
#include <string>

namespace pictor {

// The canvas as encode_png32_without_time would write it (its depth set to 8
// the same way first). Nothing when the canvas holds what only the library
// knows how to write: properties besides its two "date:" texts, profiles,
// or so few pixels that the library's compressor takes a smaller window.
std::optional<std::string> encode_canvas_png32(Magick::Image& canvas);

// True when encode_canvas_png32 writes the library's bytes for a canvas made
// by make_canvas and drawn on, tried on a small one: another version of the
// library may write other chunks. Call it before the frame threads start.
bool canvas_encoder_agrees();

}  // namespace pictor
