/*
 * Checks the parts of a render run one by one: error texts, the descriptor's field section, layer
 * visibility, progress stages, output names and the bound on image memory. Descriptor fields are
 * loaded from files in a temporary folder, so encoding, byte order mark and line ends are part of
 * the test. For the memory bound, the PSD writer makes the bytes, a document loads them without
 * unpacking pixels, image_need works out the sizes and refusal turns them into a message or an
 * empty string.
 */
#include <QTemporaryDir>

#include <cmath>

#include <gtest/gtest.h>

#include "common/descriptor_file.h"
#include "pictor/errors.h"
#include "pictor/image_budget.h"
#include "pictor/progress.h"
#include "pictor/run.h"
#include "pictor/visibility.h"
#include "tests/support/test_support.h"
#include "tools/psdwriter/heavy_templates.h"

TEST(GeneratorErrors, CodeTextsAndDetail) {
  struct Case {
    int code;
    const char* detail;
    const char* message;
  };
  // The detail follows the code's fixed text with no separator, so a caller who wants a space has
  // to bring it along. Codes such as 7 and -1 fall back to "Unknown error".
  const Case cases[] = {
      {2001, "C:\\t\\a.psd", "Psd open errorC:\\t\\a.psd"},
      {0, "", "Success"},
      {7, "x", "Unknown errorx"},
      {-1, "", "Unknown error"},
      {2000, "", "Unknown psd error"},
      {2002, "", "Psd has animation frames but it is saved not on first frame!"},
      {3000, "!", "Magick error!"},
  };
  for (const Case& c : cases) {
    const morvo::Exception e(c.code, c.detail);
    EXPECT_EQ(e.code, c.code);
    EXPECT_STREQ(e.what(), c.message);
  }
}

TEST(DescriptorSection, ReadsTheDataSection) {
  QTemporaryDir dir;
  const QString path = dir.filePath("tv_descr.ini");
  // Blanks around the section header are dropped, a second equals sign empties the value, a
  // semicolon cuts it (10; 20 gives 10), the later PRICE wins, and names fold case so far that
  // STRASSE finds Straße. The literal is broken before the e because the hex escape would take it
  // in as a digit.
  ASSERT_TRUE(testsupport::write_file(path,
                                      "\xEF\xBB\xBF;comment\r\n"
                                      "  [DATA]  \r\n"
                                      "template = Gift Box\r\n"
                                      "NAME = a=b\r\n"
                                      "TEXT = 10; 20\r\n"
                                      "PRICE = 1\r\n"
                                      "PRICE = 2\r\n"
                                      "Stra\xC3\x9F"
                                      "e = K\xC3\xB6ln\r\n"
                                      "[OTHER]\r\n"
                                      "LATER = x\r\n"));
  common::DescriptorFields s;
  s.load(path);
  EXPECT_EQ(s.value("Template"), "Gift Box");
  EXPECT_EQ(s.value("NAME"), "");
  EXPECT_EQ(s.value("text"), "10");
  EXPECT_EQ(s.value("PRICE"), "2");
  EXPECT_EQ(s.value(QString::fromUtf8("STRASSE")), QString::fromUtf8("Köln"));
  EXPECT_EQ(s.value("LATER"), "");

  // The section name has to be in capitals: [data] yields no fields. The empty result also shows
  // that load drops what an earlier load left; a missing file ends the same way.
  ASSERT_TRUE(testsupport::write_file(path, "[data]\r\nA = 1\r\n"));
  s.load(path);
  EXPECT_TRUE(s.is_empty());
  s.load(dir.filePath("missing.ini"));
  EXPECT_TRUE(s.is_empty());
}

TEST(VisibilityRules, Tokens) {
  EXPECT_EQ(pictor::splitFieldToken(" brand = acme "), std::make_pair(std::string("BRAND"), std::string("ACME")));
  EXPECT_EQ(pictor::splitFieldToken("noequals"), std::make_pair(std::string(), std::string()));
  EXPECT_EQ(pictor::splitFieldToken("a=b=c"), std::make_pair(std::string("A"), std::string("B=C")));

  QTemporaryDir dir;
  const QString path = dir.filePath("d.ini");
  struct Case {
    const char* name;
    bool visible;
    const char* fields;
    bool drawn;
  };
  // A match draws a hidden layer, while a mismatch leaves a visible {BRAND=acme} layer drawn.
  // {SHOW=} hides a visible layer until the field is given. Two star tokens drop the layer when
  // one of the fields is missing, but not when both are. A token without an equals sign or closing
  // brace is no rule, so the layer's own flag decides.
  const Case cases[] = {
      {"Price {SHOW=}", true, "", false},
      {"Price {SHOW=}", true, "SHOW = 1", true},
      {"Logo {BRAND=acme}", false, "BRAND = ACME", true},
      {"Logo {BRAND=acme}", false, "BRAND = Acme", true},
      {"Logo {BRAND=acme}", false, "BRAND = other", false},
      {"Logo {BRAND=acme}", true, "BRAND = other", true},
      {"{A=*}{B=*}", true, "A = 1\r\nB = 2", true},
      {"{A=*}{B=*}", true, "A = 1", false},
      {"{A=*}{B=*}", true, "", true},
      {"{a=x}", false, "A = X", true},
      {"Plain {token}", false, "TOKEN = 1", false},
      {"Open {A=1", false, "A = 1", false},
      {"Caf\xE9 {ORT=k\xF6ln}", false, "ORT = K\xC3\xB6ln", true},  // Windows-1252 name, UTF-8 field
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(testsupport::write_file(path, QByteArray("[DATA]\r\n") + c.fields + "\r\n"));
    common::DescriptorFields fields;
    fields.load(path);
    EXPECT_EQ(pictor::layer_is_drawn(c.name, c.visible, fields), c.drawn) << c.name << " / " << c.fields;
  }
}

