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
#include <utility>
#include <string>
#include <vector>

#include "pictor/fonts.h"
#include "pictor/psd/layer.h"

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

// Breaks UTF-8 text into lines whose width, as `width` measures it, fits
// `boxWidth`; a word wider than the box stands alone on its line. A line
// that takes a word with line breaks ends there, and each further CR or LF
// of the word gives an empty line; a word that fits only without its
// separators ends its line without them.
std::vector<std::string> wrapText(const std::string& text, double boxWidth,
                                  const std::function<double(const std::string&)>& width);

// The font file for a template's font name: the dictionaries' entry (a path,
// or a file name searched in the font folders and through fontconfig), else
// the fallback family's file. A named file that cannot be read throws a
// Magick::Error whose text holds " UnableToReadFont ".
std::string choose_font_file(FontDictionaries& fonts, const std::string& fontName, const QStringList& fontFolders);

// The file of the fallback family, Liberation Sans (empty when fontconfig
// has no font at all).
std::string fallback_font_file();

// A type layer's text image, cut to its ink, with the offsets that place it
// (the frame's shift added when it is composited: the horizontal one only
// to text that is not left-aligned). The image is kept as plain samples
// (red, green, blue, alpha; full quantum range), so that it can be
// composited onto frames on any thread, each making its own image.
struct TextImage {
  int width = 0, height = 0;
  std::vector<std::uint16_t> rgba;
  bool empty = true;
  int cropX = 0, cropY = 0;
  double horizontal = 0, vertical = 0;
  bool shiftsHorizontally = true;
  std::vector<std::string> warnings = {};  // of the lines that could not be drawn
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
// pixels. Failures throw, except a line that cannot be drawn, which blanks
// the layer's text with a warning.
bool draw_text_layer(const Psd::Layer& layer, int x, int y, int opacity, bool reRender, Magick::Image& canvas,
                   const TextLayerContext& context);

// The first half of draw_text_layer: the text image the layer is drawn with
// at this opacity, from the context's cache (made there on first use), or
// nullptr when the layer is to be drawn as pixels; the warnings of its
// lines go to the log (and the console) at every call. The cache is
// required.
const TextImage* text_image_for(const Psd::Layer& layer, int opacity, bool reRender, const TextLayerContext& context);

// Where the top left of the layer's text image goes when the frame puts
// the layer at (x, y).
std::pair<int, int> textPosition(const Psd::Layer& layer, int x, int y, const TextImage& image);

// The second half: composites the text image over the canvas with its top
// left at (x, y), as the library composites (Over). Any thread may do this
// with its own canvas.
void composite_text(Magick::Image& canvas, const TextImage& image, int x, int y);

}  // namespace pictor
