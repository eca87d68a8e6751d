/*
 * Loads whole PSD files built in memory and checks the result code together with what the document
 * then holds, section by section: header, image resources, layers and the global blocks behind
 * them. A test usually takes canvas(), changes the layout, and passes it to load(); damaged files
 * are made by patching the written bytes at offsets counted from kResourceLength. Damage to the
 * resource section changes the result code, whereas damage inside an Lr16 block keeps the layers
 * read so far and still reports success.
 */
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/pictor/psd/psd_fixtures.h"
#include "tests/support/test_support.h"

using namespace psdtest;

namespace {
// The header takes 26 bytes and the length of an empty colour mode section 4 more, which gives 30.
// Colour mode data would move this offset.
constexpr std::size_t kResourceLength = 30;  // offset of the resource section's length
}

TEST(PsdHeader, RefusesWhatIsNotAVersion1Psd) {
  const Bytes good = psdwriter::write_psd(canvas());
  // 31 bytes hold the whole header but end inside the resource length field; this must be reported
  // as not a PSD, not as damaged resources.
  Bytes short31(good.begin(), good.begin() + 31);
  Bytes badSignature = good;
  badSignature[0] = '7';
  psdwriter::Document v2 = canvas();
  v2.version = 2;
  EXPECT_EQ(load(short31).rc, Psd::kNotPsd);
  EXPECT_EQ(load(badSignature).rc, Psd::kNotPsd);
  EXPECT_EQ(load(v2).rc, Psd::kNotPsd);
  EXPECT_EQ(load(Bytes{}).rc, Psd::kNotPsd);
  EXPECT_EQ(load(good).rc, Psd::kLoaded);
}

TEST(PsdHeader, ColourModesAndHeaderFields) {
  struct Case {
    std::uint16_t mode;
    int rc;
  };
  // Modes 0 and 3 load and the others here give 1001, but the header fields are filled in either
  // way, so they can be read even after a refusal.
  for (const Case& c : {Case{3, 0}, Case{0, 0}, Case{4, 1001}, Case{1, 1001}, Case{2, 1001}, Case{9, 1001}}) {
    psdwriter::Document layout = canvas(640, 480);
    layout.colourMode = c.mode;
    layout.channels = 3;
    const Loaded l = load(layout);
    EXPECT_EQ(l.rc, c.rc) << c.mode;
    EXPECT_EQ(l.doc->width, 640);
    EXPECT_EQ(l.doc->height, 480);
    EXPECT_EQ(l.doc->channelCount, 3);
    EXPECT_EQ(l.doc->depth, 8);
    EXPECT_EQ(l.doc->colorMode, c.mode);
  }
}

TEST(PsdResources, NamesLengthsAndPadding) {
  psdwriter::Document layout = canvas();
  layout.resources = {{1005, "abc", Bytes{1, 2, 3}}, {1006, "ab", Bytes{4}}, {1007, "", Bytes{}}};
  const Loaded l = load(layout);
  ASSERT_EQ(l.rc, 0);
  ASSERT_EQ(l.doc->resources.size(), 3u);
  EXPECT_EQ(l.doc->resources[0].name, "abc");
  EXPECT_EQ(l.doc->resources[0].data, (std::vector<std::uint8_t>{1, 2, 3}));
  EXPECT_EQ(l.doc->resources[1].id, 1006);
  EXPECT_EQ(l.doc->resources[1].name, "ab");
  EXPECT_EQ(l.doc->resources[1].size, 1);
  EXPECT_EQ(l.doc->resources[2].size, 0);
  EXPECT_TRUE(l.doc->resources[2].data.empty());

  // "abc": length byte + 3 bytes, already even, then the size field at once
  const Bytes b = psdwriter::write_psd(layout);
  // The size field follows 4 bytes of section length, 6 of signature and id, and 4 of name, at 30
  // + 14 = 44. The name "ab" takes 3 bytes with its length byte and gets one of padding. Data is
  // padded to even as well, but the size stays unpadded.
  EXPECT_EQ(get32(b, kResourceLength + 4 + 6 + 4), 3u);
}

