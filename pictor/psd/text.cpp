/*
 * Builds a TextInfo from a type layer's block. read_type_layer takes the transform, text and
 * anti-aliasing from the block and its descriptor, then hands the parsed engine tree to
 * read_text_engine. There the paragraph runs are read before the style runs, because a style run
 * falls back on the style sheet named by the paragraph it starts in. Fallback goes through
 * SheetChain, and a key found nowhere leaves the field's default. Sheets and chains hold bare
 * pointers into the tree, which must outlive them. A missing required entry or a value of the
 * wrong kind throws boost::bad_get.
 */
#include "pictor/psd/text.h"

#include "pictor/psd/descriptor.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace Psd {

namespace {

using Dict = EngineDataDict;
using Array = EngineDataArray;

// A number may be written with or without a decimal point.
double number(const EngineDataValue& v) {
  // The pointer form of boost::get gives null for another kind, while the reference form below
  // throws, so a string or boolean ends in boost::bad_get.
  if (const auto* i = boost::get<std::int32_t>(&v)) return *i;
  return boost::get<double>(v);
}

// Null in gives null out, so calls can be nested along a path and a missing step makes the whole
// path null. A step that is present but no dictionary still throws.
const Dict* optional_dict(const Dict* d, const char* name) { return d ? engine_optional<Dict>(*d, name) : nullptr; }

// The first element of an optional array that holds a dictionary.
const Dict* first_dict(const Dict* d, const char* name) {
  const Array* a = d ? engine_optional<Array>(*d, name) : nullptr;
  return a && !a->empty() ? &boost::get<Dict>(a->front()) : nullptr;
}

// Element `index` of an optional array of dictionaries, or null.
const Dict* dict_at(const Dict& d, const char* name, const std::int32_t* index) {
  const Array* a = engine_optional<Array>(d, name);
  // A missing, negative or too large index means "no such sheet" and not damage, so callers can
  // pass the result of engine_optional directly. An element of another kind still throws below.
  if (!a || !index || *index < 0 || static_cast<std::size_t>(*index) >= a->size()) return nullptr;
  return &boost::get<Dict>((*a)[static_cast<std::size_t>(*index)]);
}

// Follows Rendered, Shapes, the first of Children, Cookie, Photoshop to BoxBounds. If a step is
// missing or there are fewer than four numbers, the box fields keep their defaults.
void read_box(const Dict& engine, TextInfo& info) {
  const Dict* child = first_dict(optional_dict(optional_dict(&engine, "Rendered"), "Shapes"), "Children");
  const Dict* photoshop = optional_dict(optional_dict(child, "Cookie"), "Photoshop");
  const Array* box = photoshop ? engine_optional<Array>(*photoshop, "BoxBounds") : nullptr;
  if (!box || box->size() < 4) return;
  info.boxLeft = number((*box)[0]);
  info.boxTop = number((*box)[1]);
  info.boxRight = number((*box)[2]);
  info.boxBottom = number((*box)[3]);
}

// The run lengths of a run list ("RunLengthArray"), none when absent.
std::vector<std::int32_t> run_lengths(const Dict& runs) {
  std::vector<std::int32_t> out;
  if (const Array* lengths = engine_optional<Array>(runs, "RunLengthArray")) {
    // Lengths must be integers: a length written as 5.0 is parsed as a real and throws here,
    // unlike values read through number().
    for (const EngineDataValue& v : *lengths) out.push_back(boost::get<std::int32_t>(v));
  }
  return out;
}

// Dictionaries looked in for a key, the most particular first: a run's own
// keys, then the sheets it rests on.
class SheetChain {
 public:
  // The order of the calls is the order of precedence. Null is ignored, so an optional sheet can
  // be added without a test.
  void add(const Dict* d) {
    if (d) dicts_.push_back(d);
  }
  const EngineDataValue* find(const char* key) const {
    // The first dictionary that has the key decides, even when its value is of the wrong kind:
    // take() then throws and does not try the next sheet.
    for (const Dict* d : dicts_) {
      if (const EngineDataValue* v = engine_find(*d, key)) return v;
    }
    return nullptr;
  }
  const std::vector<const Dict*>& dicts() const { return dicts_; }

