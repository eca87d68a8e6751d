#include "tools/psdwriter/psd_blocks.h"

namespace psdwriter {

namespace {

EngineValue reals(const std::vector<double>& values) {
  std::vector<EngineValue> out;
  for (double v : values) out.push_back(EngineValue::real(v));
  return EngineValue::array(out);
}

EngineValue style_run(const StyleRun& run) {
  EngineMembers data;
  if (run.font) data.push_back({"Font", EngineValue::integer(*run.font)});
  if (run.fontSize) data.push_back({"FontSize", EngineValue::real(*run.fontSize)});
  if (run.fill) data.push_back({"FillColor", EngineValue::dict({{"Values", reals(*run.fill)}})});
  data.insert(data.end(), run.extra.begin(), run.extra.end());
  return EngineValue::dict({{"StyleSheet", EngineValue::dict({{"StyleSheetData", EngineValue::dict(data)}})}});
}

}  // namespace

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

InfoBlock frame_state_block(const std::vector<LayerState>& states, const std::vector<std::string>& decoyKeys) {
  std::vector<DescValue> list;
  for (const LayerState& s : states) {
    std::vector<DescMember> members;
    if (s.enabled) members.push_back({"enab", desc_bool(*s.enabled)});
    if (s.dx || s.dy) {
      std::vector<DescMember> offset;
      if (s.dx) offset.push_back({"Hrzn", desc_long(*s.dx)});
      if (s.dy) offset.push_back({"Vrtc", desc_long(*s.dy)});
      members.push_back({"Ofst", desc_object("Ofst", offset)});
    }
    if (s.opacityPercent) {
      members.push_back({"blendOptions", desc_object("blendOptions", {{"Opct", desc_unit("#Prc", *s.opacityPercent)}})});
    }
    if (!s.frames.empty() || s.emptyFrameList) {
      std::vector<DescValue> ids;
      for (std::int32_t id : s.frames) ids.push_back(desc_long(id));
      members.push_back({"FrLs", desc_list(ids)});
    }
    list.push_back(desc_object("null", members));
  }
  ByteWriter mlst;
  mlst.u32(16);
  mlst.bytes(descriptor("null", {{"LaID", desc_long(7)}, {"LaSt", desc_list(list)}}));

  ByteWriter w;
  w.u32(static_cast<std::uint32_t>(decoyKeys.size() + 1));
  auto item = [&](const std::string& key, const Bytes& data) {
    w.text("8BIM");
    w.text(key);
    w.u32(0);  // copy-on-sheet flag and padding
    w.u32(static_cast<std::uint32_t>(data.size()));
    w.bytes(data);
  };
  for (const std::string& key : decoyKeys) item(key, Bytes{0, 0, 0, 16, 1, 2});
  item("mlst", mlst.take());
  return {"shmd", w.take()};
}

std::string type_engine_text(const TypeLayer& layout) {
  std::vector<EngineValue> fonts;
  for (const auto& name : layout.fonts) {
    fonts.push_back(EngineValue::dict({{"Name", EngineValue::string(name)}, {"Script", EngineValue::integer(0)}}));
  }
  std::vector<EngineValue> runs;
  for (const StyleRun& run : layout.runs) runs.push_back(style_run(run));
  EngineMembers styleRunMembers;
  if (!layout.runLengths.empty()) {
    std::vector<EngineValue> lengths;
    for (std::int32_t n : layout.runLengths) lengths.push_back(EngineValue::integer(n));
    styleRunMembers.push_back({"RunLengthArray", EngineValue::array(lengths)});
  }
  styleRunMembers.push_back({"RunArray", EngineValue::array(runs)});
  const EngineValue paragraph = EngineValue::dict(
      {{"ParagraphSheet",
        EngineValue::dict({{"Properties", EngineValue::dict({{"Justification", EngineValue::integer(layout.justification)}})}})}});
  EngineMembers engine = {
      {"ParagraphRun", EngineValue::dict({{"RunArray", EngineValue::array({paragraph})}})},
      {"StyleRun", EngineValue::dict(styleRunMembers)},
  };
  if (layout.box) {
    const EngineValue child = EngineValue::dict(
        {{"Cookie", EngineValue::dict({{"Photoshop", EngineValue::dict({{"BoxBounds", reals(*layout.box)}})}})}});
    engine.push_back({"Rendered", EngineValue::dict({{"Shapes", EngineValue::dict({{"Children", EngineValue::array({child})}})}})});
  }
  const EngineValue resources = EngineValue::dict({{"FontSet", EngineValue::array(fonts)}});
  return engine_data_text({{"EngineDict", EngineValue::dict(engine)},
                         {layout.documentResources ? "DocumentResources" : "ResourceDict", resources}});
}

InfoBlock type_layer_block(const TypeLayer& layout) { return type_layer_block(layout, type_engine_text(layout)); }

InfoBlock type_layer_block(const TypeLayer& layout, const std::string& engineText) {
  ByteWriter w;
  w.u16(1);
  for (double v : layout.transform) w.f64(v);
  w.u16(50);
  w.u32(16);
  w.bytes(descriptor("TxLr", {{"Txt ", desc_text(layout.text)},
                              {"textGridding", desc_enum("textGridding", "None")},
                              {"Ornt", desc_enum("Ornt", "Hrzn")},
                              {"TextIndex", desc_long(0)},
                              {"EngineData", desc_data(engineText)}}));
  w.u16(1);  // warp version
  w.u32(16);
  w.bytes(descriptor("warp", {{"warpStyle", desc_enum("warpStyle", "warpNone")}}));
  for (int i = 0; i < 4; ++i) w.u32(0);  // text bounds
  return {"TySh", w.take()};
}

}  // namespace psdwriter
