#pragma once
// Templates whose counts and rectangles ask for far more than their few
// bytes hold, as damaged or hostile files do: for tests and benchmarks of
// the memory and time a reader and a render take.

#include <cstdint>

#include "tools/psdwriter/psd_writer.h"

namespace psdwriter {

// One layer whose rectangle is upside down (top `top`, bottom 0) on a
// canvas of `canvasSide` x `canvasSide`; the file ends after the layer
// section, without the composite image.
Document upside_down_layer(std::int32_t top, std::uint32_t canvasSide);

// `count` pixel layers of 4 x 4 pixels (raw channels) spread over a 1920 x
// 1080 canvas, without the composite image.
Document many_small_layers(int count);

// `depth` groups, each inside the one before, around one 4 x 4 pixel layer,
// all with "luni" names: the records are the `depth` bounding dividers, the
// layer, then the `depth` folder records (innermost first). The groups are
// named "group 0" (outermost) to "group depth-1".
Document nested_groups(int depth);

// One layer of `side` x `side` pixels whose four channels are ZIP streams
// of zeros (a fully transparent black layer: a few bytes per million
// pixels), on a canvas of `canvasSide` x `canvasSide`, without the
// composite image.
Document big_zip_layer(std::int32_t side, std::uint32_t canvasSide);

// A zlib stream of `count` zero bytes, deflated piece by piece.
Bytes zip_of_zeros(std::int64_t count);

}  // namespace psdwriter
