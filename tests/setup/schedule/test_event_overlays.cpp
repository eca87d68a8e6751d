/*
 * Drives the event's overlay list through the panel: clicks go to overlays(), and the tests read
 * the resulting lines, labels and the sign for unsaved changes from model(). SetUp writes overlay
 * folders and a playlist to disk and lists the playlist, which fills the list with the event
 * "Show". A test that rewrites the event file must list the playlist again, and one that rewrites
 * a binding must call bindings_changed, before the lines show the new content.
 */
#include <gtest/gtest.h>

#include "tests/setup/schedule/scheduling_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using namespace schedule;
using schedule_test::SchedulingTest;
using workspace_test::crlf;

class EventOverlaysTest : public SchedulingTest {
 protected:
  void SetUp() override {
    SchedulingTest::SetUp();
    // A and B share M2 while News/C has M3 to itself, so every test starts with one conflicting
    // pair and one overlay free of conflict. The listing comes last because it reads the files
    // written before it.
    machines({"M1", "M2", "M3"});
    overlayFolder("A", {"M1", "M2"});
    overlayFolder("B", {"M2"});
    overlayFolder("News/C", {"M3"});
    playlist("Promo", {{"Show", event_lines({"A", "B", "News/C"})}});
    playlist_panel().list_playlists("Promo");
  }
  QStringList lines() { return model().lstOVERLAYS_EV.lines; }
};

TEST_F(EventOverlaysTest, SharedMachinesAreMarkedAndWarned) {
  EXPECT_EQ(lines(), (QStringList{"1. ** A", "2. ** B", "3.     News/C"}));
  // The data values number the overlays from 1, whereas selected and the click arguments count
  // lines from 0.
  EXPECT_EQ(model().lstOVERLAYS_EV.data, (QList<int>{1, 2, 3}));
  EXPECT_TRUE(model().labWARN_CONFLICT.visible);
  EXPECT_EQ(lines()[2], "3." + QString(5, ' ') + "News/C");
  model().lstOVERLAYS_EV.selected = 1;
  replies = {Answer::kCancel};
  overlays().cmdDEL_OVERLAY_EV_Click();
  EXPECT_EQ(boxes.join(';'),
            MSG(workspace::msg::kRemovingOverlay) + "|" + MSG(workspace::msg::kRemoveOverlayEventList) + "\r\n\r\nB");
  EXPECT_EQ(lines().size(), 3);
  replies = {Answer::kOk};
  overlays().cmdDEL_OVERLAY_EV_Click();
  EXPECT_EQ(lines(), (QStringList{"1.     A", "2.     News/C"}));
  EXPECT_FALSE(model().labWARN_CONFLICT.visible);
  EXPECT_TRUE(model().imgUPDATE_EV.visible);
}

// The warning is about shared machines alone, so overlays that cannot be found get their own text
// in the line but do not raise it.
TEST_F(EventOverlaysTest, MissingOverlaysAloneWarnOfNothing) {
  write(event_path("Promo", "Show"), crlf(event_lines({"News/C", "Gone", "../../x"})));
  playlist_panel().list_playlists("Promo");
  EXPECT_EQ(lines(), (QStringList{"1.     News/C", "2.   <not found> Gone", "3.   <not found> ../../x"}));
  EXPECT_FALSE(model().labWARN_CONFLICT.visible);
}

TEST_F(EventOverlaysTest, TenOverlaysAreNumberedWithTwoDigits) {
  QStringList names;
  for (int i = 0; i < 10; ++i) {
    overlayFolder(QStringLiteral("O%1").arg(i), {});
    names << QStringLiteral("O%1").arg(i);
  }
  write(event_path("Promo", "Show"), crlf(event_lines(names)));
  playlist_panel().list_playlists("Promo");
  ASSERT_EQ(lines().size(), 10);
  EXPECT_EQ(lines()[0], "01.     O0");
  EXPECT_EQ(lines()[9], "10.     O9");
  // With ten entries the numbers are padded, since "10." would sort before "2." as text. Sorting
  // must therefore leave the list as it is.
  QStringList sorted = lines();
  sorted.sort();
  EXPECT_EQ(sorted, lines());
}

TEST_F(EventOverlaysTest, AddingTheTreesOverlay) {
  host.treeCurrent = "";  // a folder node
  overlays().cmdADD_OVERLAY_EV_Click();
  EXPECT_EQ(lines().size(), 3);
  EXPECT_FALSE(model().imgUPDATE_EV.visible);
  host.treeCurrent = "News/C";
  overlays().cmdADD_OVERLAY_EV_Click();
  // The tree's overlay is appended even when the event already holds it. The two entries then
  // share M3 with each other, so both are marked.
  EXPECT_EQ(lines(), (QStringList{"1. ** A", "2. ** B", "3. ** News/C", "4. ** News/C"}));
  EXPECT_TRUE(model().imgUPDATE_EV.visible);
  overlays().cmdSAVE_EV_Click();
  EXPECT_FALSE(model().imgUPDATE_EV.visible);
  EXPECT_EQ(read(event_path("Promo", "Show")).count("overlay = "), 4);
  EXPECT_TRUE(read(event_path("Promo", "Show")).endsWith("overlay = News/C\r\noverlay = News/C\r\n"));
}

TEST_F(EventOverlaysTest, OpeningAnOverlayInTheTree) {
  host.tree = {"A", "B"};
  overlays().lstOVERLAYS_EV_Click(0);
  EXPECT_EQ(host.opened.last(), "A");
  EXPECT_TRUE(model().txtEVENT_PROP.visible);
  EXPECT_EQ(model().txtEVENT_PROP.text, MSG(workspace::msg::kOverlayOk));
  EXPECT_EQ(model().lstOVERLAYS_EV.selected, 0);

  overlays().lstOVERLAYS_EV_Click(2);  // News/C is not in the tree any more
  // The failed click selects the tree's root and also rewrites the line, which until then showed
  // the overlay as present.
  EXPECT_EQ(host.rootSelected, 1);
  EXPECT_EQ(lines()[2], "3.   <not found> News/C");
  EXPECT_EQ(model().txtEVENT_PROP.text, MSG(workspace::msg::kOverlayNotFoundMy));
}

TEST_F(EventOverlaysTest, ChangedBindingsAreShownAgain) {
  // Moving B from M2 to M3 moves the conflict too: A is alone on M2 now, and B meets News/C on M3.
  write(labels() + "B/bind.ini", crlf({"Machine = M3"}));
  panel->bindings_changed();
  EXPECT_EQ(lines(), (QStringList{"1.     A", "2. ** B", "3. ** News/C"}));
}

}  // namespace
