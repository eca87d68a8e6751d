// Times files: the writers' forms, frame names, and the readers with their
// sizes, delays, stills and unreadable files.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

#include "common/times_file.h"
#include "tests/support/test_support.h"

namespace {

// Checks times files in both directions. The first two tests compare the writer's bytes and the
// derived names with literals. The fixture tests write a file into a temporary folder and read it
// back with frame_file_names or times_file_delays, which hold bad values to a range and do not
// fail. Most cases sit in tables whose rows share one assertion, so a failure is told apart by the
// text streamed after it.
QByteArray crlf(const QStringList& lines) {
  QByteArray out;
  for (const QString& line : lines) out += line.toLatin1() + "\r\n";
  return out;
}

// Each program's bytes: KX-Pictor pads the canvas, the others do not; only
// the wizard's image sequences keep a single delay.
TEST(TimesFileBytes, EachFormAsItsWriterWritesIt) {
  struct Case {
    const char* what;
    int width;
    int height;
    std::vector<int32_t> delays;
    common::TimesFileForm form;
    QByteArray bytes;
  } cases[] = {
      {"generator, still", 1920, 1080, {}, common::kGeneratorTimes, "1920 1080\r\n0\r\n"},
      {"generator, one frame", 720, 576, {40}, common::kGeneratorTimes, "0720 0576\r\n0\r\n"},
      {"generator, wide", 12345, 7, {100, 100, 500}, common::kGeneratorTimes, "12345 0007\r\n100\r\n100\r\n500\r\n"},
      {"plain, one frame", 3, 4, {70}, common::kPlainTimes, "3 4\r\n0\r\n"},
      {"plain, still", 3, 4, {}, common::kPlainTimes, "3 4\r\n0\r\n"},
      {"plain, animation", 40, 30, {200, 50}, common::kPlainTimes, "40 30\r\n200\r\n50\r\n"},
      {"listed, one frame", 640, 480, {120}, common::kListedTimes, "640 480\r\n120\r\n"},
      {"listed, none", 640, 480, {}, common::kListedTimes, "640 480\r\n"},
      {"listed, three", 640, 480, {100, 100, 100}, common::kListedTimes, "640 480\r\n100\r\n100\r\n100\r\n"},
  };
  for (const Case& c : cases) {
    // Four digits are a minimum width: 720 becomes 0720, while 12345 keeps its five. With no
    // delays the generator and plain forms still write a 0 line, and the listed form ends after
    // the size.
    EXPECT_EQ(common::times_file_bytes(c.width, c.height, c.delays, c.form), c.bytes) << c.what;
  }
}

TEST(TimesFileNames, FramesOfAGraphicAndOfATimesFile) {
  EXPECT_EQ(common::times_file_of("label.psd"), "label.times");
  // Only the last suffix is replaced, so the inner dot stays; a name without a dot gets the suffix
  // appended.
  EXPECT_EQ(common::times_file_of("a.b.psd"), "a.b.times");
  EXPECT_EQ(common::times_file_of("noext"), "noext.times");
  EXPECT_EQ(common::times_file_of(".psd"), ".times");
  EXPECT_EQ(common::frame_file_name("label", 3), "label.0003.png");
  EXPECT_EQ(common::frame_file_name("a.b", 10000), "a.b.10000.png");
  EXPECT_EQ(common::frame_file_name("logo", 0), "logo" + common::kFirstFrameSuffix);
  // The prefix keeps its dot and the caller's capitals, because numbered_frame adds only the
  // number and ".png". An empty prefix therefore gives "0000.png" with no leading dot.
  EXPECT_EQ(common::frame_prefix_of_times("Logo.TIMES"), "Logo.");
  EXPECT_EQ(common::frame_prefix_of_times("odd"), "odd.");
  EXPECT_EQ(common::numbered_frame(common::frame_prefix_of_times("logo.times"), 12), "logo.0012.png");
  EXPECT_EQ(common::numbered_frame("", 0), "0000.png");
  EXPECT_EQ(common::numbered_frames_pattern("walk."), "walk.????.png");
}

// Each test gets its own fixture object and so its own folder, which QTemporaryDir removes
// afterwards; tests can reuse file names freely.
class TimesFileTest : public ::testing::Test {
 protected:
  void SetUp() override { folder = tmp.path() + QLatin1Char('/'); }
  // ASSERT_TRUE leaves only this helper: a failed write is reported and the test body still runs
  // on.
  void put(const QString& name, const QByteArray& bytes) { ASSERT_TRUE(testsupport::write_file(folder + name, bytes)); }
  QTemporaryDir tmp;
  QString folder;
};

TEST_F(TimesFileTest, AnimationGivesSizeFramesDelaysAndDuration) {
  put("Logo.times", crlf({"1920 1080", "40", "40", "200"}));
  const common::FrameFiles f = common::frame_file_names(folder, "Logo.times");
  EXPECT_TRUE(f.readable);
  EXPECT_EQ(f.width, 1920);
  EXPECT_EQ(f.height, 1080);
  ASSERT_EQ(f.count, 3);
  ASSERT_EQ(f.names.upper_bound(), 3);
  ASSERT_EQ(f.delays.upper_bound(), 3);
  // Slot 0 is a filler and frames run from 1 to count, while file numbers start at 0: names[1] is
  // frame 0000 and names[3] is frame 0002.
  EXPECT_EQ(f.names[0], "");
  EXPECT_EQ(f.delays[0], 0);
  EXPECT_EQ(f.names[1], "Logo.0000.png");
  EXPECT_EQ(f.names[3], "Logo.0002.png");
  EXPECT_EQ(f.delays[1], 40);
  EXPECT_EQ(f.delays[3], 200);
  EXPECT_EQ(f.duration, 280);
}

TEST_F(TimesFileTest, FoundWithoutRegardToCaseAndByFullPath) {
  put("Logo.times", crlf({"64 32", "50", "60"}));
  const common::FrameFiles lower = common::frame_file_names(folder, "logo.times");
  EXPECT_EQ(lower.count, 2);
  EXPECT_EQ(lower.names[1], "logo.0000.png");  // named as asked for
  // The one-argument form takes a full path, and the frame names come back without the folder.
  const common::FrameFiles full = common::frame_file_names(folder + "LOGO.TIMES");
  EXPECT_EQ(full.width, 64);
  EXPECT_EQ(full.names[2], "LOGO.0001.png");
}

TEST_F(TimesFileTest, DelayLines) {
  struct Case {
    const char* what;
    QStringList lines;
    int count;
    // Expected delays counted from 0, so entry i belongs to frame i + 1 of the result.
    QList<int> delays;
    int duration;
  } cases[] = {
      {"short delay raised", {"10 10", "10", "40"}, 2, {34, 40}, 74},
      {"long delay held", {"10 10", "40000", "40"}, 2, {32767, 40}, 32807},
      {"blanks trimmed, fraction rounded", {"10 10", "  40  ", "40.5"}, 2, {40, 40}, 80},
      {"empty line ends the list", {"10 10", "40", "50", "", "60", "70"}, 2, {40, 50}, 90},
      {"blank-only line ends the list", {"10 10", "40", "50", "   ", "60"}, 2, {40, 50}, 90},
      {"still from the single line 0", {"640 480", "0"}, 1, {0}, 0},
      {"one delay is a still", {"640 480", "120"}, 1, {0}, 0},
      {"no delays", {"640 480"}, 1, {0}, 0},
      {"empty line right after the size", {"640 480", "", "40", "40"}, 1, {0}, 0},
      {"huge delays: no number, held", {"1 1", QString(400, '9'), "99999999999999999999"}, 2, {34, 32767}, 32801},
  };
  // Worked rows: 10 is raised to 34, and 34 + 40 = 74; 40000 is held at 32767, and 32767 + 40 =
  // 32807. An animation needs two delays: a lone 120 becomes 0 and is not raised to 34. Of the
  // huge values, 400 nines exceed even a double and end at 34, while twenty nines still count as a
  // number and are held at 32767.
  for (const Case& c : cases) {
    put("a.times", crlf(c.lines));
    const common::FrameFiles f = common::frame_file_names(folder, "a.times");
    // The counts are asserted, not just expected, because the loop below indexes up to c.count.
    ASSERT_EQ(f.count, c.count) << c.what;
    ASSERT_EQ(f.delays.upper_bound(), c.count) << c.what;
    ASSERT_EQ(f.names.upper_bound(), c.count) << c.what;
    for (int i = 0; i < c.count; ++i) EXPECT_EQ(f.delays[i + 1], c.delays[i]) << c.what;
    EXPECT_EQ(f.names[1], "a.0000.png") << c.what;
    EXPECT_EQ(f.duration, c.duration) << c.what;
  }
}

TEST_F(TimesFileTest, SizeLine) {
  struct Case {
    QByteArray bytes;
    int width;
    int height;
  } cases[] = {
      {"1920   1080\r\n0\r\n", 1920, 1080},
      {"  800 600  \r\n", 800, 600},
      {"800\r\n", 800, 0},
      {"\r\n40\r\n40\r\n", 0, 0},
      {"", 0, 0},
      {"1920 1080\r40\r40\r", 1920, 1080},  // lone CR ends a line
      {"-5 12\r\n", 0, 12},
      {"99999999999 1\r\n", 32767, 1},
      // A lone LF does not end a line: the digits run together and are held.
      {"1920 1080\n40\n40\n200\n", 1920, 32767},
  };
  // Width and height are held to 0..32767 and a missing one is 0. An empty first line gives 0 x 0;
  // the delays after it are not taken for a size. In the LF row the height reads as 10804040200,
  // hence 32767.
  for (const Case& c : cases) {
    put("s.times", c.bytes);
    const common::FrameFiles f = common::frame_file_names(folder, "s.times");
    EXPECT_EQ(f.width, c.width) << c.bytes.toStdString();
    EXPECT_EQ(f.height, c.height) << c.bytes.toStdString();
  }
  // The last line ends in a lone CR. Were its delay lost, one delay would remain and the file
  // would count as a still with one frame.
  put("s.times", "1920 1080\r\n40\r\n40\r");
  EXPECT_EQ(common::frame_file_names(folder, "s.times").count, 2);
}

TEST_F(TimesFileTest, UnreadableGivesOneEmptyFrame) {
  // A folder of that name exists but cannot be read as a file, so it must give the same result as
  // a missing one.
  QDir().mkpath(folder + "dir.times");
  for (const QString& name : {QStringLiteral("missing.times"), QStringLiteral("dir.times")}) {
    const common::FrameFiles f = common::frame_file_names(folder, name);
    EXPECT_FALSE(f.readable) << name.toStdString();
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(f.width, 0);
    EXPECT_EQ(f.height, 0);
    EXPECT_EQ(f.duration, 0);
    ASSERT_EQ(f.names.upper_bound(), 1);
    // Cutting 5 characters removes "times" and leaves the dot: "missing." + "0000.png".
    EXPECT_EQ(f.names[1], name.left(name.size() - 5) + "0000.png");
    EXPECT_EQ(f.delays[1], 0);
  }
}

TEST_F(TimesFileTest, LongListDurationIsHeld) {
  QByteArray bytes = "10 10\r\n";
  // 70000 x 32767 = 2293690000, which is above the 32-bit limit of 2147483647.
  for (int i = 0; i < 70000; ++i) bytes += "32767\r\n";
  put("long.times", bytes);
  const common::FrameFiles f = common::frame_file_names(folder, "long.times");
  EXPECT_EQ(f.count, 70000);
  EXPECT_EQ(f.names[70000], "long.69999.png");
  EXPECT_EQ(f.duration, 2147483647);  // held, not wrapped
}

// The bank markup's reading: LF ends a line, the delays are held to
// 0..32767 without the frame list's lower limit.
TEST_F(TimesFileTest, MarkupDelays) {
  struct Case {
    const char* what;
    QByteArray bytes;
    std::vector<int32_t> delays;
  } cases[] = {
      {"CR LF lines", "10 10\r\n10\r\n40000\r\n-5\r\n", {10, 32767, 0}},
      {"LF lines", "10 10\n40\n50\n", {40, 50}},
      {"the still's single 0", "640 480\r\n0\r\n", {0}},
      {"empty line ends the list", "1 1\r\n40\r\n\r\n50\r\n", {40}},
      {"canvas line only", "1 1\r\n", {}},
  };
  for (const Case& c : cases) {
    put("m.times", c.bytes);
    // The 10 of the first row stays 10 here, where the frame list would give 34. A still's 0 comes
    // back as a list of one, unlike the empty list of a file with no delays.
    EXPECT_EQ(common::times_file_delays(folder + "M.TIMES"), c.delays) << c.what;
  }
  EXPECT_TRUE(common::times_file_delays(folder + "missing.times").empty());
}

}  // namespace