  // Overload resolution prefers this form for double fields, so both 12 and 12.0 fill them. Fields
  // of other types use the template below, which accepts exactly kind T.
  void take(const char* key, double& field) const {
    if (const EngineDataValue* v = find(key)) field = number(*v);
  }
  template <class T>
  void take(const char* key, T& field) const {
    if (const EngineDataValue* v = find(key)) field = boost::get<T>(*v);
  }

 private:
  std::vector<const Dict*> dicts_;
};

// The first value ends in the top byte and fractions are cut off, not rounded: 1, 0.5, 0, 0 become
// 255, 127, 0, 0 and so 0xFF7F0000. Values outside 0 to 1 are clamped, and those after the fourth
// are ignored.
std::uint32_t colour(const Dict& c) {
  const Array& values = engine_required<Array>(c, "Values");
  if (values.size() < 4) throw boost::bad_get();
  std::uint32_t argb = 0;
  for (int i = 0; i < 4; ++i) {
    const double part = std::clamp(number(values[static_cast<std::size_t>(i)]) * 255.0, 0.0, 255.0);
    argb = argb << 8 | static_cast<std::uint32_t>(part);
  }
  return argb;
}

void take_colour(const SheetChain& chain, const char* key, std::uint32_t& field) {
  if (const EngineDataValue* v = chain.find(key)) field = colour(boost::get<Dict>(*v));
}

// The font: the first "Font" of the chain that names an element of the font
// set; a font without a name is Arial.
void take_font(const SheetChain& chain, const Array& fonts, TextStyle& s) {
  // Walks the dictionaries itself because find() would stop at the first "Font", even one whose
  // index is outside the font set; here such an index passes the choice on to the next sheet. If
  // none fits, fontName keeps its default.
  for (const Dict* d : chain.dicts()) {
    const auto* font = engine_optional<std::int32_t>(*d, "Font");
    if (!font || *font < 0 || static_cast<std::size_t>(*font) >= fonts.size()) continue;
    s.fontName = engine_required<std::string>(boost::get<Dict>(fonts[static_cast<std::size_t>(*font)]), "Name");
    if (s.fontName.empty()) s.fontName = "Arial";
    return;
  }
}

TextStyle read_style(const SheetChain& chain, const Array& fonts) {
  TextStyle s;
  take_font(chain, fonts, s);
  // Needs the name set by take_font, so it must come after it. "Arial-Bold" sets bit 2 here;
  // FauxBold and FauxItalic go to fields of their own and do not touch these bits.
  if (s.fontName.find("-Italic") != std::string::npos) s.fontStyle |= 1;
  if (s.fontName.find("-Bold") != std::string::npos) s.fontStyle |= 2;
  if (const EngineDataValue* size = chain.find("FontSize")) {
    // The size is narrowed to float precision and widened again, so 12.1 is stored as about
    // 12.10000038. Comparing it with a double literal can therefore fail.
    s.fontSize = static_cast<double>(static_cast<float>(number(*size)));
  }
  chain.take("Leading", s.leading);
  chain.take("OutlineWidth", s.outlineWidth);
  chain.take("VerticalScale", s.verticalScale);
  chain.take("HorizontalScale", s.horizontalScale);
  chain.take("BaselineShift", s.baselineShift);
  chain.take("AutoKerning", s.autoKerning);
  chain.take("AutoLeading", s.autoLeading);
  chain.take("Strikethrough", s.strikethrough);
  chain.take("Underline", s.underlined);
  chain.take("FillFlag", s.fillFlag);
  chain.take("StrokeFlag", s.strokeFlag);
  chain.take("FillFirst", s.fillFirst);
  chain.take("FauxBold", s.fauxBold);
  chain.take("FauxItalic", s.fauxItalic);
  chain.take("Ligatures", s.ligatures);
  chain.take("Kerning", s.kerning);
  chain.take("Tracking", s.tracking);
  chain.take("YUnderline", s.underline);
  chain.take("FontCaps", s.fontCaps);
  chain.take("FontBaseline", s.fontBaseline);
  take_colour(chain, "FillColor", s.fillColor);
  take_colour(chain, "StrokeColor", s.strokeColor);
  return s;
}

ParagraphStyle read_paragraph(const SheetChain& chain) {
  ParagraphStyle p;
  chain.take("Justification", p.justification);
  chain.take("FirstLineIndent", p.firstLineIndent);
  chain.take("StartIndent", p.startIndent);
  chain.take("EndIndent", p.endIndent);
  chain.take("SpaceBefore", p.spaceBefore);
  chain.take("SpaceAfter", p.spaceAfter);
  chain.take("AutoLeading", p.autoLeading);
  chain.take("LeadingType", p.leadingType);
  chain.take("AutoHyphenate", p.autoHyphenate);
  chain.take("HyphenatedWordSize", p.hyphenatedWordSize);
  chain.take("PreHyphen", p.preHyphen);
  chain.take("PostHyphen", p.postHyphen);
  return p;
}

// The document's sheets: its style sheets and paragraph sheets, and which
// of them are the normal ones.
struct Sheets {
  const Dict* resources = nullptr;
  const Dict* normalStyle = nullptr;      // StyleSheetData
  const Dict* normalParagraph = nullptr;  // Properties

