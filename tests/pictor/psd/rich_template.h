#pragma once
// A small template that holds every structure the reader knows.

#include "tests/pictor/psd/psd_fixtures.h"

namespace psdtest {

inline Bytes richTemplate() {
  using psdwriter::Channel;
  psdwriter::Document spec = canvas(6, 4);
  spec.resources = {{1005, "res", Bytes(5, 1)}};
  psdwriter::Layer raw = psdwriter::solidLayer("raw", 0, 0, 3, 2, 1, 2, 3, 200);
  for (auto& ch : raw.channels) ch.compression = 0;
  psdwriter::Layer packed = psdwriter::solidLayer("packed", 1, 1, 4, 2, 9, 8, 7);
  psdwriter::Layer zip = psdwriter::solidLayer("zip", 2, 0, 3, 3, 4, 5, 6);
  for (std::size_t i = 0; i < zip.channels.size(); ++i) zip.channels[i].compression = i % 2 ? 2 : 3;
  psdwriter::ByteWriter mask;
  for (std::int32_t v : {0, 0, 2, 2}) mask.i32(v);
  mask.zeros(4);
  zip.maskData = mask.take();
  Channel m;
  m.id = -2;
  m.compression = 1;
  m.samples = Bytes{1, 2, 3, 4};
  zip.channels.push_back(m);
  spec.layers = {raw, psdwriter::boundingDivider(), packed, zip, psdwriter::groupFolder("G")};
  spec.globalBlocks.push_back({"Lr16", psdwriter::writeLayerList({named("deep")}, 1, 8)});
  spec.globalBlocks.push_back({"Patt", Bytes(3, 0)});
  return psdwriter::writePsd(spec);
}

}  // namespace psdtest
