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
  if (const auto* i = boost::get<std::int32_t>(&v)) return *i;
  return boost::get<double>(v);
}

const Dict* optional_dict(const Dict* d, const char* name) {
  return d ? engine_optional<Dict>(*d, name) : nullptr;
}

// The first element of an optional array that holds a dictionary.
const Dict* first_dict(const Dict* d, const char* name) {
  const Array* a = d ? engine_optional<Array>(*d, name) : nullptr;
  return a && !a->empty() ? &boost::get<Dict>(a->front()) : nullptr;
}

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

std::int32_t justification_of(const Dict& engine) {
  const Array& runs = engine_required<Array>(engine_required<Dict>(engine, "ParagraphRun"), "RunArray");
  if (runs.empty()) throw boost::bad_get();
  const Dict& sheet = engine_required<Dict>(boost::get<Dict>(runs.front()), "ParagraphSheet");
  return engine_required<std::int32_t>(engine_required<Dict>(sheet, "Properties"), "Justification");
}

std::uint32_t colour(const Dict& style, const char* name, std::uint32_t fallback) {
  const Dict* c = engine_optional<Dict>(style, name);
  if (!c) return fallback;
  const Array& values = engine_required<Array>(*c, "Values");
  if (values.size() < 4) throw boost::bad_get();
  std::uint32_t argb = 0;
  for (int i = 0; i < 4; ++i) {
    const double part = std::clamp(number(values[static_cast<std::size_t>(i)]) * 255.0, 0.0, 255.0);
    argb = argb << 8 | static_cast<std::uint32_t>(part);
  }
  return argb;
}

template <class T>
void optionalValue(const Dict& style, const char* name, T& field) {
  if (const T* v = engine_optional<T>(style, name)) field = *v;
}

void optional_number(const Dict& style, const char* name, double& field) {
  if (const EngineDataValue* v = engine_find(style, name)) field = number(*v);
}

// A style run without a font or a size keeps the defaults.
TextStyle read_style(const Dict& data, const Array& fonts) {
  TextStyle s;
  if (const auto* font = engine_optional<std::int32_t>(data, "Font")) {
    if (*font >= 0 && static_cast<std::size_t>(*font) < fonts.size()) {
      s.fontName = engine_required<std::string>(boost::get<Dict>(fonts[static_cast<std::size_t>(*font)]), "Name");
      if (s.fontName.empty()) s.fontName = "Arial";
    }
  }
  if (s.fontName.find("-Italic") != std::string::npos) s.fontStyle |= 1;
  if (s.fontName.find("-Bold") != std::string::npos) s.fontStyle |= 2;
  if (const EngineDataValue* size = engine_find(data, "FontSize")) {
    s.fontSize = static_cast<double>(static_cast<float>(number(*size)));
  }
  optional_number(data, "Leading", s.leading);
  optional_number(data, "OutlineWidth", s.outlineWidth);
  optional_number(data, "VerticalScale", s.verticalScale);
  optional_number(data, "HorizontalScale", s.horizontalScale);
  optionalValue(data, "AutoKerning", s.autoKerning);
  optionalValue(data, "AutoLeading", s.autoLeading);
  optionalValue(data, "Strikethrough", s.strikethrough);
  optionalValue(data, "FillFlag", s.fillFlag);
  optionalValue(data, "StrokeFlag", s.strokeFlag);
  optionalValue(data, "FillFirst", s.fillFirst);
  optionalValue(data, "Kerning", s.kerning);
  optionalValue(data, "Tracking", s.tracking);
  optionalValue(data, "YUnderline", s.underline);
  s.fillColor = colour(data, "FillColor", s.fillColor);
  s.strokeColor = colour(data, "StrokeColor", s.strokeColor);
  return s;
}

}  // namespace

std::string utf16beToUtf8(const std::uint8_t* bytes, std::size_t length) {
  std::u16string units(length / 2, u'\0');
  for (std::size_t i = 0; i < units.size(); ++i) {
    units[i] = static_cast<char16_t>(bytes[2 * i] << 8 | bytes[2 * i + 1]);
  }
  return QString::fromUtf16(units.data(), static_cast<int>(units.size())).toUtf8().toStdString();
}

void read_text_engine(const EngineDataDict& root, TextInfo& info) {
  const Dict* resources = engine_optional<Dict>(root, "ResourceDict");
  if (!resources) resources = &engine_required<Dict>(root, "DocumentResources");
  const Array& fonts = engine_required<Array>(*resources, "FontSet");
  const Dict& engine = engine_required<Dict>(root, "EngineDict");
  read_box(engine, info);
  const std::int32_t justification = justification_of(engine);
  const Dict& style_run = engine_required<Dict>(engine, "StyleRun");
  const Array* lengths = engine_optional<Array>(style_run, "RunLengthArray");
  const Array& runs = engine_required<Array>(style_run, "RunArray");
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const Dict& sheet = engine_required<Dict>(boost::get<Dict>(runs[i]), "StyleSheet");
    TextStyle style = read_style(engine_required<Dict>(sheet, "StyleSheetData"), fonts);
    style.runLength = lengths && i < lengths->size() ? boost::get<std::int32_t>((*lengths)[i]) : 0;
    style.justification = justification;
    info.styles.push_back(std::move(style));
  }
}

}  // namespace Psd

namespace Psd {

std::unique_ptr<TextInfo> read_type_layer(const std::vector<std::uint8_t>& block) {
  auto info = std::make_unique<TextInfo>();
  Reader r(block);
  r.skip(2);  // version
  for (double& v : info->transform) v = r.f64();
  r.skip(2 + 4);  // text version, descriptor version
  // The descriptor is read from its name on, whatever the name's length.
  const DescObject descriptor(r);
  const DescText* text = descriptor.text("Txt");
  const DescData* engine = descriptor.data("EngineData");
  if (!text || !engine) throw boost::bad_get();
  info->text = utf16beToUtf8(reinterpret_cast<const std::uint8_t*>(text->text.data()), text->text.size());
  read_text_engine(engine->engineData, *info);
  return info;
}

}  // namespace Psd
