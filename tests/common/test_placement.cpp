#include <gtest/gtest.h>

#include "common/placement.h"

using namespace common;

namespace {

// A form as PlaceFormOnScreen sees it: a frame in pixels that can be moved.
struct FakeForm {
  QRect frame;
  QRect frameGeometry() const { return frame; }
  void move(int x, int y) { frame.moveTo(x, y); }
};

}  // namespace

TEST(Placement, PullsPositionsBackInsideTheScreen) {
  constexpr int t = kTwipsPerPixel;
  // Two monitors: a 1280x1024 one left of a 1920x1080 primary.
  const QRect twoScreens(-1280 * t, 0, 3200 * t, 1080 * t);
  const QRect one(0, 0, 1920 * t, 1080 * t);
  struct Case {
    QRect screen;
    int width, height, left, top, expectLeft, expectTop;
  };
  for (const Case& c : {
           Case{twoScreens, 800 * t, 600 * t, -10000, 300, -10000, 300},       // on the left monitor: stays
           Case{one, 800 * t, 600 * t, 2500 * t, 900 * t, 1120 * t, 480 * t},  // monitor gone: right and bottom edge
           Case{one, 800 * t, 600 * t, -20000, -5, 0, 0},                      // left and top edges
           Case{one, 2500 * t, 600 * t, 100, 100, 0, 100},                     // wider than the screen: left edge
           Case{one, 800 * t, 1200 * t, 100, 100, 100, 0},                     // higher than the screen: top edge
           Case{QRect(), 800 * t, 600 * t, 99999, 99999, 99999, 99999},        // no screen known: unchanged
       }) {
    int left = c.left;
    int top = c.top;
    place_on_screen(c.screen, c.width, c.height, left, top);
    EXPECT_EQ(left, c.expectLeft) << c.left;
    EXPECT_EQ(top, c.expectTop) << c.top;
  }
}

TEST(Placement, MovesTheFormAndKeepsTheCorrectedPosition) {
  FakeForm form{QRect(0, 0, 800, 600)};
  int left = 3000 * kTwipsPerPixel;
  int top = -100;
  PlaceFormOnScreen(form, &form, left, top, QRect(0, 0, 1920, 1080));
  EXPECT_EQ(left, 1120 * kTwipsPerPixel);
  EXPECT_EQ(top, 0);
  EXPECT_EQ(form.frame, QRect(1120, 0, 800, 600));
}
