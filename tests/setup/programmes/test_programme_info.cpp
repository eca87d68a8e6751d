// Durations, chains, summaries, the management of programmes and the
// scaling of the screen layout, without the editor's form.

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "setup/programmes/manage_programmes.h"
#include "setup/programmes/programme_info.h"
#include "setup/programmes/screen_layout.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/owner.h"
#include "tests/setup/programmes/programme_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tests/support/scripted_dialogs.h"

namespace {

using namespace programmes;
using workspace::Programme;
using workspace::ProgrammeEntry;

// Gives an entry whose frame set is already filled in, so these tests need no files on disk. A
// duration of 0 with one frame stands for a still picture.
ProgrammeEntry animated(int duration, int frames = 25) {
  ProgrammeEntry e;
  e.File = "logo.times";
  e.frames.Width = 200;
  e.frames.Height = 100;
  e.frames.FrameCount = frames;
  e.frames.Duration = duration;
  return e;
}
// A blank is marked in two places, by the file name "<blank>" and by a width of -1. Keep both when
// changing it.
ProgrammeEntry blank() {
  ProgrammeEntry e;
  e.File = "<blank>";
  e.frames.Width = -1;
  return e;
}

// Each case fills an empty programme, then checks the sum in milliseconds and its text separately.
// The sum is kept in 64 bits, as the last case needs.
TEST(ProgrammeDurations, EntriesAddMovesAnimationsAndDelays) {
  struct Case {
    const char* what;
    std::function<void(Programme&)> make;
    int64_t ms;
    QString text;
  };
  const std::vector<Case> cases = {
      {"animation twice, then a blank",
       [](Programme& p) {
         // 2 x 1000 for the plays, 500 of delay once after them and 1000 for the blank make 3500.
         // The delay is not repeated with the animation.
         ProgrammeEntry a = animated(1000);
         a.Repeat = 2;
         a.Delay = 500;
         p.Entries.append(a);
         ProgrammeEntry b = blank();
         b.Delay = 1000;
         p.Entries.append(b);
       },
       3500, "0:00:03.50"},
      {"a moving blank adds its move",
       [](Programme& p) {
         ProgrammeEntry b = blank();
         b.Delay = 1000;
         b.MoveFromPrevious = true;
         b.MoveFromPreviousDur = 2500;
         p.Entries.append(b);
       },
       3500, "0:00:03.50"},
      {"moving animation adds the rest of the move",
       [](Programme& p) {
         // The move's 2500 and one play's 1000 make 3500. The remaining 500 is what is left of
         // 2500 after two whole plays of 1000, giving 4000.
         ProgrammeEntry a = animated(1000);
         a.MoveFromPrevious = true;
         a.MoveFromPreviousDur = 2500;
         p.Entries.append(a);
       },
       4000, "0:00:04.00"},
      {"still animation while moving: no rest",
       [](Programme& p) {
         // The same values as the case before. With the animation held still during the move there
         // is no part play to add, so 2500 + 1000 stays 3500.
         ProgrammeEntry a = animated(1000);
         a.MoveFromPrevious = true;
         a.MoveFromPreviousDur = 2500;
         a.NoAnimationMove = true;
         p.Entries.append(a);
       },
       3500, "0:00:03.50"},
      {"a static picture adds move and delay",
       [](Programme& p) {
         // The count of 5 must not multiply anything here: a still picture has no play to repeat,
         // so the delay of 700 is the whole duration.
         ProgrammeEntry s = animated(0, 1);
         s.Delay = 700;
         s.Repeat = 5;
         p.Entries.append(s);
       },
       700, "0:00:00.70"},
      {"no animation at position",
       [](Programme& p) {
         // The switch takes the 1000 of animation out of the sum. The delay of 999 also shows that
         // hundredths are cut off, not rounded: 0.99 and not 1.00.
         ProgrammeEntry a = animated(1000);
         a.NoAnimation = true;
         a.Delay = 999;
         p.Entries.append(a);
       },
       999, "0:00:00.99"},
      {"beyond 32 bits",
       [](Programme& p) {
         // One such entry already lasts 65,534,000,000 ms, far beyond a 32-bit integer, so each
         // product has to be formed in 64 bits and not just the final sum.
         for (int i = 0; i < 3; ++i) {
           ProgrammeEntry a = animated(2000000);
           a.Repeat = 32767;
           p.Entries.append(a);
         }
       },
       int64_t(3) * 2000000 * 32767, "54611:40:00.00"},
  };
  for (const Case& c : cases) {
    Programme p;
    c.make(p);
    EXPECT_EQ(programme_durations(p), c.ms) << c.what;
    // Formats the expected value, not the computed one, so a wrong sum doesn't make the text check
    // fail as well.
    EXPECT_EQ(format_duration(c.ms), c.text) << c.what;
  }
  EXPECT_EQ(format_duration(83450), "0:01:23.45");
  // 3723999 ms is 3723 s and 999 ms: one hour, two minutes, three seconds and .99. Hours are not
  // padded, minutes and seconds take two digits.
  EXPECT_EQ(format_duration(3723999), "1:02:03.99");
  EXPECT_EQ(format_duration(60000), "0:01:00.00");
  EXPECT_EQ(format_duration(36000000), "10:00:00.00");
}

// A repeat count of 0 plays without end. A chain is the run of limited programmes around the
// edited one, closed by the first endless programme after it or by the end of the table. An
// endless programme before the run is not part of it.
TEST(ProgrammeChains, LimitedProgrammesHandOverToTheNext) {
  // One pass of programme n lasts n seconds.
  const auto table = [](std::vector<int> repeats) {
    common::List<Programme> t;
    for (size_t i = 0; i < repeats.size(); ++i) {
      Programme p;
      p.ProgramRepeat = repeats[i];
      ProgrammeEntry b = blank();
      // Different lengths per programme let a sum show which programmes went into it. With counts
      // 2, 3 and 0, programme 3 starts at 2 x 1000 + 3 x 2000 = 8000.
      b.Delay = 1000 * static_cast<int>(i + 1);
      p.Entries.append(b);
      t.append(p);
    }
    return t;
  };
  struct Case {
    std::vector<int> repeats;
    int edited;
    bool chained;
    int start, end;
    bool endless;
    int64_t total, thisStart;
  };
  const std::vector<Case> cases = {
      {{2, 3, 0}, 2, true, 1, 3, true, 0, 2000},
      {{2, 3, 0}, 3, true, 1, 3, true, 0, 2000 + 6000},
      {{0, 2, 1}, 2, true, 2, 3, false, 2 * 2000 + 3000, 0},
      {{0, 2, 1}, 1, false, 0, 0, false, 0, 0},
      {{0}, 1, false, 0, 0, false, 0, 0},
      {{0, 0, 0}, 2, false, 0, 0, false, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh table for each case, so that a pass time kept by an earlier case can't satisfy the
    // cache check below.
    common::List<Programme> t = table(c.repeats);
    const ChainInfo info = chain_info(t, c.edited);
    // The pass is checked before the chain, because it has to be filled in for an unchained
    // programme too. Programmes count from 1, so number n lasts n x 1000.
    EXPECT_EQ(info.pass, 1000 * c.edited);
    EXPECT_EQ(info.chained, c.chained) << c.edited;
    if (!c.chained) continue;
    EXPECT_EQ(info.start, c.start);
    EXPECT_EQ(info.end, c.end);
    EXPECT_EQ(info.endless, c.endless);
    // A chain that ends in an endless programme has no total to compare; the 0 in those cases is a
    // filler.
    if (!c.endless) {
      EXPECT_EQ(info.total, c.total);
    }
    EXPECT_EQ(info.thisStart, c.thisStart);
    EXPECT_EQ(pass_cache(t[c.start]), 1000 * c.start);  // kept for later refreshes
  }
}

TEST(ProgrammeTexts, LinesAndSummariesOfEntries) {
  // Declared before the owner that is given it, so it is destroyed after the owner.
  testsupport::FakeServices services;
  testsupport::CurrentStateOwner owner(workspace::system_environment(), services);
  workspace::load_default_MSG(owner);
  const workspace::MessageTable& messages = owner.state().messages;
  ProgrammeEntry a = animated(1000);
  // The extension is removed whatever its case, while the name itself keeps its capitals.
  a.File = "Logo.TIMES";
  a.Delay = 1500;
  a.Transparency = 20;
  a.X = 10;
  a.Y = 20;
  a.Repeat = 3;
  EXPECT_EQ(entry_file_name(messages, a), "Logo");
  EXPECT_EQ(entry_summary(messages, a).text, "alpha=20  delay=1.50\r\nx,y=10,20  repeat=3");
  EXPECT_EQ(entry_summary(messages, a).delayLabel,
            workspace::MSG(messages, workspace::msg::kDelayAfterPlaybackSeconds));
  // The move time appears in the summary once the switch is on. Switching the animation off adds a
  // note but leaves the repeat count in the text.
  a.MoveFromPrevious = true;
  a.MoveFromPreviousDur = 2500;
  a.NoAnimation = true;
  EXPECT_EQ(entry_summary(messages, a).text,
            "alpha=20  delay=1.50  movefrom=2.50\r\nx,y=10,20  repeat=3  no_animation!");
  ProgrammeEntry b = blank();
  b.Delay = 250;
  EXPECT_EQ(entry_file_name(messages, b), "<blank>");
  EXPECT_EQ(entry_summary(messages, b).text, "blank, delay=0.25");
  EXPECT_EQ(entry_summary(messages, b).delayLabel, workspace::MSG(messages, workspace::msg::kShowBlankSeconds));
  // An entry without a frame set keeps its extension in the list, so the operator sees the full
  // name of the file that is missing.
  ProgrammeEntry gone;
  gone.File = "old.times";
  EXPECT_EQ(entry_file_name(messages, gone), "<not found>old.times");
}

// Two results are checked for each line. The design size is halved for screens wider than 1920,
// and the box depends on the ratio alone: 1280x1024 and 720x576 are both 1.25 and share one box.
TEST(ScreenLayout, TargetScreensScaleTheBox) {
  struct Case {
    QString line;
    int designW, designH, boxW, boxH;
  };
  const std::vector<Case> cases = {
      {"1920x1080 (1080p, FullHD)", 1920, 1080, 4995, 2805},
      {"3840x2160", 1920, 1080, 4995, 2805},
      {"4096x2160 (DCI)", 2048, 1080, 4995, 2631},  // h = 1920 / 1.8963 = 1013
      {"1280x1024", 1280, 1024, 3512, 2805},        // w = 1.25 x 1080 = 1350
      {"720x576 (PAL)", 720, 576, 3512, 2805},
      {"1921x1080", 960, 540, 4995, 2805},  // halves to even
  };
  for (const Case& c : cases) {
    int32_t w = 0;
    int32_t h = 0;
    ASSERT_TRUE(resolution_of_line(c.line, w, h)) << qPrintable(c.line);
    const DesignSize d = design_size(w, h);
    EXPECT_EQ(d.width, c.designW) << qPrintable(c.line);
    EXPECT_EQ(d.height, c.designH) << qPrintable(c.line);
    const QRect box = screen_box(d);
    EXPECT_EQ(box.topLeft(), QPoint(kScreenBoxLeft, kScreenBoxTop));
    EXPECT_EQ(box.size(), QSize(c.boxW, c.boxH)) << qPrintable(c.line);
  }
  // Both start at 7 to show that a refused line leaves the caller's values alone. "0x0 (none)" has
  // the right form but is refused as well.
  int32_t w = 7;
  int32_t h = 7;
  for (const char* bad : {"bad line", "x1080", "1920x", "0x0 (none)", ""}) {
    EXPECT_FALSE(resolution_of_line(bad, w, h)) << bad;
  }
  EXPECT_EQ(w, 7);
}

TEST(ScreenLayout, DraggingAndTypingFollowTheScale) {
  struct Case {
    DesignSize design;
    QPoint position;
  };
  for (const Case& c : {Case{{1920, 1080}, {960, 540}}, Case{{2048, 1080}, {1024, 540}}, Case{{1280, 1024}, {640, 512}},
                        Case{{720, 576}, {-100, 575}}}) {
    // A screen pixel covers more than two box units in all four designs, for example 4995 / 1920 =
    // 2.6, so rounding to whole units and back loses no position.
    const QRect box = screen_box(c.design);
    // The rectangle put where the position lies, then dropped: the same position.
    const QRect r = image_rect(box, c.design, c.position.x(), c.position.y(), 200, 100);
    EXPECT_EQ(position_of(box, c.design, r.topLeft()), c.position) << c.design.width;
    // Its corner at the middle of the box.
    const QPoint mid = position_of(box, c.design, box.topLeft() + QPoint(box.width() / 2, box.height() / 2));
    // One pixel of tolerance is needed because the box's half is an integer: 2497 of 4995 units is
    // 959.8 on a 1920 screen.
    EXPECT_NEAR(mid.x(), c.design.width / 2, 1);
    EXPECT_NEAR(mid.y(), c.design.height / 2, 1);
  }
  // An image 200 wide on a 1920 screen: from one pixel beyond itself to one
  // beyond the screen; text that is no number counts as 0.
  EXPECT_EQ(limit_position("-500", 200, 1920), -201);
  EXPECT_EQ(limit_position("5000", 200, 1920), 1921);
  EXPECT_EQ(limit_position("12.5", 200, 1920), 12);
  EXPECT_EQ(limit_position("top", 200, 1080), 0);
  const QRect box = screen_box({1920, 1080});
  // 1921 x 4995 / 1920 = 4997.6, so the image starts 4998 units from the box's left edge.
  // QRect::right() is left + width - 1, here 4994 units from it, hence the 4.
  EXPECT_EQ(image_rect(box, {1920, 1080}, 1921, 0, 200, 100).left(), box.right() + 4);  // just right of the box
}

TEST(ScreenLayout, TintCaptionAndMovementMarks) {
  EXPECT_EQ(shade_colour(0), 0xE0E0E0u);
  // The grey falls evenly from 224 at 0 to 128 at 100, so 50 gives 224 - 48 = 176.
  EXPECT_EQ(shade_colour(50), 0xB0B0B0u);  // 176
  EXPECT_EQ(shade_colour(100), 0x808080u);
  ProgrammeEntry a = animated(2400, 60);
  EXPECT_EQ(image_caption(a), "ANIM\r\n2.4 s\r\n[60 f]");
  a.NoAnimation = true;
  EXPECT_EQ(image_caption(a), "STAT");
  EXPECT_EQ(image_caption(animated(0, 1)), "STAT");

  // A, blank, blank, B moving: the circle at A; A moving: at B (the loop).
  Programme p;
  ProgrammeEntry first = animated(1000);
  first.X = 100;
  first.Y = 50;
  p.Entries.append(first);
  p.Entries.append(blank());
  p.Entries.append(blank());
  ProgrammeEntry last = animated(1000);
  last.X = 960;
  last.Y = 540;
  last.MoveFromPrevious = true;
  p.Entries.append(last);
  const DesignSize d{1920, 1080};
  const QRect box = screen_box(d);
  // Entries count from 1. The search for the start of the move goes back from entry 4 over the
  // blanks 3 and 2 to entry 1.
  LayoutDrawing drawing = draw_layout(box, d, p, 4);
  ASSERT_TRUE(drawing.moveShown);
  EXPECT_EQ(drawing.lineFrom, image_rect(box, d, 100, 50, 0, 0).topLeft());
  EXPECT_EQ(drawing.lineTo, drawing.image.topLeft());
  // The first entry has nothing before it, so the search wraps round to the last one, as in a
  // programme that repeats.
  p.Entries[1].MoveFromPrevious = true;
  drawing = draw_layout(box, d, p, 1);
  EXPECT_EQ(drawing.lineFrom, image_rect(box, d, 960, 540, 0, 0).topLeft());
  // Every entry after it a blank: its own corner, a line of no length.
  p.Entries[4] = blank();
  drawing = draw_layout(box, d, p, 1);
  EXPECT_EQ(drawing.lineFrom, drawing.lineTo);
  EXPECT_FALSE(draw_layout(box, d, p, 2).imageShown);  // a blank is not drawn
}

class ManageTest : public programme_test::ProgrammeTest {
 protected:
  // Replaces the owner's whole table. Call it before the dialog's load(), since Cancel returns to
  // the table of the opening. The duration of 100 x i marks each programme's entry, so a copy can
  // be traced to its source.
  void table(int n) {
    workspace::owner().change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) {
      common::List<Programme>& t = w.programmes.Programmes;
      t.clear();
      for (int i = 1; i <= n; ++i) {
        Programme p;
        p.Program = "P" + QString::number(i);
        p.ProgramID = i;
        p.Entries.append(animated(100 * i));
        t.append(p);
      }
    });
  }
  // Reads the owner's state and not the dialog's lines, so the tests see what was really stored.
  QStringList names() const {
    QStringList out;
    for (const Programme& p : workspace::owner().state().programmes.Programmes) out << p.Program;
    return out;
  }
  QList<int> ids() const {
    QList<int> out;
    for (const Programme& p : workspace::owner().state().programmes.Programmes) out << p.ProgramID;
    return out;
  }
  void SetUp() override {
    // The base set-up comes first because the dialog is built on the state owner.
    ProgrammeTest::SetUp();
    made.emplace(*stateOwner, dialogs);
  }
  ManageProgrammes& dialog() { return *made; }