TEST(Progress, StagesReported) {
  struct Case {
    int units, ticks;
    std::vector<int> stages;
  };
  // With 40 units the first tick stands at 2.5 and stays silent, the second reports 5. With 12
  // units a step is wider than five, so each tick reports its rounded value. Zero units still give
  // 100 at the first tick.
  std::vector<int> every5, every10, twelve;
  for (int p = 5; p <= 100; p += 5) every5.push_back(p);
  for (int p = 10; p <= 100; p += 10) every10.push_back(p);
  for (int i = 1; i <= 12; ++i) twelve.push_back(static_cast<int>(std::lround(i * (100.0f / 12))));
  const Case cases[] = {
      {40, 40, every5},   // 40 frames: step 2.5, a stage every second frame
      {10, 10, every10},  // 4 + 0 + 6 layers
      {12, 12, twelve},   // 8, 17, 25, ..., 100
      {0, 1, {100}},
  };
  for (const Case& c : cases) {
    std::vector<int> seen;
    pictor::ProgressMeter meter;
    meter.set_up(c.units, [&](int p) { seen.push_back(p); });
    for (int i = 0; i < c.ticks; ++i) meter.tick();
    EXPECT_EQ(seen, c.stages) << c.units;
  }
  // The list comes from a formula, so two entries are pinned by hand: 8.33 rounds to 8, 16.67 to
  // 17.
  EXPECT_EQ(twelve[0], 8);
  EXPECT_EQ(twelve[1], 17);
}

TEST(RunNames, TimesAndFrameFiles) {
  EXPECT_EQ(pictor::base_name("label.psd"), "label");
  EXPECT_EQ(pictor::base_name("a.b.psd"), "a.b");
  EXPECT_EQ(pictor::base_name("noext"), "noext");
  // Four digits are a minimum width: 3 is padded to 0003, 10000 keeps its five.
  EXPECT_EQ(pictor::frame_file_name("label.psd", 3), "label.0003.png");
  EXPECT_EQ(pictor::frame_file_name("a.b.psd", 10000), "a.b.10000.png");
  EXPECT_EQ(pictor::template_folder_for("/root/", "gift box"), "/root/gift box");
  EXPECT_EQ(pictor::template_folder_for("", "a\\b"), "./a/b");
  EXPECT_EQ(pictor::template_folder_for("/root", "x"), "/root/x");
  // An absolute name or one with a .. part gives an empty string, even x/.., which would end at
  // the root itself.
  for (const char* bad : {"/etc", "..", "a/../..", "..\\x", "x/.."}) {
    EXPECT_EQ(pictor::template_folder_for("/root/", bad), "") << bad;
  }
}

namespace {

// A canvas of side x side with `layers` layers of the same size, their
// channels ZIP streams of zeros, loaded without decoding them.
std::unique_ptr<Psd::Document> records_of(std::uint32_t side, int layers, std::int32_t layerSide) {
  psdwriter::Document layout = psdwriter::big_zip_layer(layerSide, side);
  layout.layers.resize(static_cast<std::size_t>(layers), layout.layers[0]);
  const psdwriter::Bytes bytes = psdwriter::write_psd(layout);
  auto doc = std::make_unique<Psd::Document>();
  // Has to be set before load_bytes: unpacked, the 30000 x 30000 layer would fill 3.6 billion
  // bytes.
  doc->decodesChannel = [](std::int16_t) { return false; };
  EXPECT_EQ(doc->load_bytes(bytes.data(), static_cast<std::int64_t>(bytes.size())), 0);
  return doc;
}

}  // namespace

TEST(ImageBudget, TemplatesWithinAndBeyondTheBound) {
  struct Case {
    std::uint32_t canvas;
    int layers;
    std::int32_t layerSide;
    std::int64_t channels, layerImages, canvasBytes;
    const char* refusal;
  };
  constexpr std::int64_t k4k = 3840LL * 3840;
  // A layer counts 4 bytes a pixel for its channels and 4 for its image, the canvas 8. The first
  // case needs 40 x 14745600 bytes, about 0.55 GiB, and passes; the second 3.2 billion, or 2.98
  // GiB; the third 7.23 billion, or 6.73 GiB.
  const Case cases[] = {
      // four layers as large as a square 4K canvas
      {3840, 4, 3840, 4 * 4 * k4k, 4 * 4 * k4k, 8 * k4k, ""},
      // a canvas beyond the bound on its own
      {20000, 0, 1, 0, 0, 8LL * 20000 * 20000,
       ": its canvas and layer images need 3.0 GiB, more than the 2.0 GiB a render may take"},
      // the probe's one ZIP layer of 30000 x 30000 pixels
      {1920, 1, 30000, 4LL * 900000000, 4LL * 900000000, 8LL * 1920 * 1920,
       ": its canvas and layer images need 6.7 GiB, more than the 2.0 GiB a render may take"},
  };
  for (const Case& c : cases) {
    const auto doc = records_of(c.canvas, c.layers, c.layerSide);
    const pictor::ImageNeed need = pictor::image_need(*doc);
    EXPECT_EQ(need.channels, c.channels) << c.canvas;
    EXPECT_EQ(need.layerImages, c.layerImages) << c.canvas;
    EXPECT_EQ(need.textImages, 0) << c.canvas;
    EXPECT_EQ(need.canvas, c.canvasBytes) << c.canvas;
    EXPECT_EQ(pictor::refusal(need), c.refusal) << c.canvas;
  }
  EXPECT_EQ(pictor::kImageBudget, 2LL << 30);
}
