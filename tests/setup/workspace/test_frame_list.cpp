// The frame list of the overlay folder and the frame data of the programme
// entries.

#include <gtest/gtest.h>

#include "setup/workspace/frame_list.h"
#include "workspace_fixture.h"

namespace {

// Points the state at an overlay folder of its own and builds programmes for it. Tests write
// .times files, call Populate_Programme_from_Times() and then read its two results: the FrameSets
// list and the frame data of each programme entry.
class FrameListTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    folder = base + "Labels/Show/";
    QDir().mkpath(folder);
    stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
  }
  // One programme holding entries with these files.
  void programme(const QStringList& files) {
    // Each call adds one more programme, so the order of calls decides the number by which entry()
    // finds it.
    workspace::Programme p;
    for (const QString& f : files) {
      workspace::ProgrammeEntry e;
      e.File = f;
      e.frames.Width = 77;  // stale values that must go
      e.frames.FrameCount = 9;
      e.frames.FrameNames.append("old.png");
      p.Entries.append(e);
    }
    stateOwner->change(workspace::Aspect::kProgrammes,
                       [&](workspace::Workspace& w) { w.programmes.Programmes.append(p); });
  }
  // Both numbers count from 1: entry(2, 1) is the first file of the second programme() call. Tests
  // fetch the reference after populating, so that it shows the new values.
  const workspace::FrameData& entry(int programme, int index) {
    return stateOwner->state().programmes.Programmes[programme].Entries[index].frames;
  }
  QString folder;
};

TEST_F(FrameListTest, ReadsTimesFilesAndCompletesEntries) {
  // The first line holds width and height, and each further line is the delay of one frame. Here
  // that gives 3 frames and a duration of 40 + 40 + 200 = 280.
  ASSERT_TRUE(write(folder + "Logo.times", workspace_test::crlf({"1920 1080", "40", "40", "200"})));
  ASSERT_TRUE(write(folder + "still.times", workspace_test::crlf({"640 480", "0"})));
  ASSERT_TRUE(write(folder + "sub/deep.times", workspace_test::crlf({"10 10", "40", "40"})));
  ASSERT_TRUE(write(folder + "notes.txt", "x\r\n"));
  // One entry differs from its file only in letter case, one names no file at all, and one names a
  // file that does not exist.
  programme({"LOGO.TIMES", "<pause>", "missing.times"});
  programme({"still.times", "logo.times"});

  workspace::Populate_Programme_from_Times(*stateOwner);

  const auto& sets = stateOwner->state().FrameSets;
  ASSERT_EQ(sets.upper_bound(), 2);  // the sub-folder's file is not listed
  // Slot 0 is a blank placeholder; the files follow from 1, so an upper bound of 2 means two
  // files.
  EXPECT_EQ(sets[0].TimesFile, "");
  // The list holds the file name in lower case, whereas the frame names below keep the spelling on
  // disk, "Logo".
  EXPECT_EQ(sets[1].TimesFile, "logo.times");
  EXPECT_EQ(sets[2].TimesFile, "still.times");
  const workspace::FrameData& logo = sets[1].frames;
  EXPECT_EQ(logo.Width, 1920);
  EXPECT_EQ(logo.Height, 1080);
  EXPECT_EQ(logo.FrameCount, 3);
  EXPECT_EQ(logo.Duration, 280);
  ASSERT_EQ(logo.FrameNames.upper_bound(), 3);
  // Frames are stored from index 1 but numbered from 0 in their names, so frame 3 is
  // Logo.0002.png.
  EXPECT_EQ(logo.FrameNames[1], "Logo.0000.png");
  EXPECT_EQ(logo.FrameNames[3], "Logo.0002.png");
  EXPECT_EQ(logo.FrameDelays[3], 200);

  const workspace::FrameData& matched = entry(1, 1);
  EXPECT_EQ(matched.Width, 1920);
  EXPECT_EQ(matched.FrameCount, 3);
  EXPECT_EQ(matched.Duration, 280);
  ASSERT_EQ(matched.FrameNames.upper_bound(), 3);
  EXPECT_EQ(matched.FrameNames[2], "Logo.0001.png");
  EXPECT_EQ(matched.FrameDelays[1], 40);
  EXPECT_EQ(stateOwner->state().programmes.Programmes[1].Entries[1].File, "LOGO.TIMES");  // kept as read

  // "<pause>" went in and "<blank>" is stored, so populating rewrites this entry's file name,
  // unlike that of LOGO.TIMES.
  EXPECT_EQ(stateOwner->state().programmes.Programmes[1].Entries[2].File, "<blank>");
  const workspace::FrameData& blank = entry(1, 2);
  // The width tells the two kinds of entry without frames apart: -1 for a blank one, 0 for a
  // missing file. Their other values are alike, and nothing is left of the stale 77, 9 and
  // old.png.
  EXPECT_EQ(blank.Width, -1);
  EXPECT_EQ(blank.Height, 0);
  EXPECT_EQ(blank.FrameCount, 0);
  EXPECT_EQ(blank.Duration, 0);
  EXPECT_TRUE(blank.FrameNames.is_empty());
  EXPECT_TRUE(blank.FrameDelays.is_empty());

  const workspace::FrameData& none = entry(1, 3);
  EXPECT_EQ(none.Width, 0);
  EXPECT_EQ(none.Height, 0);
  EXPECT_EQ(none.FrameCount, 0);
  EXPECT_EQ(none.Duration, 0);
  EXPECT_TRUE(none.FrameNames.is_empty());
  EXPECT_TRUE(none.FrameDelays.is_empty());

  const workspace::FrameData& still = entry(2, 1);
  EXPECT_EQ(still.Width, 640);
  // A single delay of 0 still makes one frame, so a duration of 0 does not mean that there are no
  // frames.
  EXPECT_EQ(still.FrameCount, 1);
  EXPECT_EQ(still.Duration, 0);
  EXPECT_EQ(still.FrameNames[1], "still.0000.png");
  EXPECT_EQ(still.FrameDelays[1], 0);
  // The same frame set serves entries of several programmes.
  EXPECT_EQ(entry(2, 2).FrameCount, 3);
}