  const Dict* style_sheet(const std::int32_t* index) const {
    return optional_dict(dict_at(*resources, "StyleSheetSet", index), "StyleSheetData");
  }
};

Sheets sheets_of(const Dict& resources) {
  Sheets s;
  // Must be set before style_sheet() is called below, which dereferences it.
  s.resources = &resources;
  s.normalStyle = s.style_sheet(engine_optional<std::int32_t>(resources, "TheNormalStyleSheet"));
  s.normalParagraph = optional_dict(dict_at(resources, "ParagraphSheetSet",
                                            engine_optional<std::int32_t>(resources, "TheNormalParagraphSheet")),
                                    "Properties");
  return s;
}

void read_shares(const Dict& resources, TextMetricsShares& shares) {
  // A chain of one dictionary, used for take(): a missing key keeps its default and integers are
  // accepted for doubles.
  SheetChain chain;
  chain.add(&resources);
  chain.take("SmallCapSize", shares.smallCapSize);
  chain.take("SuperscriptSize", shares.superscriptSize);
  chain.take("SuperscriptPosition", shares.superscriptPosition);
  chain.take("SubscriptSize", shares.subscriptSize);
  chain.take("SubscriptPosition", shares.subscriptPosition);
}

// A paragraph run as read, with the style sheet it names for its characters.
struct ParagraphRead {
  ParagraphStyle style;
  const Dict* defaultStyle = nullptr;
};

std::vector<ParagraphRead> read_paragraphs(const Dict& engine, const Sheets& sheets) {
  const Dict& paragraphRun = engine_required<Dict>(engine, "ParagraphRun");
  const Array& runs = engine_required<Array>(paragraphRun, "RunArray");
  // Later code relies on at least one paragraph: paragraph_at() returns size() - 1, which would
  // wrap around for an empty list, and read_text_engine calls front().
  if (runs.empty()) throw boost::bad_get();
  const std::vector<std::int32_t> lengths = run_lengths(paragraphRun);
  std::vector<ParagraphRead> out;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Dict* sheet = engine_optional<Dict>(boost::get<Dict>(runs[i]), "ParagraphSheet");
    SheetChain chain;
    chain.add(optional_dict(sheet, "Properties"));
    chain.add(sheets.normalParagraph);
    ParagraphRead p;
    p.style = read_paragraph(chain);
    // A run without a stored length counts as 0 characters, so it does not shift the runs after
    // it.
    p.style.runLength = i < lengths.size() ? lengths[i] : 0;
    if (sheet) p.defaultStyle = sheets.style_sheet(engine_optional<std::int32_t>(*sheet, "DefaultStyleSheet"));
    out.push_back(p);
  }
  return out;
}

// The paragraph run that holds character `at` (the last one past the end).
std::size_t paragraph_at(const std::vector<ParagraphRead>& paragraphs, std::int64_t at) {
  // end is the position just past run i. With lengths 5 and 3, character 4 is in run 0, character
  // 5 in run 1, and 8 or more falls to run 1 as the last.
  std::int64_t end = 0;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    end += paragraphs[i].style.runLength;
    if (at < end) return i;
  }
  return paragraphs.size() - 1;
}

}  // namespace