TEST(PsdResources, DamagedSection) {
  psdwriter::Document layout = canvas();
  // The block is 4 bytes of signature, 2 of id, 2 of padded empty name, 4 of size and 4 of data,
  // so the section length is 16. The size field therefore lies 8 bytes into the block. The patched
  // length 0xFFFFFFF0 is -16 when read as signed.
  layout.resources = {{1005, "", Bytes(4, 7)}};
  const Bytes good = psdwriter::write_psd(layout);
  const std::uint32_t length = get32(good, kResourceLength);

  Bytes negative = good;
  put32(negative, kResourceLength, 0xFFFFFFF0u);
  Bytes pastEnd = good;  // the block's size runs one byte past the section
  put32(pastEnd, kResourceLength + 4 + 8, 5);
  Bytes badSignature = good;
  badSignature[kResourceLength + 4] = 'X';
  Bytes shorter = good;  // the section ends inside the block
  put32(shorter, kResourceLength, length - 2);

  EXPECT_EQ(load(good).rc, 0);
  EXPECT_EQ(load(negative).rc, Psd::kDamagedResources);
  EXPECT_EQ(load(pastEnd).rc, Psd::kDamagedResources);
  EXPECT_EQ(load(badSignature).rc, Psd::kDamagedResources);
  EXPECT_EQ(load(shorter).rc, Psd::kDamagedResources);

  const Loaded none = load(canvas());
  EXPECT_EQ(none.rc, 0);
  EXPECT_TRUE(none.doc->resources.empty());
}

TEST(PsdLayerSection, EmptyOrMissing) {
  const Loaded empty = load(canvas());
  EXPECT_EQ(empty.rc, 0);
  EXPECT_TRUE(empty.doc->layers.empty());
  EXPECT_TRUE(empty.doc->infoBlocks.empty());

  // no layer section at all: the file ends after the resources
  Bytes cut = psdwriter::write_psd(canvas());
  // The resource section is empty, so its length field ends at byte 34. The six zeros added next
  // give a layer section length of 0 and two bytes more.
  cut.resize(kResourceLength + 4);
  cut.resize(40, 0);  // length 0 section
  EXPECT_EQ(load(cut).rc, 0);
}

TEST(PsdLayerSection, EndsAsEditorsWriteIt) {
  // The section may end right after the layer information (no global
  // layer-mask field), and the layer information may be padded to four;
  // layer widths 2 and 3 give channel data of both parities.
  for (const bool globalMask : {true, false}) {
    for (const std::size_t pad : {2u, 4u}) {
      for (const int width : {2, 3}) {
        psdwriter::Document layout = canvas();
        // B is the last layer, so its channel data lies directly before the padding. Stored raw
        // and one row high, each of its channels takes width bytes, which makes the lengths even
        // or odd.
        psdwriter::Layer b = psdwriter::solid_layer("B", 1, 1, width, 1, 7, 8, 9);
        for (auto& ch : b.channels) ch.compression = 0;
        layout.layers = {psdwriter::solid_layer("A", 0, 0, 2, 2, 1, 2, 3), b};
        layout.globalMask = globalMask;
        layout.layerInfoPad = pad;
        layout.globalBlocks.push_back({"abcd", Bytes{1, 2}});
        const std::string what = std::to_string(globalMask) + " " + std::to_string(pad) + " " + std::to_string(width);
        const Loaded l = load(layout);
        ASSERT_EQ(l.rc, 0) << what;
        EXPECT_EQ(layer_names(*l.doc), (std::vector<std::string>{"A", "B"})) << what;
        EXPECT_EQ(l.doc->layers[1]->channels[3].data, Bytes(static_cast<std::size_t>(width), 9)) << what;
        // The global block is expected only when the mask field is written, since the blocks come
        // after that field.
        EXPECT_EQ(l.doc->infoBlocks.size(), globalMask ? 1u : 0u) << what;
      }
    }
  }
}

TEST(PsdGlobalBlocks, PaddingAndEndOfScan) {
  psdwriter::Document layout = canvas();
  layout.layers.push_back(psdwriter::solid_layer("L", 0, 0, 2, 2, 1, 2, 3));
  psdwriter::ByteWriter w;
  w.zeros(2);  // two zero bytes in front of a block are skipped
  w.text("8BIMabcd");
  w.u32(2);
  w.text("xy");
  w.text("8B64Lr16");  // another signature ends the scan
  w.u32(0);
  // This block is well formed; its absence from infoBlocks shows that the scan stopped at 8B64 and
  // did not just skip it.
  w.text("8BIMefgh");
  w.u32(0);
  layout.globalBytes = w.take();
  const Loaded l = load(layout);
  ASSERT_EQ(l.rc, 0);
  ASSERT_EQ(l.doc->infoBlocks.size(), 1u);
  EXPECT_EQ(l.doc->infoBlocks[0].key, "abcd");
  EXPECT_EQ(l.doc->infoBlocks[0].size, 2);
  EXPECT_EQ(l.doc->layers.size(), 1u);
}

