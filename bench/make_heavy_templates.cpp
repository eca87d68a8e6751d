// make-heavy-templates DIR: writes the templates of bench/heavy-templates.sh
// into DIR, each in a folder of its name (DIR/NAME/NAME.psd):
//   upside-down    one layer whose rectangle is upside down (top 30000,
//                  bottom 0) on a 30000 x 30000 canvas, 236 bytes
//   small-layers   32767 layers of 4 x 4 pixels
//   nested-groups  16,000 groups, each inside the one before
//   big-zip        one ZIP-compressed 30000 x 30000 layer on a 1920 x 1920
//                  canvas, 3.5 MB (beyond the bound of a render's images)
//   within-bound   the same with a 15000 x 15000 layer, 0.9 MB (1.7 GiB of
//                  images counted, within the bound: rendered)

#include <sys/stat.h>
#include <iostream>
#include <string>

#include "tools/psdwriter/heavy_templates.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: make-heavy-templates DIR\n";
    return 2;
  }
  const std::string root = argv[1];
  const std::pair<const char*, psdwriter::Document> templates[] = {
      {"upside-down", psdwriter::upside_down_layer(30000, 30000)},
      {"small-layers", psdwriter::many_small_layers(32767)},
      {"nested-groups", psdwriter::nested_groups(16000)},
      {"big-zip", psdwriter::big_zip_layer(30000, 1920)},
      {"within-bound", psdwriter::big_zip_layer(15000, 1920)},
  };
  for (const auto& [name, doc] : templates) {
    const std::string folder = root + "/" + name;
    ::mkdir(folder.c_str(), 0755);
    const std::string path = folder + "/" + name + ".psd";
    if (!psdwriter::write_psd_file(doc, path)) {
      std::cerr << "make-heavy-templates: cannot write " << path << '\n';
      return 1;
    }
    std::cout << path << '\n';
  }
  return 0;
}
