#include "tools/psdwriter/example_template.h"

#include <cstddef>
#include <vector>

#include "tools/psdwriter/psd_blocks.h"

namespace psdwriter {

Document exampleLowerThird() {
  Document doc;
  doc.width = 320;
  doc.height = 120;
  doc.resources = {animationResource({{1, 10}, {2, 10}, {3, 100}})};
  doc.layers.push_back(solidLayer("background", 0, 60, 320, 60, 20, 40, 120, 200));
  Layer bar = solidLayer("bar", 10, 70, 120, 40, 230, 180, 30);
  std::vector<LayerState> states(3);
  for (int f = 0; f < 3; ++f) {
    states[static_cast<std::size_t>(f)].frames = {f + 1};
    states[static_cast<std::size_t>(f)].dx = 80 * f;
    states[static_cast<std::size_t>(f)].opacityPercent = 40 + 30 * f;
  }
  bar.blocks.push_back(frameStateBlock(states));
  doc.layers.push_back(bar);
  Layer badge = solidLayer("badge {BADGE=new}", 280, 10, 30, 30, 200, 30, 30);
  badge.flags = 2;  // hidden unless the rule shows it
  doc.layers.push_back(badge);
  // The title line, filled from the field TITLE: white text in a box on
  // the panel; its stored pixels are transparent.
  Layer title = solidLayer("title", 140, 74, 170, 36, 0, 0, 0, 0);
  TypeLayer type;
  type.text = u"{TITLE}";
  type.transform[4] = 140;
  type.transform[5] = 74;
  type.box = std::vector<double>{0, 0, 170, 36};
  StyleRun run;
  run.fontSize = 22;
  run.fill = std::vector<double>{1, 1, 1, 1};
  type.runs = {run};
  title.blocks.push_back(typeLayerBlock(type));
  doc.layers.push_back(title);
  return doc;
}

}  // namespace psdwriter