TEST(PsdGlobalBlocks, Lr16LayersJoinTheDocument) {
  psdwriter::Document layout = canvas();
  layout.depth = 16;
  psdwriter::Layer a = psdwriter::solid_layer("A", 0, 0, 2, 1, 0, 0, 0);
  for (auto& ch : a.channels) ch.samples = Bytes{0x12, 0x34, 0x56, 0x78};
  // The main layer list is empty, so the layer can come only from this block. A count of -1 still
  // means one layer. Two 16-bit samples make 4 bytes, kept in file order.
  layout.globalBlocks.push_back({"Lr16", psdwriter::write_layer_list({a}, -1, 16)});
  const Loaded l = load(layout);
  ASSERT_EQ(l.rc, 0);
  ASSERT_EQ(l.doc->layers.size(), 1u);
  EXPECT_EQ(l.doc->layers[0]->name, "A");
  EXPECT_EQ(l.doc->layers[0]->channels[0].size, 4);
  EXPECT_EQ(l.doc->layers[0]->channels[0].data, (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78}));
}

TEST(PsdGlobalBlocks, DamagedLr16KeepsWhatWasRead) {
  psdwriter::Document layout = canvas();
  psdwriter::Layer second = named("B");
  second.blendMode = "norm";
  Bytes list = psdwriter::write_layer_list({psdwriter::bounding_divider(), named("A"), second}, 3, 8);
  // break the third record's blend signature
  const std::string needle = "8BIMnorm";
  auto it = list.begin();
  // From the second round on the search starts one byte past the previous match; otherwise it
  // would find the same place again.
  for (int n = 0; n < 3; ++n) it = std::search(it + (n ? 1 : 0), list.end(), needle.begin(), needle.end());
  ASSERT_NE(it, list.end());
  *it = 'X';
  layout.globalBlocks.push_back({"Lr16", list});
  const Loaded l = load(layout);
  EXPECT_EQ(l.rc, 0);
  EXPECT_EQ(layer_names(*l.doc), (std::vector<std::string>{"</Layer group>", "A"}));
  // In a layer list the pixel data follows all the records, so a stop at the third record comes
  // before any of it.
  EXPECT_EQ(l.doc->layers[1]->channels.size(), 0u);
}

TEST(PsdFile, LoadsFromAPathOrReportsIt) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("t.psd").toStdString();
  psdwriter::Document layout = canvas();
  layout.layers.push_back(psdwriter::solid_layer("L", 1, 1, 2, 2, 9, 9, 9));
  ASSERT_TRUE(psdwriter::write_psd_file(layout, path));
  Psd::Document doc;
  EXPECT_EQ(doc.load(path), 0);
  EXPECT_EQ(doc.layers.size(), 1u);
  Psd::Document missing;
  EXPECT_EQ(missing.load(dir.filePath("none.psd").toStdString()), Psd::kCannotOpen);
  Psd::Document folder;
  // Whether a directory can be opened like a file depends on the platform, so any nonzero code
  // will do.
  EXPECT_NE(folder.load(dir.path().toStdString()), 0);
}

TEST(PsdResources, ImageReadyResourcesSignedMeSaAreKept) {
  psdwriter::Document layout = canvas();
  layout.resources = {{1005, "", Bytes{1}}, {7000, "", Bytes{2, 3}, "MeSa"}, {7003, "x", Bytes{}, "MeSa"}};
  const Loaded l = load(layout);
  ASSERT_EQ(l.rc, 0);
  ASSERT_EQ(l.doc->resources.size(), 3u);
  EXPECT_EQ(l.doc->resources[1].id, 7000);
  EXPECT_EQ(l.doc->resources[1].data, (std::vector<std::uint8_t>{2, 3}));
  EXPECT_EQ(l.doc->resources[2].name, "x");

  // any other signature is still a damaged section
  for (const char* sig : {"8BPS", "mesa", "PHUX"}) {
    layout.resources = {{1005, "", Bytes{1}, sig}};
    EXPECT_EQ(load(layout).rc, Psd::kDamagedResources) << sig;
  }
}
