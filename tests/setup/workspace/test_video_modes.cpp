/*
 * Checks how tv_resolutions.ini is read into the tables of resolutions and frame rates, and how
 * input mode numbers are turned into names. Most tests write a small list into the fixture's
 * program folder, have it read into the shared state and look at the tables there. The last test
 * reads the installed list directly, without touching the state.
 */
#include <gtest/gtest.h>

#include "setup/workspace/video_modes.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

using namespace workspace;
using workspace_test::crlf;
using workspace_test::WorkspaceTest;

class VideoModesTest : public WorkspaceTest {
 protected:
  // The file has to be written before the restore call, which reads it from the program folder.
  void load(const QStringList& lines) {
    write(programFolder() + "tv_resolutions.ini", crlf(lines));
    restore_tv_resolutions_ini(*stateOwner);
  }
  const VideoModes& video() { return stateOwner->state().video; }
};

TEST_F(VideoModesTest, EntriesDefaultsAndClamps) {
  // Keys count in any case and several blanks may part the two numbers. A star marks the default
  // and stays in the text. 320 x 200 is raised to 640 x 480, and 120 fps is cut to 60.
  load({";video modes", "resolution = Full HD *", "pixels = 1920 1080", "Resolution=4K", "PIXELS=3840   2160",
        "resolution=tiny", "pixels=320 200", "framerate=25 fps", "fps=25", "realfps=25.000", "framerate=no rate",
        "framerate=too fast", "fps=120"});
  const VideoModes& v = video();
  ASSERT_EQ(v.TvResolutions.upper_bound(), 3);
  EXPECT_EQ(v.TvResolutions[1].Text, "Full HD *");
  EXPECT_EQ(v.TvResolutions[1].Width, 1920);
  EXPECT_EQ(v.TvResolutions[2].Width, 3840);
  EXPECT_EQ(v.TvResolutions[2].Height, 2160);
  EXPECT_EQ(v.TvResolutions[3].Width, 640);
  EXPECT_EQ(v.TvResolutions[3].Height, 480);
  EXPECT_EQ(v.DefaultTvResolution, 1);
  ASSERT_EQ(v.TvFrameRates.upper_bound(), 3);
  EXPECT_EQ(v.TvFrameRates[1].Fps, 25);
  EXPECT_EQ(v.TvFrameRates[2].Fps, 60);  // no fps line
  EXPECT_EQ(v.TvFrameRates[3].Fps, 60);  // clamped
  EXPECT_EQ(v.DefaultTvFrameRate, 1);    // nothing marked
}

TEST_F(VideoModesTest, TheLastMarkWinsAndLinesBeforeAnEntryTouchOnlyElementZero) {
  // Values belong to the entry line above them. The first two lines have none, so they go to
  // element 0, and "a*" keeps a width of 0 instead of taking 800. Of the marks on "a" and "c", the
  // later one gives default 3.
  load({"pixels=800 600", "fps=30", "resolution=a*", "resolution=b", "resolution=c*", "framerate=x", "framerate=y*"});
  EXPECT_EQ(video().DefaultTvResolution, 3);
  EXPECT_EQ(video().DefaultTvFrameRate, 2);
  EXPECT_EQ(video().TvResolutions[1].Width, 0);
}

TEST_F(VideoModesTest, AMissingFileLeavesEmptyTables) {
  restore_tv_resolutions_ini(*stateOwner);
  EXPECT_TRUE(video().TvResolutions.is_empty());
  EXPECT_TRUE(video().TvFrameRates.is_empty());
  // Entries count from 1, so a default of 0 means there is none.
  EXPECT_EQ(video().DefaultTvResolution, 0);
  EXPECT_EQ(video().DefaultTvFrameRate, 0);
}

TEST_F(VideoModesTest, InputModeNames) {
  fill_input_resolutions(*stateOwner);
  stateOwner->change(workspace::Aspect::kSettings,
                     [](workspace::Workspace& w) { w.messages.text[283] = QStringLiteral("No input signal"); });
  // Modes count from 0 but entries from 1, so 61 entries cover modes 0 to 60 and mode 61 gives an
  // empty name. Mode 100 is a special case whose name comes from message 283; that text is set
  // after the fill, so it has to be looked up at the time of the call.
  EXPECT_EQ(video().InputResolutions.upper_bound(), 61);
  EXPECT_EQ(input_mode_name(stateOwner->state(), 0), "480i/60");
  EXPECT_EQ(input_mode_name(stateOwner->state(), 15), "1080p/60");
  EXPECT_EQ(input_mode_name(stateOwner->state(), 60), "3840p/60");
  EXPECT_EQ(input_mode_name(stateOwner->state(), 100), "No input signal");
  EXPECT_EQ(input_mode_name(stateOwner->state(), 61), "");
  EXPECT_EQ(input_mode_name(stateOwner->state(), -1), "");
}

}  // namespace

namespace {

// The lists the build installs beside the programs read as full lists with
// the usual formats marked as the defaults.
TEST_F(VideoModesTest, TheInstalledListsReadWithTheirDefaults) {
  const VideoModes v = read_tv_resolutions_ini(testsupport::bin_dir() + "/tv_resolutions.ini");
  ASSERT_GE(v.TvResolutions.upper_bound(), 3);
  ASSERT_GE(v.TvFrameRates.upper_bound(), 3);
  // A default of 0 would make the lookups below read element 0, so the test stops here in that
  // case.
  ASSERT_GE(v.DefaultTvResolution, 1);
  ASSERT_GE(v.DefaultTvFrameRate, 1);
  EXPECT_EQ(v.TvResolutions[v.DefaultTvResolution].Width, 1920);
  EXPECT_EQ(v.TvResolutions[v.DefaultTvResolution].Height, 1080);
  EXPECT_EQ(v.TvFrameRates[v.DefaultTvFrameRate].Fps, 60);
  for (int i = 1; i <= v.TvResolutions.upper_bound(); ++i) EXPECT_GT(v.TvResolutions[i].Width, 0) << i;
}

}  // namespace
