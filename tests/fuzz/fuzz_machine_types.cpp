// libFuzzer target: a machine-type catalogue "KX-Machines-Setup.ini" of
// arbitrary bytes. Every type keeps its values in their ranges, and the
// look-ups by model and by stored group find only types of the catalogue.

#include "setup/devices/machine_types.h"
#include "setup/workspace/owner.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  testsupport::FakeServices services;
  const testsupport::CurrentStateOwner owner(workspace::systemEnvironment(), services);  // a fresh state per input
  const QString path = fuzz::input_file(QStringLiteral("KX-Machines-Setup.ini"), data, size);
  common::List<devices::KXmachType> types = devices::read_KXmachs(path, owner.state().settings);
  for (const devices::KXmachType& t : types) {
    fuzz::require(t.noutputs >= 1 && t.noutputs <= 16, "outputs 1-16");
    fuzz::require(t.max_width >= 640 && t.max_width <= 8192, "width 640-8192");
    fuzz::require(t.max_height >= 480 && t.max_height <= 4320, "height 480-4320");
    fuzz::require(t.output_stacking >= 0 && t.output_stacking <= 65535, "stacking 0-65535");
  }
  for (const devices::KXmachType& t : types) {
    for (const QString& id : devices::type_identifiers(t)) {
      const int byModel = devices::type_for_model(types, id);
      fuzz::require(byModel >= 0 && byModel <= types.upperBound(), "a model's type is in the catalogue");
      const int byGroup = devices::type_for_group(types, id + QStringLiteral("_name_20260314"));
      fuzz::require(byGroup >= 0 && byGroup <= types.upperBound(), "a group's type is in the catalogue");
      if (!id.isEmpty()) fuzz::require(byModel != 0 && byGroup != 0, "every identifier finds a type");
    }
  }
  return 0;
}
