#pragma once
// The memory the images of one template take while it renders: its decoded
// channels, the layer images made from them, its text images and the frame
// canvases. A template whose images need more than the bound is refused
// before any channel is decoded, so a small file that claims huge canvases
// or layers cannot take the machine's memory.

#include <cstdint>
#include <string>

#include "pictor/psd/document.h"

namespace pictor {

// The bound of one run's images (docs/programs.md): 2 GiB, so that a 24 GB
// machine holds several renders at once beside everything else.
constexpr std::int64_t kImageBudget = std::int64_t{2} << 30;

struct ImageNeed {
  std::int64_t channels = 0;     // decoded colour and transparency channels
  std::int64_t layerImages = 0;  // 8-bit RGBA pixels of every pixel layer
  std::int64_t textImages = 0;   // a text image and its drawing per type layer
  std::int64_t canvas = 0;       // one frame canvas

  std::int64_t total() const { return channels + layerImages + textImages + canvas; }
};

// What a template needs, from its records alone (a document loaded without
// decoding its channels).
ImageNeed image_need(const Psd::Document& records);

// Empty when the document's canvas is a picture a render can make (each
// side from 1 to kMaxCanvasSide pixels, as Photoshop allows), else the
// reason the template is refused.
inline constexpr std::int64_t kMaxCanvasSide = 300000;
std::string canvas_refusal(const Psd::Document& doc);

// Empty when the need stays within `budget`, else the reason the template
// is refused: ": its canvas and layer images need 3.4 GiB, more than the
// 2.0 GiB a render may take".
std::string refusal(const ImageNeed& need, std::int64_t budget = kImageBudget);

}  // namespace pictor
