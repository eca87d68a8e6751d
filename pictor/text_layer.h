#pragma once
// Type layers drawn as text: field tokens replaced by the descriptor's
// values, the font found through the font dictionaries, the text wrapped
// into its box and composited onto the frame.

#include <Magick++.h>

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "pictor/font_files.h"
#include "pictor/fonts.h"
#include "pictor/psd/layer.h"
#include "pictor/typeset/styled_text.h"

namespace common {
class DescriptorFields;
}

namespace morvo {
class StatelogFile;
}

namespace pictor {

// Replaces every "{key}" of the text by the field's value (nothing when the
// field is missing); `replaced` tells whether any token was found.
QString replace_fields(const QString& text, const common::DescriptorFields& fields, bool& replaced);

// The same on a styled text: a value takes the style run and the paragraph
// run of its token's "{"; true when any token was found.
bool fill_fields(typeset::StyledText& text, const common::DescriptorFields& fields);

// A type layer's text image with the canvas position of its top left when
// the layer stands where its record puts it (a frame that moves the layer
// moves the image as much). The image is kept as plain samples (red,
// green, blue, alpha; full quantum range, not premultiplied), so that it
// can be composited onto frames on any thread, each making its own image.
struct TextImage {
  int width = 0, height = 0;
  std::vector<std::uint16_t> rgba;
  bool empty = true;
  int left = 0, top = 0;
  std::vector<std::string> warnings = {};  // of what could not be drawn
};

// Text images of the current template by layer and opacity: a layer whose
// text and opacity stay the same is drawn once for all its frames.
class TextImageCache {
 public:
  void clear() { images_.clear(); }
  std::map<std::pair<const Psd::Layer*, int>, TextImage>& images() { return images_; }

 private:
  std::map<std::pair<const Psd::Layer*, int>, TextImage> images_;
};

struct TextLayerContext {
  const common::DescriptorFields& fields;
  FontDictionaries& fonts;
  const QStringList& fontFolders;
  morvo::StatelogFile& log;
  int documentWidth = 0;
  int documentHeight = 0;
  TextImageCache* cache = nullptr;
  std::ostream* console = nullptr;  // where warnings are said as well (none: only the log)
};

// Draws a visible type layer as text when its text holds a field token or
// the frame moves or fades it (`reRender`); false when it is to be drawn as
// pixels. Failures throw, except a glyph that cannot be drawn, which is
// left out with a warning.
bool draw_text_layer(const Psd::Layer& layer, int x, int y, int opacity, bool reRender, Magick::Image& canvas,
                     const TextLayerContext& context);

// The first half of draw_text_layer: the text image the layer is drawn with
// at this opacity, from the context's cache (made there on first use), or
// nullptr when the layer is to be drawn as pixels; its warnings go to the
// log (and the console) at every call. The cache is required.
const TextImage* text_image_for(const Psd::Layer& layer, int opacity, bool reRender, const TextLayerContext& context);

// Where the top left of the layer's text image goes when the frame puts
// the layer at (x, y): as far from the image's own place as (x, y) lies
// from the layer's record, whatever the text's alignment.
std::pair<int, int> text_position(const Psd::Layer& layer, int x, int y, const TextImage& image);

// The second half: composites the text image over the canvas with its top
// left at (x, y), as the library composites (Over). Any thread may do this
// with its own canvas.
void composite_text(Magick::Image& canvas, const TextImage& image, int x, int y);

}  // namespace pictor
