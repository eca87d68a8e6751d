// Damaged and hostile files: every truncation and many corruptions of a
// template that uses every structure must end in a result code (or, for text
// data without a key it needs, in boost::bad_get), never in a read outside
// the data (the test build runs with the sanitizers).

#include <set>

#include <boost/variant/get.hpp>

#include <gtest/gtest.h>

#include "tests/pictor/psd/psd_fixtures.h"
#include "tests/pictor/psd/rich_template.h"

using namespace psdtest;

namespace {

const std::set<int> kCodes = {0, 1000, 1001, 1002, 1003, 1004};

void expect_code(const Bytes& bytes, const std::string& what) {
  try {
    const Loaded l = load(bytes);
    EXPECT_TRUE(kCodes.count(l.rc)) << what << ": " << l.rc;
  } catch (const boost::bad_get&) {
    // text data that lost a key it needs, or whose key changed its kind
  } catch (const std::exception& e) {
    ADD_FAILURE() << what << ": " << e.what();
  }
}

}  // namespace

TEST(PsdDamaged, RichTemplateLoads) {
  const Loaded l = load(rich_template());
  ASSERT_EQ(l.rc, 0);
  EXPECT_FALSE(l.doc->layers.empty());
  EXPECT_FALSE(l.doc->groups.empty());
}

TEST(PsdDamaged, EveryTruncation) {
  const Bytes full = rich_template();
  for (std::size_t n = 0; n < full.size(); ++n) {
    expect_code(Bytes(full.begin(), full.begin() + static_cast<long>(n)), "cut at " + std::to_string(n));
  }
}

TEST(PsdDamaged, CorruptedBytesAndFields) {
  const Bytes full = rich_template();
  for (std::size_t at = 0; at < full.size(); ++at) {
    for (std::uint8_t v : {0x00, 0xFF, 0x80, 0x7F}) {
      Bytes b = full;
      b[at] = v;
      expect_code(b, "byte " + std::to_string(at));
    }
    if (at + 4 > full.size()) continue;
    for (std::uint32_t v : {0x7FFFFFFFu, 0xFFFFFFFFu, 0x80000000u, 0x00010000u}) {
      Bytes b = full;
      put32(b, at, v);
      expect_code(b, "field " + std::to_string(at));
    }
  }
}