// "sample.times" is the template's preview picture's (Framesplit makes it
// from "sample.gif" with the template's GIF graphics), unless a graphic of
// the template takes that name.
TEST_F(FrameListTest, TheTemplatesPreviewPictureIsNoGraphic) {
  const QString templ = base + "Templates/Show/";
  stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateFolder = templ; });
  ASSERT_TRUE(write(folder + "intro.times", workspace_test::crlf({"10 10", "40", "40"})));
  ASSERT_TRUE(write(folder + "Sample.times", workspace_test::crlf({"10 10", "100"})));
  struct Case {
    QStringList templateFiles;
    QStringList listed;
  };
  // The overlay folder holds both .times files in every round; only the template folder varies.
  // sample.times drops out when sample.gif is there in any letter case, and comes back when a
  // Sample.psd or a first frame sample.0000.png claims the name.
  const Case cases[] = {
      {{"intro.gif", "sample.gif"}, {"intro.times"}},
      {{"intro.gif", "SAMPLE.GIF"}, {"intro.times"}},
      {{"intro.gif"}, {"intro.times", "sample.times"}},                              // no preview picture
      {{"intro.gif", "sample.gif", "Sample.psd"}, {"intro.times", "sample.times"}},  // a graphic named so
      {{"intro.gif", "sample.gif", "sample.0000.png"}, {"intro.times", "sample.times"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templateFiles.join(' ').toStdString());
    // Without this, sample.gif from the second row would remain and hide sample.times in the
    // third.
    QDir(templ).removeRecursively();
    for (const QString& name : c.templateFiles) ASSERT_TRUE(write(templ + name, "x"));
    workspace::Populate_Programme_from_Times(*stateOwner);
    QStringList listed;
    for (const workspace::FrameSet& set : stateOwner->state().FrameSets) {
      // Skips the blank slot 0.
      if (!set.TimesFile.isEmpty()) listed << set.TimesFile;
    }
    EXPECT_EQ(listed, c.listed);
  }
}

TEST_F(FrameListTest, RebuiltByEveryCall) {
  ASSERT_TRUE(write(folder + "a.times", workspace_test::crlf({"10 10", "40", "40"})));
  programme({"a.times"});
  workspace::Populate_Programme_from_Times(*stateOwner);
  EXPECT_EQ(stateOwner->state().FrameSets.upper_bound(), 1);
  ASSERT_TRUE(QFile::remove(folder + "a.times"));
  workspace::Populate_Programme_from_Times(*stateOwner);
  // The list is built anew and not added to: once the file is gone, neither its set nor the frame
  // count in the entry survives the second call.
  EXPECT_TRUE(stateOwner->state().FrameSets.is_empty());
  EXPECT_EQ(entry(1, 1).FrameCount, 0);
}

// This overlay folder is never created. The call must cope with that and still clear the stale
// width of 77 and frame count of 9.
TEST_F(FrameListTest, MissingFolderGivesEmptyListAndZeros) {
  stateOwner->change(workspace::Aspect::kOverlay,
                     [&](workspace::Workspace& w) { w.overlay.OverlayFolder = base + "Labels/Gone/"; });
  programme({"a.times"});
  workspace::Populate_Programme_from_Times(*stateOwner);
  EXPECT_TRUE(stateOwner->state().FrameSets.is_empty());
  EXPECT_EQ(entry(1, 1).Width, 0);
  EXPECT_EQ(entry(1, 1).FrameCount, 0);
}

}  // namespace