  testsupport::ScriptedDialogs dialogs;
  std::optional<ManageProgrammes> made;  // on the test's state owner
};

TEST_F(ManageTest, DuplicateOrderRenameAndDelete) {
  table(3);
  dialog().load();
  EXPECT_EQ(dialog().lines(), QStringList({"1. P1", "2. P2", "3. P3"}));
  dialog().select(1);
  dialog().cmdDUP_Click();
  EXPECT_EQ(names(), QStringList({"P1", "P2", "P2", "P3"}));
  EXPECT_EQ(dialog().selected(), 2);
  EXPECT_EQ(programme(3).Entries[1].frames.Duration, 200);
  EXPECT_EQ(ids(), (QList<int>{1, 2, 0, 3}));  // a copy with an id of its own, the smallest free

  dialog().select(0);
  dialog().cmdUP_Click();  // the first stays
  dialog().select(3);
  dialog().cmdDOWN_Click();  // the last stays
  EXPECT_EQ(names(), QStringList({"P1", "P2", "P2", "P3"}));
  dialog().cmdUP_Click();
  EXPECT_EQ(names(), QStringList({"P1", "P2", "P3", "P2"}));
  EXPECT_EQ(dialog().selected(), 2);

  // One text is scripted, so the second rename finds none and counts as cancelled. The spaces at
  // both ends must survive.
  dialogs.texts = {QString(" Late show ")};
  dialog().cmdRENAME_Click();
  EXPECT_EQ(programme(3).Program, " Late show ");
  dialog().cmdRENAME_Click();  // Cancel
  EXPECT_EQ(programme(3).Program, " Late show ");

  dialog().cmdNEW_Click();
  EXPECT_EQ(dialog().lines().last(), "5. ");
  EXPECT_EQ(dialog().selected(), 4);
  EXPECT_TRUE(programme(5).Entries.is_empty());
  EXPECT_EQ(programme(5).ProgramRepeat, 0);
  // Ids travel with their programmes when the order changes. 0 to 3 are taken, so the new
  // programme gets 4.
  EXPECT_EQ(ids(), (QList<int>{1, 2, 3, 0, 4}));

  // One Cancel is scripted for two questions: the first deletion is refused, the second goes ahead
  // and leaves nothing selected.
  answers = {workspace::Answer::kCancel};
  dialog().cmdDELETE_Click();
  EXPECT_EQ(workspace::owner().state().programmes.Programmes.count(), 5);
  dialog().select(0);
  dialog().cmdDELETE_Click();
  EXPECT_EQ(names().first(), "P2");
  EXPECT_EQ(dialog().selected(), -1);
  EXPECT_EQ(asked, QStringList({workspace::MSG(messages(), workspace::msg::kDeleteProgram),
                                workspace::MSG(messages(), workspace::msg::kDeleteProgram)}));

  // Cancel gives back the table of the opening, entries included.
  dialog().cmdCANCEL_Click();
  EXPECT_EQ(names(), QStringList({"P1", "P2", "P3"}));
  EXPECT_EQ(programme(2).Entries[1].frames.Duration, 200);
}

