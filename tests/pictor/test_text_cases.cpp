// The measured type layers of real Photoshop files (text_cases/cases.json),
// written with our PSD writer, drawn by KX-Pictor and measured as
// Photoshop's own pixels were: the ink box and every line's ink within the
// cases' tolerance of Photoshop's.

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

#include "tests/pictor/program_helpers.h"
#include "tests/pictor/text_cases.h"
#include "tests/support/test_support.h"

namespace {

constexpr int kTolerance = 2;

// Lines of capitals from this size on: Photoshop's Arial capitals stand
// 4-5 % taller than Liberation Sans capitals, so only their baseline (the
// bottom of their ink) is compared.
constexpr double kCapitalsFrom = 58;

// Liberation Sans's "a" reaches to its advance (1139 of 2048 units), Arial's
// ends about 0.05 em before it (Photoshop's own text bounds of these layers
// say so too): a line that ends in "a" may end that much further right.
constexpr double kTailOfA = 0.06;

bool ends_in_a(std::u16string line) {
  while (!line.empty() && line.back() == u' ') line.pop_back();
  return !line.empty() && line.back() == u'a';
}

// No lower-case letter reaches above the capitals' height in the line.
bool capitals_set_its_top(const std::u16string& line) {
  for (const char16_t c : line) {
    if (std::u16string(u"bdfhklt").find(c) != std::u16string::npos) return false;
  }
  return true;
}

QString case_id(int index) { return textcases::load_cases()[index].toObject()["id"].toString(); }

class PhotoshopCase : public pictortest::ProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(PhotoshopCase, InkLiesWhereTheFilesOwnPixelsLie) {
  const QJsonObject c = textcases::load_cases()[GetParam()].toObject();
  const QString id = c["id"].toString();
  // the Windows fonts of the files as the system dictionary maps them
  const QString system = dir.filePath("sys");
  ASSERT_TRUE(QDir().mkpath(system));
  QByteArray dictionary;
  const std::pair<const char*, const char*> fonts[] = {
      {"ArialMT", "Liberation Sans"},
      {"Arial-BoldMT", "Liberation Sans:bold"},
      {"TimesNewRomanPSMT", "Liberation Serif"},
      {"TimesNewRomanPS-BoldMT", "Liberation Serif:bold"},
  };
  for (const auto& [name, pattern] : fonts) {
    const QString file = pictortest::font_file(pattern);
    ASSERT_TRUE(file.contains("Liberation")) << pattern;
    dictionary += QByteArray(name) + "=" + file.toUtf8() + "\r\n";
  }
  ASSERT_TRUE(testsupport::write_file(QDir(system).filePath("fonts-dic.ini"), dictionary));
  const textcases::Written written = textcases::write_case(c, u'K');
  write_template("t", id + ".psd", written.doc);
  write_command_file("/a /f:. /t:" + platform::ShortPath(templates + "/") + " /o:" + platform::ShortPath(system + "/"));
  write_descriptor("Template=t\r\nK=" + written.value + "\r\n");
  const auto r = run();
  ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
  ASSERT_TRUE(r.out.contains("- processed.")) << r.out.toStdString();

  const QImage frame(at(id + ".0000.png"));
  ASSERT_FALSE(frame.isNull());
  // KX_TEXT_CASES_KEEP=FOLDER keeps the frames there, to be looked at
  const QString keep = qEnvironmentVariable("KX_TEXT_CASES_KEEP");
  if (!keep.isEmpty()) QFile::copy(at(id + ".0000.png"), QDir(keep).filePath(id + ".png"));
  const double em = textcases::em_of(c);
  const textcases::Measured ours = textcases::measure(frame, em);
  std::string drawn = "drawn: ink " + std::to_string(ours.ink.left) + " " + std::to_string(ours.ink.top) + " " +
                      std::to_string(ours.ink.right) + " " + std::to_string(ours.ink.bottom);
  for (const textcases::InkBox& l : ours.lines) {
    drawn += "; line " + std::to_string(l.left) + " " + std::to_string(l.top) + " " + std::to_string(l.right) + " " +
             std::to_string(l.bottom);
  }
  SCOPED_TRACE(drawn);
  const QJsonObject photoshop = c["photoshop"].toObject();
  const QJsonArray lines = photoshop["lines"].toArray();
  const std::vector<std::u16string> texts = textcases::drawn_lines(c);
  auto capitals = [&](int line) {
    return em >= kCapitalsFrom && texts.size() == static_cast<std::size_t>(lines.size()) &&
           capitals_set_its_top(texts[static_cast<std::size_t>(line)]);
  };
  // where the lines are wrapped, any of them may end in a word's "a"
  const bool wrapped = texts.size() != static_cast<std::size_t>(lines.size());
  const bool anyWordEndsInA = c["layer"].toObject()["text"].toString().contains(QRegularExpression("a(\\s|$)"));
  auto tail = [&](int line) {
    const bool a = wrapped ? anyWordEndsInA : ends_in_a(texts[static_cast<std::size_t>(line)]);
    return a ? kTailOfA * em : 0.0;
  };
  auto expect_box = [&](const textcases::InkBox& got, const QJsonArray& want, bool topToo, double tailOfA,
                        const std::string& what) {
    EXPECT_NEAR(got.left, want[0].toInt(), kTolerance) << what << " left";
    if (topToo) {
      EXPECT_NEAR(got.top, want[1].toInt(), kTolerance) << what << " top";
    }
    EXPECT_GE(got.right, want[2].toInt() - kTolerance) << what << " right";
    EXPECT_LE(got.right, want[2].toInt() + kTolerance + tailOfA) << what << " right";
    EXPECT_NEAR(got.bottom, want[3].toInt(), kTolerance) << what << " bottom";
  };
  ASSERT_EQ(ours.lines.size(), static_cast<std::size_t>(lines.size()));
  double inkTail = 0;
  for (int i = 0; i < lines.size(); ++i) {
    const QJsonObject l = lines[i].toObject();
    const QJsonArray want = {l["left"], l["top"], l["right"], l["bottom"]};
    expect_box(ours.lines[static_cast<std::size_t>(i)], want, !capitals(i), tail(i), "line " + std::to_string(i + 1));
    inkTail = std::max(inkTail, tail(i));
  }
  expect_box(ours.ink, photoshop["inkBox"].toArray(), !capitals(0), inkTail, "ink box");
}

std::string name_of(const ::testing::TestParamInfo<int>& info) {
  std::string id = case_id(info.param).toStdString();
  for (char& ch : id) {
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  }
  return id;
}

INSTANTIATE_TEST_SUITE_P(TextCases, PhotoshopCase,
                         ::testing::Range(0, static_cast<int>(textcases::load_cases().size())), name_of);

}  // namespace
