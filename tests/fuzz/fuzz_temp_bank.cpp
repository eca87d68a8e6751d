// libFuzzer target: the bank side of an overlay on arbitrary bytes, taken
// both as the frame index "temp/temp.bank" and as the bank image the
// simulated machine decodes. Index entries keep their ranges and are found
// by name; a decoded image holds whole frames and encodes back to itself.

#include <QDir>

#include <string>
#include <vector>

#include "setup/pipeline/raster_files.h"
#include "setup/workspace/owner.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tools/kx-image/kx_image.h"

namespace {

void check_bank_index(const std::uint8_t* data, std::size_t size) {
  const QString overlay = fuzz::scratch_folder() + QStringLiteral("overlay/");
  QDir().mkpath(overlay + QStringLiteral("temp"));
  fuzz::input_file(QStringLiteral("overlay/temp/temp.bank"), data, size);
  pipeline::read_bank_map(workspace::owner(), overlay);
  for (const workspace::BankFrame& f : workspace::owner().state().pipeline.BankFrameMap) {
    fuzz::require(f.Number >= 0 && f.Number <= 32767, "frame numbers 0-32767");
    fuzz::require(!f.Name.contains(QLatin1Char('/')) && !f.Name.contains(QLatin1Char('\\')), "names without folders");
    fuzz::require(f.Name == f.Name.toLower(), "names in lower case");
    fuzz::require(pipeline::lookup_pair(workspace::owner().state(), f.Name) >= 0, "a listed name is found");
  }
}

void check_bank_image(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::vector<kximage::Frame> frames;
  std::string error;
  if (!kximage::decode(bytes, frames, error)) {
    fuzz::require(!error.empty(), "a refusal has a reason");
    return;
  }
  for (const kximage::Frame& f : frames) {
    fuzz::require(f.pixels.size() == static_cast<std::size_t>(f.width) * static_cast<std::size_t>(f.height),
                  "a frame is whole");
  }
  std::vector<kximage::Frame> again;
  fuzz::require(kximage::decode(kximage::encode(frames), again, error), "a decoded image encodes");
  fuzz::require(again.size() == frames.size(), "the same frame count");
  for (std::size_t i = 0; i < frames.size(); ++i) {
    fuzz::require(kximage::checksum(again[i]) == kximage::checksum(frames[i]), "the same frames");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024 * 1024) return 0;
  testsupport::FakeServices services;
  const testsupport::CurrentStateOwner owner(workspace::systemEnvironment(), services);  // a fresh state per input
  check_bank_index(data, size);
  check_bank_image(data, size);
  return 0;
}
