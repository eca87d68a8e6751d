#include "tools/psdwriter/example_template.h"

#include <cstddef>
#include <vector>

#include "tools/psdwriter/psd_blocks.h"

namespace psdwriter {

Document example_lower_third() {
  Document doc;
  doc.width = 320;
  doc.height = 120;
  doc.resources = {animation_resource({{1, 10}, {2, 10}, {3, 100}})};
  doc.layers.push_back(solid_layer("background", 0, 60, 320, 60, 20, 40, 120, 200));
  Layer bar = solid_layer("bar", 10, 70, 120, 40, 230, 180, 30);
  std::vector<LayerState> states(3);
  for (int f = 0; f < 3; ++f) {
    states[static_cast<std::size_t>(f)].frames = {f + 1};
    states[static_cast<std::size_t>(f)].dx = 80 * f;
    states[static_cast<std::size_t>(f)].opacityPercent = 40 + 30 * f;
  }
  bar.blocks.push_back(frame_state_block(states));
  doc.layers.push_back(bar);
  Layer badge = solid_layer("badge {BADGE=new}", 280, 10, 30, 30, 200, 30, 30);
  badge.flags = 2;  // hidden unless the rule shows it
  doc.layers.push_back(badge);
  // The title line above the panel, filled from the field TITLE, in the
  // bar's colour; its stored pixels are transparent.
  Layer title = solid_layer("title", 10, 18, 260, 38, 0, 0, 0, 0);
  TypeLayer type;
  type.text = u"{TITLE}";
  type.transform[4] = 10;
  type.transform[5] = 18;
  type.box = std::vector<double>{0, 0, 260, 38};
  StyleRun run;
  run.fontSize = 26;
  run.fill = std::vector<double>{1, 230 / 255.0, 180 / 255.0, 30 / 255.0};
  type.runs = {run};
  title.blocks.push_back(type_layer_block(type));
  doc.layers.push_back(title);
  return doc;
}

}  // namespace psdwriter