std::string utf16beToUtf8(const std::uint8_t* bytes, std::size_t length) {
  // An odd last byte is dropped by the division. The units are collected first so that QString can
  // join surrogate pairs: D83D DE00 becomes one four-byte UTF-8 sequence, not two.
  std::u16string units(length / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
  return QString::fromUtf16(units.data(), static_cast<int>(units.size())).toUtf8().toStdString();
}

AntiAlias anti_alias_of(const std::string& value) {
  if (value == "Anno" || value == "AnNo" || value == "antiAliasNone") return AntiAlias::kNone;
  if (value == "AnSh" || value == "antiAliasSharp") return AntiAlias::kSharp;
  if (value == "AnCr" || value == "antiAliasCrisp") return AntiAlias::kCrisp;
  if (value == "AnSt" || value == "antiAliasStrong") return AntiAlias::kStrong;
  // An unknown value is no error; it is treated as smooth.
  return AntiAlias::kSmooth;
}

void read_text_engine(const EngineDataDict& root, TextInfo& info) {
  const Dict* resources = engine_optional<Dict>(root, "ResourceDict");
  // "DocumentResources" is looked up only when "ResourceDict" is missing, and then it is required.
  if (!resources) resources = &engine_required<Dict>(root, "DocumentResources");
  const Array& fonts = engine_required<Array>(*resources, "FontSet");
  const Sheets sheets = sheets_of(*resources);
  read_shares(*resources, info.shares);
  const Dict& engine = engine_required<Dict>(root, "EngineDict");
  read_box(engine, info);
  const std::vector<ParagraphRead> paragraphs = read_paragraphs(engine, sheets);
  for (const ParagraphRead& p : paragraphs) info.paragraphs.push_back(p.style);
  const Dict& styleRun = engine_required<Dict>(engine, "StyleRun");
  const std::vector<std::int32_t> lengths = run_lengths(styleRun);
  const Array& runs = engine_required<Array>(styleRun, "RunArray");
  // Position of the current style run's first character, the sum of the run lengths before it. It
  // is compared with the paragraph lengths, so both lists must count in the same unit.
  std::int64_t start = 0;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Dict& sheet = engine_required<Dict>(boost::get<Dict>(runs[i]), "StyleSheet");
    SheetChain chain;
    chain.add(&engine_required<Dict>(sheet, "StyleSheetData"));
    // Only the run's first character picks the paragraph. With paragraphs of 5 and 3 characters
    // and style runs of 4 and 4, the second run starts at 4 and uses paragraph 0, though it
    // reaches into paragraph 1.
    chain.add(paragraphs[paragraph_at(paragraphs, start)].defaultStyle);
    chain.add(sheets.normalStyle);
    TextStyle style = read_style(chain, fonts);
    style.runLength = i < lengths.size() ? lengths[i] : 0;
    // Every style gets the first paragraph's justification, whichever paragraph it lies in; the
    // paragraphs' own values are in info.paragraphs.
    style.justification = paragraphs.front().style.justification;
    start += style.runLength;
    info.styles.push_back(std::move(style));
  }
}

}  // namespace Psd

namespace Psd {

std::unique_ptr<TextInfo> read_type_layer(const std::vector<std::uint8_t>& block) {
  auto info = std::make_unique<TextInfo>();
  Reader r(block);
  r.skip(2);  // version
  // Reads one big-endian double per element, so the size of the transform array fixes how many
  // bytes are consumed before the versions.
  for (double& v : info->transform) v = r.f64();
  r.skip(2 + 4);  // text version, descriptor version
  // The descriptor is read from its name on, whatever the name's length.
  const DescObject descriptor(r);
  const DescText* text = descriptor.text("Txt");
  const DescData* engine = descriptor.data("EngineData");
  if (!text || !engine) throw boost::bad_get();
  // The string holds raw UTF-16BE bytes, two per unit. Strings in the engine tree keep just the
  // low byte of each unit, so they could not supply the full text.
  info->text = utf16beToUtf8(reinterpret_cast<const std::uint8_t*>(text->text.data()), text->text.size());
  if (const DescEnum* antiAlias = descriptor.enumerated("AntA")) info->antiAlias = anti_alias_of(antiAlias->value);
  read_text_engine(engine->engineData, *info);
  return info;
}

}  // namespace Psd
