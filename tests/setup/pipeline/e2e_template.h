#pragma once
// The template of the end-to-end render: a PSD written by our PSD writer
// (a panel, a bar that moves over three frames, a type layer filled from
// the field TITLE, in ArialMT unless another font is named), a GIF
// animation, ready-made PNG frames with their times file, and the preview
// picture "sample.gif"; all generated here.

#include <Magick++.h>

#include <QByteArray>
#include <QString>

#include <vector>

#include "tests/support/gif_fixture.h"
#include "tools/psdwriter/psd_blocks.h"
#include "tools/psdwriter/psd_writer.h"

namespace pipeline_test {

inline psdwriter::Document label_template(int width = 320, int height = 120, int frames = 3,
                                          const std::u16string& font = u"ArialMT") {
  psdwriter::Document doc;
  doc.width = static_cast<std::uint32_t>(width);
  doc.height = static_cast<std::uint32_t>(height);
  std::vector<psdwriter::FrameEntry> specs;
  for (int f = 0; f < frames; ++f) specs.push_back({f + 1, 10});
  doc.resources = {psdwriter::animation_resource(specs)};
  doc.layers.push_back(psdwriter::solid_layer("panel", 0, height / 2, width, height / 2, 20, 40, 120, 200));
  psdwriter::Layer bar = psdwriter::solid_layer("bar", 10, height / 2 + 10, width / 3, height / 3, 230, 180, 30);
  std::vector<psdwriter::LayerState> states(static_cast<size_t>(frames));
  for (int f = 0; f < frames; ++f) {
    states[static_cast<size_t>(f)].frames = {f + 1};
    states[static_cast<size_t>(f)].dx = 20 * f;
  }
  bar.blocks.push_back(psdwriter::frame_state_block(states));
  doc.layers.push_back(bar);
  psdwriter::Layer title = psdwriter::solid_layer("title", 10, 5, width - 20, 40, 0, 0, 0, 0);
  psdwriter::TypeLayer type;
  type.text = u"{TITLE}";
  type.fonts = {font};
  type.transform[4] = 10;
  type.transform[5] = 5;
  type.box = std::vector<double>{0, 0, static_cast<double>(width - 20), 40};
  type.runs[0].fontSize = 24;
  type.runs[0].fill = std::vector<double>{1, 1, 1, 1};
  title.blocks.push_back(psdwriter::type_layer_block(type));
  doc.layers.push_back(title);
  return doc;
}

// An animated GIF of the delays (hundredths), 48 x 24: a green canvas,
// then a yellow square moving right.
inline QByteArray gif_animation(const std::vector<size_t>& delays) {
  std::vector<testsupport::GifFrame> frames;
  for (size_t i = 0; i < delays.size(); ++i) {
    testsupport::GifFrame f;
    f.delay = delays[i];
    if (i > 0) {
      f.width = 10;
      f.height = 10;
      f.x = static_cast<int>(8 * i);
      f.y = 4;
      f.colour = "yellow";
    }
    frames.push_back(f);
  }
  return testsupport::gif_animation(frames);
}

// A ready-made 8-bit RGBA frame.
inline QByteArray png_frame(const char* colour) {
  Magick::Image image(Magick::Geometry(30, 20), Magick::Color(colour));
  image.depth(8);
  image.magick("PNG32");
  Magick::Blob blob;
  image.write(&blob);
  return QByteArray(static_cast<const char*>(blob.data()), static_cast<int>(blob.length()));
}

}  // namespace pipeline_test
