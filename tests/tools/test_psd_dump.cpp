/*
 * Writes small PSD files, runs psd-inspect on them in a temporary folder and checks the JSON it
 * prints. Documents are built with the psdwriter helpers, and parse() turns the program's output
 * into an object whose fields are compared with what was put in. Refused files are reported as
 * JSON too, with an error code beside exit code 1. The cases go from an animated, grouped template
 * over refused and very large files to text styles.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "tools/psdwriter/heavy_templates.h"
#include "tools/psdwriter/psd_blocks.h"

using testsupport::run_program;

namespace {

// Builds the template whose numbers the first test looks for: two animation frames, a group
// holding the logo, and a text layer outside it.
psdwriter::Document animated_grouped_template() {
  psdwriter::Document doc;
  doc.width = 64;
  doc.height = 32;
  // Pairs of frame id and delay in hundredths of a second: frame 8 with 25 is reported as 250 ms.
  doc.resources = {psdwriter::animation_resource({{7, 10}, {8, 25}})};
  psdwriter::Layer back = psdwriter::solid_layer("Hintergrund", 0, 0, 64, 32, 10, 20, 30);
  psdwriter::Layer logo = psdwriter::solid_layer("logo {show=yes}", 4, 4, 8, 8, 200, 0, 0);
  // In frame 8 the logo is switched off and moved 5 to the right, so from its left edge at 4 it is
  // expected at x = 9. Frame 7 keeps it as drawn.
  psdwriter::LayerState hidden;
  hidden.frames = {8};
  hidden.enabled = false;
  hidden.dx = 5;
  psdwriter::LayerState shown;
  shown.frames = {7};
  logo.blocks.push_back(psdwriter::frame_state_block({shown, hidden}));
  psdwriter::Layer title = psdwriter::solid_layer("title", 0, 20, 64, 12, 0, 0, 0);
  psdwriter::TypeLayer type;
  type.text = u"Grüße {name}";
  title.blocks.push_back(psdwriter::type_layer_block(type));
  psdwriter::Layer group = psdwriter::group_folder("Gruppe", 128);
  // Differs from the plain name on purpose: the test expects the Unicode name to win.
  group.unicodeName = u"Gruppe \u00C4";
  // PSD keeps layers from bottom to top, so a group opens with its divider and closes with its
  // folder. The logo between them is inside the group; the background and the title are outside.
  // Changing this order changes the grouping.
  doc.layers = {back, psdwriter::bounding_divider(), logo, group, title};
  // Set on the element in the list, because `back` has already been copied into it.
  doc.layers[0].unicodeName = u"Hintergrund \u00E9";
  return doc;
}

// Fails the test when the output is not valid JSON but still returns, then with an empty object,
// so the checks that follow fail as well rather than crash.
QJsonObject parse(const QByteArray& out) {
  QJsonParseError error{};
  const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
  EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
  return doc.object();
}

}  // namespace

TEST(PsdInspect, PrintsAnAnimatedGroupedTemplate) {
  QTemporaryDir dir;
  ASSERT_TRUE(psdwriter::write_psd_file(animated_grouped_template(), dir.filePath("t.psd").toStdString()));
  const auto r = run_program("psd-inspect", {"t.psd"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonObject doc = parse(r.out);
  EXPECT_EQ(doc["width"].toInt(), 64);
  EXPECT_EQ(doc["height"].toInt(), 32);
  EXPECT_EQ(doc["colorMode"].toInt(), 3);
  EXPECT_EQ(doc["resources"].toArray()[0].toObject()["id"].toInt(), 4000);
  const QJsonArray frames = doc["frames"].toArray();
  ASSERT_EQ(frames.size(), 2);
  EXPECT_EQ(frames[1].toObject()["id"].toInt(), 8);
  EXPECT_EQ(frames[1].toObject()["delayMs"].toInt(), 250);

  const QJsonArray groups = doc["groups"].toArray();
  ASSERT_EQ(groups.size(), 1);
  EXPECT_EQ(groups[0].toObject()["name"].toString(), QString::fromUtf8("Gruppe Ä"));
  EXPECT_EQ(groups[0].toObject()["opacity"].toInt(), 128);

  const QJsonArray layers = doc["layers"].toArray();
  // Five records were written, but the divider and the folder show up as the one group above and
  // not as layers.
  ASSERT_EQ(layers.size(), 3);
  EXPECT_EQ(layers[0].toObject()["name"].toString(), QString::fromUtf8("Hintergrund é"));
  const QJsonObject logo = layers[1].toObject();
  EXPECT_EQ(logo["name"].toString(), "logo {show=yes}");
  // The logo is the layer inside the group, the only one of the three.
  EXPECT_EQ(logo["groupLevel"].toInt(), 0);
  EXPECT_EQ(logo["channels"].toArray().size(), 4);
  // Id -1 is the transparency channel in PSD, listed ahead of the three colours. Its size is the
  // decoded one: 8 x 8 pixels of one byte make 64.
  EXPECT_EQ(logo["channels"].toArray()[0].toObject()["id"].toInt(), -1);
  EXPECT_EQ(logo["channels"].toArray()[0].toObject()["size"].toInt(), 64);
  const QJsonArray states = logo["frameStates"].toArray();
  ASSERT_EQ(states.size(), 2);
  EXPECT_EQ(states[1].toObject()["x"].toInt(), 9);
  EXPECT_FALSE(states[1].toObject()["visible"].toBool());
  const QJsonObject text = layers[2].toObject()["text"].toObject();
  EXPECT_EQ(text["text"].toString(), QString::fromUtf8("Grüße {name}"));
  EXPECT_EQ(text["styles"].toArray()[0].toObject()["fontName"].toString(), "ArialMT");
  // Neither font nor colour was set in the template, so these are the writer's defaults; the
  // colour is printed with alpha first.
  EXPECT_EQ(text["styles"].toArray()[0].toObject()["fillColor"].toString(), "#FF000000");
}

TEST(PsdInspect, ReportsARefusedFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(testsupport::write_file(dir.filePath("bad.psd"), "8BPS\0\2 not a version 1 file, just text"));
  const auto bad = run_program("psd-inspect", {"bad.psd"}, dir.path());
  EXPECT_EQ(bad.exitCode, 1);
  const QJsonObject error = parse(bad.out);
  // The exit code is 1 for each kind of failure; the code in the JSON tells them apart, 1000 here
  // against 2 for the missing file below.
  EXPECT_EQ(error["error"].toInt(), 1000);
  EXPECT_EQ(error["message"].toString(), "not a PSD file of version 1");
  const auto missing = run_program("psd-inspect", {"missing.psd"}, dir.path());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(parse(missing.out)["error"].toInt(), 2);
}

TEST(PsdInspect, ListsLayersWithoutTheirPixels) {
  // A 3.5 MB file with one ZIP layer of 30000 x 30000 pixels is listed with
  // the sizes its channels decode to, none decoded; an upside-down
  // rectangle is a damaged record.
  QTemporaryDir dir;
  ASSERT_TRUE(psdwriter::write_psd_file(psdwriter::big_zip_layer(30000, 64), dir.filePath("big.psd").toStdString()));
  ASSERT_TRUE(psdwriter::write_psd_file(psdwriter::upside_down_layer(30000, 30000),
                                        dir.filePath("upside-down.psd").toStdString()));
  const auto big = run_program("psd-inspect", {"big.psd"}, dir.path());
  EXPECT_EQ(big.exitCode, 0) << big.err.toStdString();
  const QJsonArray layers = parse(big.out)["layers"].toArray();
  ASSERT_EQ(layers.size(), 1);
  EXPECT_EQ(layers[0].toObject()["width"].toInt(), 30000);
  const QJsonArray channels = layers[0].toObject()["channels"].toArray();
  ASSERT_EQ(channels.size(), 4);
  // 30000 x 30000 pixels of one byte are 900,000,000 for each channel. Decoding all four would
  // take 3.6 GB, which is why the listing has to work from the record alone.
  for (const auto& ch : channels) EXPECT_EQ(ch.toObject()["size"].toDouble(), 900000000.0);

  const auto upsideDown = run_program("psd-inspect", {"upside-down.psd"}, dir.path());
  EXPECT_EQ(upsideDown.exitCode, 1);
  // A damaged layer record has its own code, different from that of a file refused for its header.
  EXPECT_EQ(parse(upsideDown.out)["error"].toInt(), 1003);
}

TEST(PsdInspect, ShowsTheTextStylesAndParagraphsAndRawFontNamesAsUtf8) {
  // A layer with a caps, tracking and scale style, a second run in a font
  // whose name is stored as raw GBK bytes (as some editors write it), the
  // normal style sheet and two paragraphs: the JSON is valid UTF-8 and holds
  // every value, the ones taken from the style sheets too.
  psdwriter::TypeLayer type;
  // The carriage return separates the two paragraphs. The run and paragraph lengths below add up
  // to 6 for these 5 characters, leaving one position behind the last; the first 3 cover A, B and
  // the return.
  type.text = u"AB\rCD";
  // Runs refer to fonts by their index in this list. "X" only holds the place of the raw name put
  // in further down.
  type.fonts = {u"ArialMT", u"X"};
  using psdwriter::EngineValue;
  // The first run leaves out the baseline shift and the second everything but its font, so the
  // values missing there have to come from the normal style sheet: -4.5 for the first, size 12 and
  // the red fill for the second.
  type.runs = {psdwriter::style_run_of({{"Font", EngineValue::integer(0)},
                                        {"FontSize", EngineValue::real(45.83333)},
                                        {"FontCaps", EngineValue::integer(2)},
                                        {"Tracking", EngineValue::integer(100)},
                                        {"HorizontalScale", EngineValue::real(0.76)},
                                        {"FauxBold", EngineValue::boolean(true)}}),
               psdwriter::style_run_of({{"Font", EngineValue::integer(1)}})};
  type.runLengths = {3, 3};
  type.normalStyleSheet = psdwriter::EngineMembers{{"Font", EngineValue::integer(0)},
                                                   {"FontSize", EngineValue::real(12)},
                                                   {"BaselineShift", EngineValue::real(-4.5)},
                                                   {"FillColor", psdwriter::engine_colour(1, 1, 0, 0)}};
  type.paragraphs = {{3, {{"Justification", EngineValue::integer(2)}, {"SpaceAfter", EngineValue::real(10)}}},
                     {3, {{"Justification", EngineValue::integer(4)}, {"StartIndent", EngineValue::real(5)}}}};
  type.box = std::vector<double>{0, 0, 300, 80};
  type.antiAlias = "antiAliasSharp";
  // The font list takes UTF-16 text and so cannot hold raw bytes. The engine text is therefore
  // generated first, the encoded form of "X" is looked up in it and replaced, and the result is
  // handed to type_layer_block. The assertion stops the test if the writer's encoding no longer
  // matches, since replacing at npos would throw.
  std::string engine = psdwriter::type_engine_text(type);
  const std::string stored = psdwriter::engine_string(u"X");
  const auto at = engine.find(stored);
  ASSERT_NE(at, std::string::npos);
  // The parentheses belong to the replacement: they delimit a string in the engine text, and the
  // stored form being replaced includes its own.
  engine.replace(at, stored.size(), "(\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA)");  // GBK for Microsoft YaHei
  psdwriter::Document doc;
  doc.width = 64;
  doc.height = 32;
  psdwriter::Layer layer = psdwriter::solid_layer("text", 0, 0, 8, 8, 0, 0, 0);
  layer.blocks.push_back(psdwriter::type_layer_block(type, engine));
  doc.layers = {layer};
  QTemporaryDir dir;
  ASSERT_TRUE(psdwriter::write_psd_file(doc, dir.filePath("t.psd").toStdString()));
  const auto r = run_program("psd-inspect", {"t.psd"}, dir.path());
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  const QJsonArray layers = parse(r.out)["layers"].toArray();
  ASSERT_EQ(layers.size(), 1);
  const QJsonObject text = layers[0].toObject()["text"].toObject();
  // The stored name "antiAliasSharp" is printed in a short form.
  EXPECT_EQ(text["antiAlias"].toString(), "sharp");
  const QJsonArray styles = text["styles"].toArray();
  ASSERT_EQ(styles.size(), 2);
  const QJsonObject first = styles[0].toObject();
  EXPECT_NEAR(first["fontSize"].toDouble(), 45.83333, 1e-4);
  EXPECT_EQ(first["fontCaps"].toInt(), 2);
  EXPECT_EQ(first["tracking"].toInt(), 100);
  EXPECT_DOUBLE_EQ(first["horizontalScale"].toDouble(), 0.76);
  EXPECT_TRUE(first["fauxBold"].toBool());
  EXPECT_DOUBLE_EQ(first["baselineShift"].toDouble(), -4.5);  // from the normal style sheet
  const QJsonObject second = styles[1].toObject();
  // Each raw byte comes out as the Latin-1 character of the same value, 0xCE as U+00CE for
  // example. The bytes are not read as GBK, yet the JSON stays valid UTF-8 and the original name
  // can be recovered from it.
  EXPECT_EQ(second["fontName"].toString(), QString::fromLatin1("\xCE\xA2\xC8\xED\xD1\xC5\xBA\xDA"));
  EXPECT_EQ(second["fontSize"].toDouble(), 12.0);
  // The colour was given as alpha, red, green, blue = 1, 1, 0, 0, and each part is scaled to 255.
  EXPECT_EQ(second["fillColor"].toString(), "#FFFF0000");
  const QJsonArray paragraphs = text["paragraphs"].toArray();
  ASSERT_EQ(paragraphs.size(), 2);
  EXPECT_EQ(paragraphs[0].toObject()["justification"].toInt(), 2);
  EXPECT_EQ(paragraphs[0].toObject()["spaceAfter"].toDouble(), 10.0);
  EXPECT_EQ(paragraphs[1].toObject()["justification"].toInt(), 4);
  EXPECT_EQ(paragraphs[1].toObject()["startIndent"].toDouble(), 5.0);
  EXPECT_EQ(paragraphs[1].toObject()["hyphenatedWordSize"].toInt(), 6);  // the defaults
  EXPECT_DOUBLE_EQ(text["shares"].toObject()["smallCapSize"].toDouble(), 0.7);
}
