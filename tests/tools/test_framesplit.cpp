// Framesplit: GIF animations into coalesced 8-bit RGBA frames and times
// files, for every GIF its pattern matches without regard to case.

#include <Magick++.h>

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/gif_fixture.h"
#include "tests/support/test_support.h"
#include "tools/framesplit/framesplit.h"

namespace {

// An animation of `delays.size()` frames on a 40 x 30 canvas: a red
// background first, then a blue 10 x 10 square that moves right.
QByteArray animation(const std::vector<size_t>& delays) {
  // Frame 0 fills the canvas; frame i after it is 10 x 10 at x = 10 * i, so frame 1 covers x 10 to
  // 19 and frame 2 covers x 20 to 29.
  std::vector<testsupport::GifFrame> frames;
  for (size_t i = 0; i < delays.size(); ++i) {
    testsupport::GifFrame f;
    f.delay = delays[i];
    f.width = i == 0 ? 40 : 10;
    f.height = i == 0 ? 30 : 10;
    f.x = i == 0 ? 0 : static_cast<int>(10 * i);
    f.colour = i == 0 ? "red" : "blue";
    frames.push_back(f);
  }
  return testsupport::gif_animation(frames, 40, 30);
}

// The input folder's name holds a space and capitals, so each run also proves that such paths
// work. Both paths end with a slash so that tests can append file names directly.
class FramesplitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    in = dir.path() + "/Shop Front/";
    out = dir.path() + "/out/";
    QDir().mkpath(in);
    QDir().mkpath(out);
  }
  // Runs with `out` as the working folder, which is why "/o", "." writes there.
  testsupport::RunResult run(const QStringList& args) { return testsupport::run_program("Framesplit", args, out); }
  QByteArray read(const QString& p) const { return testsupport::read_file(p); }

  QTemporaryDir dir;
  QString in;
  QString out;
};

TEST_F(FramesplitTest, EveryMatchingGifBecomesFramesAndTimes) {
  ASSERT_TRUE(testsupport::write_file(in + "Intro.GIF", animation({20, 5, 0})));
  ASSERT_TRUE(testsupport::write_file(in + "sample.gif", animation({10})));
  // Does not match the pattern, so it must bring neither output nor an error.
  ASSERT_TRUE(testsupport::write_file(in + "other.png", "not a gif"));
  const auto r = run({"/i", in + "*.gif", "/o", "."});
  ASSERT_TRUE(r.finished);
  EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
  EXPECT_EQ(testsupport::entries(out), QStringList({"Intro.0000.png", "Intro.0001.png", "Intro.0002.png", "Intro.times",
                                                    "sample.0000.png", "sample.times"}));
  // GIF delays are hundredths of a second: 20 and 5 become 200 and 50 ms, and 0 is replaced by 100
  // ms.
  EXPECT_EQ(read(out + "Intro.times"), QByteArray("40 30\r\n200\r\n50\r\n100\r\n"));
  // A GIF with a single frame is listed with 0, although its stored delay of 10 would be 100 ms.
  EXPECT_EQ(read(out + "sample.times"), QByteArray("40 30\r\n0\r\n"));

  // Coalesced: the last frame shows both squares over the red background,
  // every frame full size, 8-bit RGBA.
  Magick::Image last(QDir(out).filePath("Intro.0002.png").toStdString());
  EXPECT_EQ(last.columns(), 40u);
  EXPECT_EQ(last.rows(), 30u);
  EXPECT_EQ(last.depth(), 8u);
  EXPECT_TRUE(last.matte());
  // The first two points lie in the squares of frames 1 and 2, the third below both.
  const Magick::ColorRGB first = last.pixelColor(15, 5);
  const Magick::ColorRGB second = last.pixelColor(25, 5);
  const Magick::ColorRGB background = last.pixelColor(5, 25);
  EXPECT_GT(first.blue(), 0.9);
  EXPECT_GT(second.blue(), 0.9);
  EXPECT_GT(background.red(), 0.9);
  const QByteArray png = read(out + "Intro.0000.png");
  // Guards the two indexes below. In a PNG the signature (8), chunk length and type (8), width and
  // height (8) put the bit depth at byte 24.
  ASSERT_GT(png.size(), 26);
  EXPECT_EQ(png[24], 8);  // bit depth
  EXPECT_EQ(png[25], 6);  // colour type RGBA
}

TEST_F(FramesplitTest, TimesFilesWithAndWithoutTheSwitch) {
  ASSERT_TRUE(testsupport::write_file(in + "a.gif", animation({3, 3})));
  for (const QStringList& args :
       {QStringList{"/t", "/i", in + "*.GIF", "/o", "."}, QStringList{"/I", in + "A.gif", "/O", out}}) {
    // Emptied before each run, so the times file read below cannot be left from the previous one.
    QDir(out).removeRecursively();
    QDir().mkpath(out);
    const auto r = run(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Output is named after the file on disk, a.gif, even when the argument says A.gif.
    EXPECT_EQ(read(out + "a.times"), QByteArray("40 30\r\n30\r\n30\r\n"));
  }
}

TEST_F(FramesplitTest, ABadGifIsReportedAndTheOthersAreSplit) {
  ASSERT_TRUE(testsupport::write_file(in + "bad.gif", "GIF89a broken"));
  // Unlike bad.gif, this one lacks even the GIF signature.
  ASSERT_TRUE(testsupport::write_file(in + "fake.gif", "PK\x03\x04 not a gif"));
  ASSERT_TRUE(testsupport::write_file(in + "good.gif", animation({4})));
  const auto r = run({"/i", in + "*.gif", "/o", "."});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_TRUE(r.err.contains("bad.gif")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("fake.gif")) << r.err.toStdString();
  // The failed files leave no partial output behind.
  EXPECT_EQ(testsupport::entries(out), QStringList({"good.0000.png", "good.times"}));
}

TEST_F(FramesplitTest, OptionsAreChecked) {
  for (const QStringList& args : {QStringList{}, QStringList{"/i", in + "*.gif"}, QStringList{"--bogus"},
                                  QStringList{"/i", in + "*.gif", "/o", ".", "/x"}}) {
    const auto r = run(args);
    EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.contains("usage")) << args.join(' ').toStdString();
  }
  // A command line that parses but cannot be carried out ends with 1; 2 is kept for usage errors.
  EXPECT_EQ(run({"/i", in + "*.gif", "/o", dir.path() + "/missing"}).exitCode, 1);
}

TEST(FramesplitParts, Delays) {
  EXPECT_EQ(framesplit::frame_delay_ms(7), 70);
  EXPECT_EQ(framesplit::frame_delay_ms(0), 100);
}

}  // namespace
