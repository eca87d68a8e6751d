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

psdwriter::Document animated_grouped_template() {
  psdwriter::Document doc;
  doc.width = 64;
  doc.height = 32;
  doc.resources = {psdwriter::animation_resource({{7, 10}, {8, 25}})};
  psdwriter::Layer back = psdwriter::solid_layer("Hintergrund", 0, 0, 64, 32, 10, 20, 30);
  psdwriter::Layer logo = psdwriter::solid_layer("logo {show=yes}", 4, 4, 8, 8, 200, 0, 0);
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
  group.unicodeName = u"Gruppe \u00C4";
  doc.layers = {back, psdwriter::boundingDivider(), logo, group, title};
  doc.layers[0].unicodeName = u"Hintergrund \u00E9";
  return doc;
}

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
  ASSERT_EQ(layers.size(), 3);
  EXPECT_EQ(layers[0].toObject()["name"].toString(), QString::fromUtf8("Hintergrund é"));
  const QJsonObject logo = layers[1].toObject();
  EXPECT_EQ(logo["name"].toString(), "logo {show=yes}");
  EXPECT_EQ(logo["groupLevel"].toInt(), 0);
  EXPECT_EQ(logo["channels"].toArray().size(), 4);
  EXPECT_EQ(logo["channels"].toArray()[0].toObject()["id"].toInt(), -1);
  EXPECT_EQ(logo["channels"].toArray()[0].toObject()["size"].toInt(), 64);
  const QJsonArray states = logo["frameStates"].toArray();
  ASSERT_EQ(states.size(), 2);
  EXPECT_EQ(states[1].toObject()["x"].toInt(), 9);
  EXPECT_FALSE(states[1].toObject()["visible"].toBool());
  const QJsonObject text = layers[2].toObject()["text"].toObject();
  EXPECT_EQ(text["text"].toString(), QString::fromUtf8("Grüße {name}"));
  EXPECT_EQ(text["styles"].toArray()[0].toObject()["fontName"].toString(), "ArialMT");
  EXPECT_EQ(text["styles"].toArray()[0].toObject()["fillColor"].toString(), "#FF000000");
}

TEST(PsdInspect, ReportsARefusedFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(testsupport::write_file(dir.filePath("bad.psd"), "8BPS\0\2 not a version 1 file, just text"));
  const auto bad = run_program("psd-inspect", {"bad.psd"}, dir.path());
  EXPECT_EQ(bad.exitCode, 1);
  const QJsonObject error = parse(bad.out);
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
  ASSERT_TRUE(psdwriter::write_psd_file(psdwriter::big_zip_layer(30000, 64),
                                        dir.filePath("big.psd").toStdString()));
  ASSERT_TRUE(psdwriter::write_psd_file(psdwriter::upside_down_layer(30000, 30000),
                                        dir.filePath("upside-down.psd").toStdString()));
  const auto big = run_program("psd-inspect", {"big.psd"}, dir.path());
  EXPECT_EQ(big.exitCode, 0) << big.err.toStdString();
  const QJsonArray layers = parse(big.out)["layers"].toArray();
  ASSERT_EQ(layers.size(), 1);
  EXPECT_EQ(layers[0].toObject()["width"].toInt(), 30000);
  const QJsonArray channels = layers[0].toObject()["channels"].toArray();
  ASSERT_EQ(channels.size(), 4);
  for (const auto& ch : channels) EXPECT_EQ(ch.toObject()["size"].toDouble(), 900000000.0);

  const auto upsideDown = run_program("psd-inspect", {"upside-down.psd"}, dir.path());
  EXPECT_EQ(upsideDown.exitCode, 1);
  EXPECT_EQ(parse(upsideDown.out)["error"].toInt(), 1003);
}
