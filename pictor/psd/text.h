#pragma once
// Type-layer text: the text in UTF-8, its transform and box, and one style
// per style run of the text engine's data.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pictor/psd/engine_data.h"

namespace Psd {

struct TextStyle {
  std::int32_t runLength = 0;
  std::int32_t justification = 0;
  std::string fontName = "Arial";
  double fontSize = 10.0;
  std::int32_t fontStyle = 0;  // bit 0 "-Italic", bit 1 "-Bold" in the font name
  std::uint32_t fillColor = 0xFF000000;  // ARGB
  std::uint32_t strokeColor = 0xFF000000;
  double outlineWidth = 0.0;
  bool autoLeading = true;
  double leading = 0.0;
  bool autoKerning = false;
  std::int32_t kerning = 0;
  std::int32_t tracking = 0;
  std::int32_t underline = 0;
  bool strikethrough = false;
  bool fillFirst = false;
  bool strokeFlag = false;
  bool fillFlag = false;
  double verticalScale = 1.0;
  double horizontalScale = 1.0;
};

struct TextInfo {
  std::string text;  // UTF-8, line breaks as line feeds
  double transform[6] = {0, 0, 0, 0, 0, 0};  // xx, xy, yx, yy, tx, ty
  double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
  std::vector<TextStyle> styles;
};

// UTF-16BE bytes to UTF-8; an odd last byte is ignored.
std::string utf16beToUtf8(const std::uint8_t* bytes, std::size_t length);

// The box and the style runs of a type layer's engine data. A required key
// that is missing or of another kind throws boost::bad_get.
void read_text_engine(const EngineDataDict& root, TextInfo& info);

// The text of a "TySh" block: transform, text descriptor, engine data.
// A damaged block throws ReadError; missing required keys boost::bad_get.
std::unique_ptr<TextInfo> read_type_layer(const std::vector<std::uint8_t>& block);

}  // namespace Psd