// Every id taken (the catalogue holds one byte per programme): a copy keeps
// its id and a new programme gets 0, as the table can hold more programmes
// than there are ids.
TEST_F(ManageTest, AddedProgrammesTakeAFreeIdWhileThereIsOne) {
  table(256);
  workspace::owner().change(workspace::Aspect::kProgrammes, [&](workspace::Workspace& w) {
    // Gives out 255 down to 0, so each id is used once. Programme 3 held 253; giving it 7, which
    // another programme has too, frees that single id.
    for (int i = 1; i <= 256; ++i) w.programmes.Programmes[i].ProgramID = 256 - i;
    w.programmes.Programmes[3].ProgramID = 7;  // 253 is free
  });
  dialog().load();
  dialog().select(0);
  dialog().cmdDUP_Click();
  EXPECT_EQ(programme(2).ProgramID, 253);
  dialog().cmdDUP_Click();  // of that copy: none is free now, so its id stays
  EXPECT_EQ(programme(3).ProgramID, 253);
  dialog().cmdNEW_Click();
  // 256 programmes and two copies make 258, so the new one is number 259. It gets 0 although
  // another programme already has it.
  EXPECT_EQ(programme(259).ProgramID, 0);
}

TEST_F(ManageTest, LimitsOfTheTable) {
  table(1);
  dialog().load();
  dialog().select(0);
  // The last programme can't be deleted: the operator gets this message in place of the question,
  // and the table stays as it is.
  dialog().cmdDELETE_Click();
  EXPECT_EQ(asked, QStringList({workspace::MSG(messages(), workspace::msg::kCantDeleteSingleProgram)}));
  EXPECT_EQ(workspace::owner().state().programmes.Programmes.count(), 1);

  // Starts one below the limit, so the first copy must still succeed and the next copy and the new
  // programme must both be refused.
  table(kMaxProgrammes - 1);
  dialog().load();
  dialog().select(0);
  dialog().cmdDUP_Click();
  EXPECT_EQ(workspace::owner().state().programmes.Programmes.count(), kMaxProgrammes);
  asked.clear();
  dialog().cmdDUP_Click();
  dialog().cmdNEW_Click();
  EXPECT_EQ(workspace::owner().state().programmes.Programmes.count(), kMaxProgrammes);
  // Written out rather than taken from the message table, so the check also covers the number
  // filled into the text.
  const QString full = "Can't add: too many programs (maximum number is 2047).";
  EXPECT_EQ(asked, QStringList({full, full}));
}

}  // namespace
