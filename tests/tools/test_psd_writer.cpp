/*
 * Checks the PSD writer from outside: PackBits rows must decode to their input, section lengths
 * must add up to the file size, and the prepared zip streams must satisfy zlib. The decoder and
 * the big-endian reader here share no code with the writer, so a mistake in it is not cancelled
 * out by the same mistake in the test.
 */
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>

#include "tools/psdwriter/heavy_templates.h"
#include "tools/psdwriter/psd_writer.h"

using psdwriter::Bytes;

namespace {

// PackBits decoding, written apart from the encoder.
Bytes unpack(const Bytes& in) {
  Bytes out;
  size_t i = 0;
  while (i < in.size()) {
    // The signed count byte decides: 0 to 127 means n + 1 literal bytes follow, -1 to -127 means
    // the next byte is repeated 1 - n times (FE 05 gives 05 05 05), and -128 yields nothing.
    const auto n = static_cast<std::int8_t>(in[i++]);
    if (n >= 0) {
      out.insert(out.end(), in.begin() + static_cast<long>(i), in.begin() + static_cast<long>(i) + n + 1);
      i += static_cast<size_t>(n) + 1;
    } else if (n != -128) {
      out.insert(out.end(), static_cast<size_t>(1 - n), in[i++]);
    }
  }
  return out;
}

std::uint32_t be32(const Bytes& b, size_t at) {
  return static_cast<std::uint32_t>(b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3]);
}

}  // namespace

TEST(PsdWriter, PackBitsRoundTrips) {
  const std::vector<Bytes> rows = {
      {}, {7}, {1, 1}, {1, 2, 3}, {5, 5, 5, 5, 1, 2, 2, 3}, Bytes(300, 9), {1, 2, 3, 3, 3, 3, 4, 5, 5},
  };
  for (const Bytes& row : rows) {
    EXPECT_EQ(unpack(psdwriter::pack_bits(row.data(), row.size())), row);
  }
  Bytes noise(1000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 37 % 11);
  EXPECT_EQ(unpack(psdwriter::pack_bits(noise.data(), noise.size())), noise);
}

TEST(PsdWriter, WritesHeaderAndSectionLengths) {
  psdwriter::Document doc;
  doc.width = 4;
  doc.height = 2;
  doc.resources.push_back({1005, "", Bytes(5, 1)});
  doc.layers.push_back(psdwriter::solid_layer("L", 1, 0, 2, 2, 10, 20, 30));
  const Bytes b = psdwriter::write_psd(doc);
  ASSERT_GT(b.size(), 40u);
  EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "8BPS");
  EXPECT_EQ(be32(b, 14), 2u);  // height
  EXPECT_EQ(be32(b, 18), 4u);  // width
  // colour-mode data, then resources padded to an even length
  EXPECT_EQ(be32(b, 26), 0u);
  const std::uint32_t resources = be32(b, 30);
  // Signature 4, id 2, empty name padded to 2, length 4, and 5 data bytes padded to 6: 18, so the
  // layer section starts at 34 + 18 = 52.
  EXPECT_EQ(resources, 4u + 2 + 2 + 4 + 6);
  const size_t layers = 34 + resources;
  const std::uint32_t section = be32(b, layers);
  // layer section, then the composite: compression and 4 planes of 8 bytes
  EXPECT_EQ(layers + 4 + section + 2 + 4 * 8, b.size());
}

TEST(PsdWriter, ZipOfZerosInflatesToThemWithItsChecksum) {
  // Pieces repeated without deflating them again still make one sound
  // stream: zlib's one-shot inflate checks its end and its checksum.
  for (const std::int64_t count : {5LL, 4LL << 22, (3LL << 22) + 7, (1LL << 22) - 1}) {
    const Bytes stream = psdwriter::zip_of_zeros(count);
    // The spare byte lets an overlong stream show in the length; the fill of 1 exposes zeros that
    // were never written.
    Bytes out(static_cast<std::size_t>(count) + 1, 1);
    uLongf length = static_cast<uLongf>(out.size());
    ASSERT_EQ(uncompress(out.data(), &length, stream.data(), static_cast<uLong>(stream.size())), Z_OK) << count;
    EXPECT_EQ(static_cast<std::int64_t>(length), count);
    EXPECT_TRUE(std::all_of(out.begin(), out.begin() + count, [](std::uint8_t v) { return v == 0; })) << count;
    EXPECT_LT(stream.size(), static_cast<std::size_t>(count / 900 + 64)) << count;
  }
}
