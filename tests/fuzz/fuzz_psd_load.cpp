// libFuzzer target: Psd::Document::load_bytes on arbitrary bytes.

#include <cstddef>
#include <cstdint>
#include <exception>

#include <boost/variant/get.hpp>

#include "pictor/psd/document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Psd::Document doc;
  try {
    doc.load_bytes(data, static_cast<std::int64_t>(size));
  } catch (const boost::bad_get&) {
    // a type layer without its required text keys: reported by exception
  }
  return 0;
}
