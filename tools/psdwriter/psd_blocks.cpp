/*
 * Turns plain structs into the bytes of three PSD structures: the animation resource, a layer's
 * per-frame states and a type layer. The functions first shape their input as a tree of descriptor
 * or engine values, have it serialised, and then wrap the result in signatures, versions and
 * lengths with a ByteWriter. An optional field that is not set leaves its key out altogether. No
 * state is kept between calls.
 */
#include "tools/psdwriter/psd_blocks.h"

namespace psdwriter {

namespace {

// Keeps the order of the values and writes whole numbers as reals too, so a 0 in a box or colour
// has the same type as its neighbours.
EngineValue reals(const std::vector<double>& values) {
  std::vector<EngineValue> out;
  for (double v : values) out.push_back(EngineValue::real(v));
  return EngineValue::array(out);
}

// Keys whose optional is unset are left out. The extra keys follow unchecked, so a key that is
// both set as a field and given in `extra` is listed twice.
EngineValue style_run(const StyleRun& run) {
  EngineMembers data;
  if (run.font) data.push_back({"Font", EngineValue::integer(*run.font)});
  if (run.fontSize) data.push_back({"FontSize", EngineValue::real(*run.fontSize)});
  if (run.fill) data.push_back({"FillColor", EngineValue::dict({{"Values", reals(*run.fill)}})});
  data.insert(data.end(), run.extra.begin(), run.extra.end());
  return EngineValue::dict({{"StyleSheet", EngineValue::dict({{"StyleSheetData", EngineValue::dict(data)}})}});
}

// One paragraph run of the layer's paragraphs, or the single paragraph of
// its justification.
std::vector<EngineValue> paragraph_runs(const TypeLayer& layout, std::vector<EngineValue>& lengths) {
  std::vector<EngineValue> runs;
  // `lengths` stays empty on this path, which makes the caller leave out the paragraphs'
  // "RunLengthArray".
  if (layout.paragraphs.empty()) {
    runs.push_back(EngineValue::dict(
        {{"ParagraphSheet",
          EngineValue::dict(
              {{"Properties", EngineValue::dict({{"Justification", EngineValue::integer(layout.justification)}})}})}}));
    return runs;
  }
  // The layer's `justification` is not used here: with explicit paragraphs it has to be among each
  // run's properties.
  for (const ParagraphRun& p : layout.paragraphs) {
    EngineMembers sheet;
    if (p.defaultStyleSheet) sheet.push_back({"DefaultStyleSheet", EngineValue::integer(*p.defaultStyleSheet)});
    sheet.push_back({"Properties", EngineValue::dict(p.properties)});
    runs.push_back(
        EngineValue::dict({{"ParagraphSheet", EngineValue::dict(sheet)}, {"Adjustments", EngineValue::dict({})}}));
    // One length is added for each run, so the two arrays stay parallel.
    lengths.push_back(EngineValue::integer(p.length));
  }
  return runs;
}

// The normal sheets are single-element sets, and the "TheNormal..." keys hold index 0 into them.
// Set and index depend on the same optional, so an index is not written without its set.
EngineValue resource_dict(const TypeLayer& layout) {
  std::vector<EngineValue> fonts;
  for (const auto& name : layout.fonts) {
    fonts.push_back(EngineValue::dict({{"Name", EngineValue::string(name)}, {"Script", EngineValue::integer(0)}}));
  }
  EngineMembers members;
  if (layout.normalParagraphSheet) {
    members.push_back(
        {"ParagraphSheetSet",
         EngineValue::array({EngineValue::dict({{"Name", EngineValue::string(u"Normal RGB")},
                                                {"DefaultStyleSheet", EngineValue::integer(0)},
                                                {"Properties", EngineValue::dict(*layout.normalParagraphSheet)}})})});
  }
  if (layout.normalStyleSheet) {
    members.push_back(
        {"StyleSheetSet",
         EngineValue::array({EngineValue::dict({{"Name", EngineValue::string(u"Normal RGB")},
                                                {"StyleSheetData", EngineValue::dict(*layout.normalStyleSheet)}})})});
  }
  // Written even when there are no fonts. The "Font" number of a style run counts into this list,
  // so its order matters.
  members.push_back({"FontSet", EngineValue::array(fonts)});
  if (layout.normalStyleSheet) members.push_back({"TheNormalStyleSheet", EngineValue::integer(0)});
  if (layout.normalParagraphSheet) members.push_back({"TheNormalParagraphSheet", EngineValue::integer(0)});
  return EngineValue::dict(members);
}

}  // namespace

// A new StyleRun has font 0 and size 24; both are cleared so that style_run() writes nothing but
// `keys`.
StyleRun style_run_of(EngineMembers keys) {
  StyleRun run;
  run.font.reset();
  run.fontSize.reset();
  run.extra = std::move(keys);
  return run;
}

EngineValue engine_colour(double alpha, double red, double green, double blue) {
  return EngineValue::dict({{"Type", EngineValue::integer(1)}, {"Values", reals({alpha, red, green, blue})}});
}

// Two nested lengths, neither counting its own field. With a four-character marker and 100
// descriptor bytes, the inner one is 4 + 100 = 104 and the outer one 4 + 4 + 4 + 104 = 116.
Bytes animation_resource_data(const Bytes& descriptorBytes, const char* marker16) {
  ByteWriter w;
  w.text("mani");
  w.text("IRFR");
  const std::size_t outer = w.begin_length32();
  w.text("8BIM");
  w.text(marker16);
  const std::size_t inner = w.begin_length32();
  w.u32(16);  // descriptor version
  w.bytes(descriptorBytes);
  w.end_length32(inner);
  w.end_length32(outer);
  return w.take();
}

// The entries keep the order of `frames`, and a frame without a delay has no "FrDl". "FSts" is
// written as an empty list.
Resource animation_resource(const std::vector<FrameEntry>& frames, std::uint16_t id) {
  std::vector<DescValue> list;
  for (const FrameEntry& f : frames) {
    std::vector<DescMember> members = {{"FrID", desc_long(f.id)}};
    if (f.delay) members.push_back({"FrDl", desc_long(*f.delay)});
    list.push_back(desc_object("null", members));
  }
  const Bytes desc = descriptor("null", {{"FrIn", desc_list(list)}, {"FSts", desc_list({})}});
  return {id, "", animation_resource_data(desc)};
}

// Each state becomes one object of "LaSt", in order, even when none of its fields is set.
InfoBlock frame_state_block(const std::vector<LayerState>& states, const std::vector<std::string>& decoyKeys) {
  std::vector<DescValue> list;
  for (const LayerState& s : states) {
    std::vector<DescMember> members;
    if (s.enabled) members.push_back({"enab", desc_bool(*s.enabled)});
    // These test whether a value is present, not whether it is zero: dx = 0 still writes "Hrzn" 0,
    // while an unset dy leaves "Vrtc" out.
    if (s.dx || s.dy) {
      std::vector<DescMember> offset;
      if (s.dx) offset.push_back({"Hrzn", desc_long(*s.dx)});
      if (s.dy) offset.push_back({"Vrtc", desc_long(*s.dy)});
      members.push_back({"Ofst", desc_object("Ofst", offset)});
    }
    if (s.opacityPercent) {
      members.push_back(
          {"blendOptions", desc_object("blendOptions", {{"Opct", desc_unit("#Prc", *s.opacityPercent)}})});
    }
    // A state without frames normally has no "FrLs"; `emptyFrameList` asks for the key with no ids
    // in it.
    if (!s.frames.empty() || s.emptyFrameList) {
      std::vector<DescValue> ids;
      for (std::int32_t id : s.frames) ids.push_back(desc_long(id));
      members.push_back({"FrLs", desc_list(ids)});
    }
    list.push_back(desc_object("null", members));
  }
  // Built in a writer of its own because the item's length comes before its data.
  ByteWriter mlst;
  mlst.u32(16);
  mlst.bytes(descriptor("null", {{"LaID", desc_long(7)}, {"LaSt", desc_list(list)}}));

  ByteWriter w;
  // The count includes "mlst" itself: the default single decoy gives 2.
  w.u32(static_cast<std::uint32_t>(decoyKeys.size() + 1));
  auto item = [&](const std::string& key, const Bytes& data) {
    w.text("8BIM");
    w.text(key);
    w.u32(0);  // copy-on-sheet flag and padding
    w.u32(static_cast<std::uint32_t>(data.size()));
    w.bytes(data);
  };
  // The decoys come first, so a reader has to step over them by their lengths to reach "mlst".
  // Their six data bytes get no padding.
  for (const std::string& key : decoyKeys) item(key, Bytes{0, 0, 0, 16, 1, 2});
  item("mlst", mlst.take());
  return {"shmd", w.take()};
}

// Style lengths are written as the caller gives them, so keeping them in step with `runs` and the
// text is up to the caller.
std::string type_engine_text(const TypeLayer& layout) {
  std::vector<EngineValue> runs;
  for (const StyleRun& run : layout.runs) runs.push_back(style_run(run));
  EngineMembers styleRunMembers;
  if (!layout.runLengths.empty()) {
    std::vector<EngineValue> lengths;
    for (std::int32_t n : layout.runLengths) lengths.push_back(EngineValue::integer(n));
    styleRunMembers.push_back({"RunLengthArray", EngineValue::array(lengths)});
  }
  styleRunMembers.push_back({"RunArray", EngineValue::array(runs)});
  std::vector<EngineValue> paragraphLengths;
  // Must run before `paragraphLengths` is tested below, since this call fills it.
  const std::vector<EngineValue> paragraphs = paragraph_runs(layout, paragraphLengths);
  EngineMembers paragraphMembers;
  if (!paragraphLengths.empty()) paragraphMembers.push_back({"RunLengthArray", EngineValue::array(paragraphLengths)});
  paragraphMembers.push_back({"RunArray", EngineValue::array(paragraphs)});
  EngineMembers engine = {
      {"ParagraphRun", EngineValue::dict(paragraphMembers)},
      {"StyleRun", EngineValue::dict(styleRunMembers)},
  };
  // Photoshop's point text is shape 0 with a base point, paragraph text
  // shape 1 with its box.
  EngineMembers photoshop = {{"ShapeType", EngineValue::integer(layout.box ? 1 : 0)}};
  // The shape type stands both here and in the enclosing child; both are taken from `box` so that
  // they agree.
  if (layout.box) {
    photoshop.push_back({"BoxBounds", reals(*layout.box)});
  } else {
    photoshop.push_back({"PointBase", reals({0, 0})});
  }
  const EngineValue child =
      EngineValue::dict({{"ShapeType", EngineValue::integer(layout.box ? 1 : 0)},
                         {"Cookie", EngineValue::dict({{"Photoshop", EngineValue::dict(photoshop)}})}});
  engine.push_back(
      {"Rendered", EngineValue::dict({{"Shapes", EngineValue::dict({{"Children", EngineValue::array({child})}})}})});
  // The choice changes only the name of the key; the dictionary under it is the same.
  return engine_data_text({{"EngineDict", EngineValue::dict(engine)},
                           {layout.documentResources ? "DocumentResources" : "ResourceDict", resource_dict(layout)}});
}

InfoBlock type_layer_block(const TypeLayer& layout) { return type_layer_block(layout, type_engine_text(layout)); }

// Takes the engine text separately, so a caller can pair a layout with text that
// type_engine_text() did not make. From `layout` it uses only the transform, the text and the
// anti-alias value.
InfoBlock type_layer_block(const TypeLayer& layout, const std::string& engineText) {
  ByteWriter w;
  w.u16(1);
  for (double v : layout.transform) w.f64(v);
  w.u16(50);
  w.u32(16);
  std::vector<DescMember> items = {{"Txt ", desc_text(layout.text)},
                                   {"textGridding", desc_enum("textGridding", "None")},
                                   {"Ornt", desc_enum("Ornt", "Hrzn")}};
  // The member's key is "AntA" but its enum type is "Annt"; only the value comes from the caller.
  if (layout.antiAlias) items.push_back({"AntA", desc_enum("Annt", *layout.antiAlias)});
  items.push_back({"TextIndex", desc_long(0)});
  items.push_back({"EngineData", desc_data(engineText)});
  w.bytes(descriptor("TxLr", items));
  w.u16(1);  // warp version
  w.u32(16);
  w.bytes(descriptor("warp", {{"warpStyle", desc_enum("warpStyle", "warpNone")}}));
  for (int i = 0; i < 4; ++i) w.u32(0);  // text bounds
  return {"TySh", w.take()};
}

}  // namespace psdwriter
