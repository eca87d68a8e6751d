#pragma once
// Small helpers for PSD reader tests: load bytes made by the writer, read and
// patch big-endian fields.

#include <cstdint>
#include <memory>

#include "pictor/psd/document.h"
#include "tools/psdwriter/psd_writer.h"

namespace psdtest {

using psdwriter::Bytes;

struct Loaded {
  int rc = -1;
  std::unique_ptr<Psd::Document> doc;
};

inline Loaded load(const Bytes& bytes) {
  Loaded out;
  out.doc = std::make_unique<Psd::Document>();
  out.rc = out.doc->load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size()));
  return out;
}

inline Loaded load(const psdwriter::Document& layout) { return load(psdwriter::write_psd(layout)); }

inline void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v >> 24);
  b[at + 1] = static_cast<std::uint8_t>(v >> 16);
  b[at + 2] = static_cast<std::uint8_t>(v >> 8);
  b[at + 3] = static_cast<std::uint8_t>(v);
}

inline std::uint32_t get32(const Bytes& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) << 24 | static_cast<std::uint32_t>(b[at + 1]) << 16 |
         static_cast<std::uint32_t>(b[at + 2]) << 8 | b[at + 3];
}

inline psdwriter::Document canvas(std::uint32_t w = 8, std::uint32_t h = 4) {
  psdwriter::Document doc;
  doc.width = w;
  doc.height = h;
  return doc;
}

// A layer with a name and no pixels.
inline psdwriter::Layer named(const std::string& name, bool luni = true) {
  psdwriter::Layer layer;
  layer.name = name;
  if (luni) layer.unicodeName = psdwriter::latin1(name);
  return layer;
}

// The names of a document's layers, bottom first.
inline std::vector<std::string> layer_names(const Psd::Document& doc) {
  std::vector<std::string> out;
  for (const auto& l : doc.layers) out.push_back(l->name);
  return out;
}

}  // namespace psdtest
