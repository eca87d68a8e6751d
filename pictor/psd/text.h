#pragma once
// Type-layer text: the text in UTF-8, its transform and box, one style per
// style run and one paragraph style per paragraph run of the text engine's
// data, each with the values of the style sheets it rests on.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pictor/psd/engine_data.h"

namespace Psd {

// "FontCaps"
enum FontCaps : std::int32_t { kCapsNormal = 0, kSmallCaps = 1, kAllCaps = 2 };

// "FontBaseline"
enum FontBaseline : std::int32_t { kBaselineNormal = 0, kSuperscript = 1, kSubscript = 2 };

// The paragraph's "Justification".
enum Justification : std::int32_t {
  kJustifyLeft = 0,
  kJustifyRight = 1,
  kJustifyCentre = 2,
  kJustifyFullLastLeft = 3,
  kJustifyFullLastRight = 4,
  kJustifyFullLastCentre = 5,
  kJustifyFullAll = 6,
};

// The layer's "AntA" setting.
enum class AntiAlias { kNone, kSharp, kCrisp, kStrong, kSmooth };

// A style run's character style. Sizes, leading and shifts are in document
// pixels, tracking and kerning in thousandths of an em.
struct TextStyle {
  std::int32_t runLength = 0;
  std::int32_t justification = 0;  // of the first paragraph run
  std::string fontName = "Arial";
  double fontSize = 10.0;
  std::int32_t fontStyle = 0;            // bit 0 "-Italic", bit 1 "-Bold" in the font name
  std::uint32_t fillColor = 0xFF000000;  // ARGB
  std::uint32_t strokeColor = 0xFF000000;
  double outlineWidth = 0.0;
  bool autoLeading = true;
  double leading = 0.0;
  bool autoKerning = false;
  std::int32_t kerning = 0;
  std::int32_t tracking = 0;
  std::int32_t underline = 0;  // "YUnderline" (vertical text)
  bool strikethrough = false;
  bool fillFirst = false;
  bool strokeFlag = false;
  bool fillFlag = true;  // a style that says nothing of its fill is filled
  double verticalScale = 1.0;
  double horizontalScale = 1.0;
  std::int32_t fontCaps = kCapsNormal;
  std::int32_t fontBaseline = kBaselineNormal;
  double baselineShift = 0.0;  // upwards
  bool fauxBold = false;
  bool fauxItalic = false;
  bool underlined = false;  // "Underline"
  bool ligatures = true;
};

// A paragraph run's paragraph style.
struct ParagraphStyle {
  std::int32_t runLength = 0;
  std::int32_t justification = kJustifyLeft;
  double firstLineIndent = 0.0;
  double startIndent = 0.0;
  double endIndent = 0.0;
  double spaceBefore = 0.0;
  double spaceAfter = 0.0;
  double autoLeading = 1.2;  // line step of automatic leading, in font sizes
  std::int32_t leadingType = 0;
  bool autoHyphenate = false;
  std::int32_t hyphenatedWordSize = 6;  // shortest word hyphenated
  std::int32_t preHyphen = 2;           // letters kept before a hyphen
  std::int32_t postHyphen = 2;          // and after it
};

// The sizes and positions the document gives small capitals, superscripts
// and subscripts, as shares of the font size.
struct TextMetricsShares {
  double smallCapSize = 0.7;
  double superscriptSize = 0.583;
  double superscriptPosition = 0.333;
  double subscriptSize = 0.583;
  double subscriptPosition = 0.333;
};

struct TextInfo {
  std::string text;                          // UTF-8, paragraph ends as line feeds, U+0003 for a line break
  double transform[6] = {0, 0, 0, 0, 0, 0};  // xx, xy, yx, yy, tx, ty
  double boxLeft = 0, boxTop = 0, boxRight = 0, boxBottom = 0;
  std::vector<TextStyle> styles;
  std::vector<ParagraphStyle> paragraphs;
  AntiAlias antiAlias = AntiAlias::kSmooth;
  TextMetricsShares shares;

  bool paragraph_text() const { return boxRight != 0 && boxBottom != 0; }
};

// UTF-16BE bytes to UTF-8; an odd last byte is ignored.
std::string utf16beToUtf8(const std::uint8_t* bytes, std::size_t length);

// The "AntA" enumeration value's setting.
AntiAlias anti_alias_of(const std::string& value);

// The box, the style runs and the paragraph runs of a type layer's engine
// data. A style key a run does not hold comes from its paragraph's default
// style sheet, then from the document's normal style sheet; a paragraph key
// from the normal paragraph sheet; else the defaults above. A required
// structure that is missing, or any key of another kind, throws
// boost::bad_get.
void read_text_engine(const EngineDataDict& root, TextInfo& info);

// The text of a "TySh" block: transform, text descriptor, engine data.
// A damaged block throws ReadError; missing required keys boost::bad_get.
std::unique_ptr<TextInfo> read_type_layer(const std::vector<std::uint8_t>& block);

}  // namespace Psd
