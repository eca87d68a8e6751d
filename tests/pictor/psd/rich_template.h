/*
 * Builds the bytes of one 6 by 4 document that mixes resources, raw and ZIP channels, masks, frame
 * states, a text layer, a group and global blocks. Each layer is made and altered as a local
 * value, then copied into the layout's list, so changes to a layer must come before that
 * assignment.
 */
#pragma once
// A small template that holds every structure the reader knows.

#include "tests/pictor/psd/psd_fixtures.h"
#include "tools/psdwriter/psd_blocks.h"

namespace psdtest {

inline Bytes rich_template() {
  using psdwriter::Channel;
  psdwriter::Document layout = canvas(6, 4);
  layout.resources = {{1005, "res", Bytes(5, 1)}, psdwriter::animation_resource({{1, 10}, {2, 20}})};
  psdwriter::Layer raw = psdwriter::solid_layer("raw", 0, 0, 3, 2, 1, 2, 3, 200);
  for (auto& ch : raw.channels) ch.compression = 0;
  psdwriter::add_vector_and_pixel_mask(raw, {0, 0, 1, 2}, {0, 1, 2, 3}, 9);
  psdwriter::Layer packed = psdwriter::solid_layer("packed", 1, 1, 4, 2, 9, 8, 7);
  psdwriter::Layer zip = psdwriter::solid_layer("zip", 2, 0, 3, 3, 4, 5, 6);
  // Alternates the two ZIP forms within one layer: even channels use prediction (3), odd ones
  // plain ZIP (2).
  for (std::size_t i = 0; i < zip.channels.size(); ++i) zip.channels[i].compression = i % 2 ? 2 : 3;
  psdwriter::ByteWriter mask;
  // The rectangle 0 0 2 2 covers 2 by 2 pixels, which is why the mask channel below has 4 samples.
  // With the 4 zero bytes the mask data is 20 bytes long.
  for (std::int32_t v : {0, 0, 2, 2}) mask.i32(v);
  mask.zeros(4);
  zip.maskData = mask.take();
  Channel m;
  m.id = -2;
  m.compression = 1;
  m.samples = Bytes{1, 2, 3, 4};
  zip.channels.push_back(m);
  psdwriter::LayerState moved;
  // Frame 2 is one of the ids in the animation resource above; an id missing there would leave
  // this state without a frame.
  moved.frames = {2};
  moved.dx = 3;
  moved.enabled = false;
  moved.opacityPercent = 40;
  packed.blocks.push_back(psdwriter::frame_state_block({psdwriter::LayerState{}, moved}));
  psdwriter::TypeLayer type;
  type.text = u"Hi {name}";
  type.box = std::vector<double>{0, 0, 40, 10};
  psdwriter::StyleRun run;
  run.fill = std::vector<double>{1, 0.5, 0.25, 0};
  type.runs = {run, psdwriter::StyleRun{}};
  // The run lengths must add up to the text: "Hi {name}" has 9 characters, 3 + 6.
  type.runLengths = {3, 6};
  psdwriter::Layer text = psdwriter::solid_layer("text", 0, 0, 2, 1, 0, 0, 0);
  text.blocks.push_back(psdwriter::type_layer_block(type));
  layout.layers = {raw, psdwriter::bounding_divider(), packed, zip, psdwriter::group_folder("G"), text};
  layout.globalBlocks.push_back({"Lr16", psdwriter::write_layer_list({named("deep")}, 1, 8)});
  layout.globalBlocks.push_back({"Patt", Bytes(3, 0)});
  return psdwriter::write_psd(layout);
}

}  // namespace psdtest
