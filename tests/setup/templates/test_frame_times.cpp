/*
 * Tests how frame times are parsed, stored and edited, from single functions up to the wizard.
 * Tables of inputs drive the conversion and file-writing functions directly. The dialog tests open
 * an FpsDuration for a given frame count and screen rate, set a text box, call its Validate
 * handler and compare the confirmed value with what OK or Cancel leaves as the result. The wizard
 * tests put numbered PNG files into a source folder, queue the first one as the picked file and go
 * on to the frame-times step, where edits are made in a copy that Back discards and saving writes
 * to the template's times file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <optional>

#include "setup/templates/fps_duration.h"
#include "setup/templates/frame_times.h"
#include "setup/templates/graphic_import.h"
#include "tests/setup/templates/graphics_fixture.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::GraphicsTest;
using workspace::MSG;

common::LongList times(std::initializer_list<int> values) {
  common::LongList out;
  for (int v : values) out.append(v);
  return out;
}

// Typed seconds become whole milliseconds held between 10 and 32767, and both comma and point work
// as the decimal sign. Text without a number, a negative value or one that is too small gives 10,
// while "40" would be 40000 and is cut to 32767. Halves round to even: 0.0125 s is 12.5 ms and
// gives 12, but 0.0135 s is 13.5 ms and gives 14.
TEST(FrameTimes, TypedTimesAreReadAsSecondsAndHeldToTheirLimits) {
  struct Case {
    const char* typed;
    int ms;
  };
  const Case cases[] = {{"1,5", 1500}, {"1.5", 1500},  {"", 10},       {"abc", 10},       {"0.004", 10},
                        {"40", 32767}, {"0.0125", 12}, {"0.0135", 14}, {" 2.25 s", 2250}, {"-3", 10}};
  for (const Case& c : cases) EXPECT_EQ(read_frame_time(c.typed), c.ms) << c.typed;
  // The display keeps two decimals, so 1234 ms reads as 1.23; reading that text back would give
  // 1230, not the stored time.
  EXPECT_EQ(frame_time_text(1234), "1.23");
  EXPECT_EQ(frame_time_text(40), "0.04");
}

TEST(FrameTimes, TimesFilesAreWrittenByteForByte) {
  QTemporaryDir dir;
  struct Case {
    int w;
    int h;
    common::LongList t;
    QByteArray bytes;
  };
  // The first line holds width and height, then comes one time per frame, and each line ends in CR
  // LF, the last one too. The writer sets no limits of its own: 0 and 40000 go out as given,
  // although read_frame_time would yield neither.
  const Case cases[] = {
      {640, 480, times({100, 100, 100}), "640 480\r\n100\r\n100\r\n100\r\n"},
      {320, 240, times({0}), "320 240\r\n0\r\n"},
      {7, 9, times({40000, 12}), "7 9\r\n40000\r\n12\r\n"},
  };
  for (const Case& c : cases) {
    // The same path serves each case, so the shorter second file (12 bytes after 24) also proves
    // that old content is not left behind at the end.
    const QString path = dir.path() + "/x.times";
    ASSERT_TRUE(write_times_file(path, c.w, c.h, c.t));
    EXPECT_EQ(testsupport::read_file(path), c.bytes);
  }
}

TEST(FrameTimes, TheDialogResultBecomesOneTimePerFrame) {
  struct Case {
    int frames;
    int duration;
    const char* fps;
    int each;
  };
  // A duration is divided by the frame count, 1000 / 3 giving 333; with Duration 0 the rate
  // decides, 1000 / 30 giving 33. A zero rate, or neither value, yields 0, which stands for no
  // usable time rather than a delay.
  const Case cases[] = {
      {100, 4000, "", 40}, {100, 0, "30.000", 33}, {100, 0, "25.000", 40}, {3, 1000, "", 333},
      {2, 0, "0.000", 0},  {10, 0, "", 0},         {4, 10, "", 2},  // halves to even: 2.5 -> 2
  };
  for (const Case& c : cases) {
    FpsDurationResult r;
    r.Duration = c.duration;
    r.FpsText = c.fps;
    EXPECT_EQ(common_frame_time(r, c.frames), c.each) << c.frames << " " << c.duration << " " << c.fps;
  }
}

class FpsTest : public GraphicsTest {
 protected:
  FpsDuration& open(int frames, int rate, int each) {
    workspace::owner().change(workspace::Aspect::kStartup,
                              [&](workspace::Workspace& w) { w.startup.ScreenFps = rate; });
    common::LongList frameTimes;
    for (int i = 0; i < frames; ++i) frameTimes.append(each);
    // From the second call on, this assigns to the object already held by the optional. References
    // returned by earlier calls therefore see the new dialog, so a test must finish with one
    // before it opens the next.
    dialog = FpsDuration(*stateOwner, frames, frameTimes);
    dialog->Form_Load();
    return *dialog;
  }
  const FpsDurationResult& confirmed() { return dialog->confirmed(); }
  // A missing answer is recorded as a failure, and the confirmed value is returned instead so that
  // the empty optional is not dereferenced.
  const FpsDurationResult& result() {
    EXPECT_TRUE(dialog->result().has_value());
    return dialog->result() ? *dialog->result() : dialog->confirmed();
  }
  std::optional<FpsDuration> dialog;
};

// The highest rate is half the screen rate, so 50 gives 25 fps and 100 frames need at least 100 /
// 25 = 4 s. The longest duration, 1092:15, is 65535 s, and 100 / 65535 = 0.0015 is shown as 0.002.
// The starting values come from the frames themselves: 100 times 100 ms is 10 s, or 10 fps.
TEST_F(FpsTest, LimitsFollowTheFrameCountAndTheRefreshRate) {
  FpsDuration& d = open(100, 50, 100);
  EXPECT_EQ(d.txtMODE, "50 (25.000)");
  EXPECT_EQ(d.txtFRAMES, "100");
  EXPECT_EQ(d.txtMAXFPS, "25.000");
  EXPECT_EQ(d.txtMINFPS, "0.002");
  EXPECT_EQ(d.txtMINDUR, "0:04.00");
  EXPECT_EQ(d.txtMAXDUR, "1092:15.00");
  EXPECT_EQ(d.txtDURATION, "0:10.00");
  EXPECT_EQ(d.txtFPS, "10.000");
  EXPECT_EQ(confirmed().Duration, 10000);
  EXPECT_TRUE(confirmed().FpsText.isEmpty());
  EXPECT_FALSE(d.result().has_value());  // no answer while open
  // At a screen rate of 25 the mode text has no halved rate in brackets, unlike the text for 50.
  EXPECT_EQ(open(10, 25, 100).txtMODE, "25");
  EXPECT_EQ(open(10, 75, 100).txtMAXFPS, "37.500");
}

// Validating one box rewrites the other from the frame count: 1:30 is 90 s, and 100 / 90 gives
// 1.111 fps. Confirming a rate sets Duration to 0, which is how common_frame_time knows that it
// must use the rate text.
TEST_F(FpsTest, TypedValuesAreReadWithinTheLimits) {
  FpsDuration& d = open(100, 50, 100);
  struct Case {
    const char* box;  // "d" duration, "f" rate
    const char* typed;
    const char* duration;
    const char* fps;
    int result;
  };
  const Case cases[] = {
      {"d", "1:30", "1:30.00", "1.111", 90000}, {"d", "0:05.5", "0:05.50", "18.182", 5500},
      {"d", "2", "2:00.00", "0.833", 120000},    // no ":": minutes
      {"d", "0:01", "0:04.00", "25.000", 4000},  // below the minimum
      {"f", "30", "0:04.00", "25.000", 0},       // above the maximum
      {"f", "29.97", "0:04.00", "25.000", 0},   {"f", "12.5", "0:08.00", "12.500", 0},
      {"f", "10,5", "0:10.00", "10.000", 0},  // "," is no decimal point here
  };
  // The dialog is not reopened between cases, so each one starts from the values the previous one
  // left.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    if (QLatin1String(c.box) == QLatin1String("d")) {
      d.txtDURATION = c.typed;
      d.txtDURATION_Validate();
    } else {
      d.txtFPS = c.typed;
      d.txtFPS_Validate();
    }
    EXPECT_EQ(d.txtDURATION, c.duration);
    EXPECT_EQ(d.txtFPS, c.fps);
    EXPECT_EQ(confirmed().Duration, c.result);
  }
  EXPECT_EQ(format_duration_text(95500), "1:35.50");
  EXPECT_EQ(format_fps_text(29.97), "29.970");
  EXPECT_EQ(fps_text_value("29.97"), 29.97);
}

// Without any typing, OK returns the duration found on opening, 100 times 40 ms. Once a rate is
// validated, the result carries the rate text and Duration 0, so just one of the two is set.
// Cancel leaves no result even though a new rate was already confirmed.
TEST_F(FpsTest, OkHandsOverTheValueConfirmedLastAndCancelNothing) {
  FpsDuration& d = open(100, 50, 40);
  d.cmdOK_Click();
  EXPECT_TRUE(d.closed());
  EXPECT_EQ(result().Duration, 4000);
  EXPECT_TRUE(result().FpsText.isEmpty());

  FpsDuration& r = open(100, 50, 40);
  r.txtFPS = "20";
  r.txtFPS_Validate();
  r.cmdOK_Click();
  EXPECT_EQ(result().Duration, 0);
  EXPECT_EQ(result().FpsText, "20.000");

  FpsDuration& c = open(100, 50, 40);
  c.txtFPS = "20";
  c.txtFPS_Validate();
  c.cmdCANCEL_Click();
  EXPECT_TRUE(c.closed());
  EXPECT_FALSE(c.result().has_value());
}

TEST_F(FpsTest, ArrowsStepWithinTheLimits) {
  FpsDuration& d = open(100, 50, 40);  // 25 fps
  d.txtFPS = "24.5";
  d.txtFPS_Validate();
  d.step(kFpsDown);  // halves to even: 24.5 -> 24 -> 23
  EXPECT_EQ(d.txtFPS, "23.000");
  d.step(kFpsDown);
  EXPECT_EQ(d.txtFPS, "22.000");
  // Under 1 fps the step down is a tenth, from 0.5 to 0.4, yet the step up goes straight to the
  // whole number 1.
  d.txtFPS = "0.5";
  d.txtFPS_Validate();
  d.step_fps_down();
  EXPECT_EQ(d.txtFPS, "0.400");
  d.step_fps_up();
  EXPECT_EQ(d.txtFPS, "1.000");
  // Duration arrows land on whole seconds: 10.70 goes up to 11.00 rather than 11.70, and two steps
  // down then give 9.00.
  d.txtDURATION = "0:10.70";
  d.txtDURATION_Validate();
  d.step_duration_up();
  EXPECT_EQ(d.txtDURATION, "0:11.00");
  d.step_duration_down();
  d.step_duration_down();
  EXPECT_EQ(d.txtDURATION, "0:09.00");
  d.txtDURATION = "0:04.50";
  d.txtDURATION_Validate();
  d.step_duration_down();  // held at the minimum
  EXPECT_EQ(d.txtDURATION, "0:04.00");

  // Two frames: the minimum rate is the smallest the box shows, 0.001 (not
  // 0.000, which would give no frame time); stepping down stops there and
  // the rate gives each frame its time.
  FpsDuration& two = open(2, 50, 100);
  // The lifted minimum rate also sets the longest duration: 2 / 0.001 is 2000 s, shown as 33:20,
  // instead of the 65535 s that apply to 100 frames.
  EXPECT_EQ(two.txtMINFPS, "0.001");
  EXPECT_EQ(two.txtMAXDUR, "33:20.00");
  for (int i = 0; i < 40; ++i) two.step_fps_down();
  EXPECT_EQ(two.txtFPS, "0.001");
  two.cmdOK_Click();
  EXPECT_EQ(result().FpsText, "0.001");
  // One frame at 0.001 fps lasts 1000 s, or 1000000 ms. The conversion does not apply the 32767
  // limit of typed times.
  EXPECT_EQ(common_frame_time(result(), 2), 1000000);
}

class FrameTimesStepTest : public GraphicsTest {
 protected:
  // A sequence of `count` frames of w x h picked from the sources folder.
  TemplateWizard& add_sequence(int count, int w = 16, int h = 8) {
    // Only the first file is queued as the picked one; the wizard finds the following frames by
    // counting up the number in the name. The file must be queued before the Next click, because
    // that click opens the file dialog.
    TemplateWizard& wiz = editTemplate();
    for (int i = 0; i < count; ++i)
      source(QStringLiteral("Run.%1.png").arg(i, 4, 10, QLatin1Char('0')), templates_test::flat_png(w, h));
    wiz.graphics().cmdGRAPHIC_ADD_Click();
    wiz.add_graphic().optFORMAT_Click(templates::kAddPngSequence);
    chosen.push_back(sources + "Run.0000.png");
    wiz.add_graphic().cmdNEXT_EDIT2_Click();
    return wiz;
  }
};

TEST_F(FrameTimesStepTest, TimesAreEditedInACopyAndWrittenWithTheFrames) {
  TemplateWizard& w = add_sequence(3, 640, 480);
  ASSERT_EQ(w.step(), WizardStep::kFrameTimes);
  EXPECT_EQ(w.frame_times().shown().lines,
            (QStringList{"0.10 - Run.0000.png", "0.10 - Run.0001.png", "0.10 - Run.0002.png"}));
  EXPECT_EQ(w.frame_times().shown().allTime, "0.30");
  EXPECT_FALSE(w.frame_times().shown().timeEnabled);
  w.frame_times().frame_time_up();  // nothing selected
  EXPECT_EQ(w.frame_times().shown().allTime, "0.30");
  w.frame_times().lstPNG_SEQ_Click(2);
  EXPECT_TRUE(w.frame_times().shown().timeEnabled);
  EXPECT_EQ(w.frame_times().shown().time, "0.10");
  // The full typed time is kept while the box and the list show it rounded: 100 + 1234 + 100 =
  // 1434 ms, hence a total of 1.43.
  w.frame_times().txtPNG_SEQ_TIME_Change("1,234");
  w.frame_times().txtPNG_SEQ_TIME_Validate();
  EXPECT_EQ(w.frame_times().shown().time, "1.23");
  EXPECT_EQ(w.frame_times().shown().lines[1], "1.23 - Run.0001.png");
  EXPECT_EQ(w.frame_times().shown().allTime, "1.43");
  // Back drops the edit; nothing is written.
  w.frame_times().cmdBACK_EDIT4_Click();
  EXPECT_EQ(w.step(), WizardStep::kAddGraphic);
  EXPECT_EQ(state().FrameTimes[2], 100);
  EXPECT_TRUE(QDir(templateFolder()).entryList({"*.png", "*.times"}).isEmpty());

  // The picked file has to be queued again for the second pass, but the format need not be chosen
  // again because the wizard remembers it.
  chosen.push_back(sources + "Run.0000.png");
  w.add_graphic().cmdNEXT_EDIT2_Click();
  w.frame_times().lstPNG_SEQ_Click(3);
  w.frame_times().txtPNG_SEQ_TIME_Change("1.234");
  w.frame_times().txtPNG_SEQ_TIME_Validate();
  w.frame_times().cmdNEXT_EDIT4_ADD_Click();
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
  EXPECT_TRUE(w.tree_needs_refresh() == false);  // the tree was refilled on the way
  // The file gets 1234, not the 1230 that the displayed 1.23 would suggest. Its name is the
  // lower-case base of the sequence, as are the names of the stored frames.
  EXPECT_EQ(read(templateFolder() + "run.times"), QByteArray("640 480\r\n100\r\n100\r\n1234\r\n"));
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(QFile::exists(templateFolder() + QStringLiteral("run.%1.png").arg(i, 4, 10, QLatin1Char('0'))));
  ASSERT_EQ(state().TemplateGraphics.count(), 1);
  EXPECT_EQ(state().TemplateGraphics[1].Kind, templates::kGraphicPngSequence);
  EXPECT_EQ(state().TemplateGraphics[1].Frames, 3);
}

// Sequences as editors name their frames: the frame number in any width
// after "_" or nothing, the first one 0 or 1. Each comes into the template
// as one animated graphic under the name without its number, and its
// deletion takes every frame and the times file.
TEST_F(FrameTimesStepTest, EditorNamedSequencesBecomeOneAnimatedGraphic) {
  struct Case {
    const char* pattern;  // %1: the frame number
    int first;
    int digits;
    const char* base;
  };
  const Case cases[] = {{"seq_%1.png", 0, 4, "seq"}, {"seq_%1.png", 1, 3, "seq"}, {"Wave%1.PNG", 1, 2, "wave"}};
  TemplateWizard& w = editTemplate();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    const auto name = [&](int n) { return QString::fromLatin1(c.pattern).arg(n, c.digits, 10, QLatin1Char('0')); };
    // Emptying the source folder keeps frames of the previous pattern out of this one; the first
    // two cases share the base "seq".
    QDir(sources).removeRecursively();
    for (int n = c.first; n < c.first + 4; ++n) source(name(n), templates_test::flat_png(16, 8));
    // Numbers first to first + 3 exist and first + 4 does not, so counting ends there and this
    // file must not be picked up.
    source(name(c.first + 5), templates_test::flat_png(16, 8));  // after a gap: not a frame
    w.graphics().cmdGRAPHIC_ADD_Click();
    w.add_graphic().optFORMAT_Click(templates::kAddPngSequence);
    chosen.push_back(sources + name(c.first));
    w.add_graphic().cmdNEXT_EDIT2_Click();
    ASSERT_EQ(w.step(), WizardStep::kFrameTimes);
    EXPECT_EQ(state().FrameCount, 4);
    EXPECT_EQ(w.chosen_text(1).properties,
              MSG(messages(), workspace::msg::kPngFilesAnimatedSequence) + "  -  16 x 8\r\nAnimation, 4 frames.");
    w.frame_times().cmdNEXT_EDIT4_ADD_Click();
    ASSERT_EQ(w.step(), WizardStep::kGraphics);
    const QString stored = QString::fromLatin1(c.base);
    // Stored frames are renumbered from 0000 with four digits, whatever the source used:
    // seq_001.png becomes seq.0000.png, and Wave01.PNG becomes wave.0000.png.
    EXPECT_EQ(QDir(templateFolder()).entryList({"*.png", "*.times"}, QDir::Files, QDir::Name),
              QStringList({stored + ".0000.png", stored + ".0001.png", stored + ".0002.png", stored + ".0003.png",
                           stored + ".times"}));
    EXPECT_EQ(read(templateFolder() + stored + ".times"), QByteArray("16 8\r\n100\r\n100\r\n100\r\n100\r\n"));
    ASSERT_EQ(state().TemplateGraphics.count(), 1);
    EXPECT_EQ(state().TemplateGraphics[1].Kind, templates::kGraphicPngSequence);
    EXPECT_EQ(state().TemplateGraphics[1].Frames, 4);

    w.graphics().lstGRAPHIC_Click(1);
    answers = {workspace::Answer::kOk};
    w.graphics().cmdGRAPHIC_DEL_Click();
    EXPECT_TRUE(QDir(templateFolder()).entryList({"*.png", "*.times"}, QDir::Files).isEmpty());
    EXPECT_EQ(state().TemplateGraphics.count(), 0);
  }
  // A name without a frame number is a sequence of its one frame.
  EXPECT_EQ(collect_png_sequence(source("still.png", templates_test::flat_png(4, 4))).count, 1);
  // With nothing in front of the number there is no name to keep, so a fixed one is used.
  EXPECT_EQ(sequence_base("0000.png"), "sequence");
  EXPECT_EQ(sequence_base("Run.0000.png"), "run");
}

// Step code 1 raises the time and 2 lowers it. The upper limit of 32767 ms reads as 32.77, so a
// second press leaves the text unchanged, and the lower limit of 10 ms reads as 0.01.
TEST_F(FrameTimesStepTest, ArrowsStepTheSelectedFrameWithinTheLimits) {
  TemplateWizard& w = add_sequence(2);
  w.frame_times().lstPNG_SEQ_Click(1);
  w.frame_times().txtPNG_SEQ_TIME_Change("32.76");
  w.frame_times().txtPNG_SEQ_TIME_Validate();
  w.frame_times().cmd_png_seq_time_step(1);
  EXPECT_EQ(w.frame_times().shown().time, "32.77");
  w.frame_times().cmd_png_seq_time_step(1);
  EXPECT_EQ(w.frame_times().shown().lines[0], "32.77 - Run.0000.png");
  w.frame_times().txtPNG_SEQ_TIME_Change("0.02");
  w.frame_times().txtPNG_SEQ_TIME_Validate();
  w.frame_times().cmd_png_seq_time_step(2);
  EXPECT_EQ(w.frame_times().shown().time, "0.01");
}

TEST_F(FrameTimesStepTest, TheRateDialogGivesEveryFrameOneTime) {
  // The checks inside the callback prove nothing if it is never called, so the calls are counted.
  int asked = 0;
  services.askFpsDuration = [&](int frames, const common::LongList& given) {
    ++asked;
    EXPECT_EQ(frames, 4);
    // Opening the dialog first puts the edited copy into the state, unlike Back, which leaves the
    // state alone. The answer of 1000 ms then replaces that edit too: 1000 / 4 gives 250 for each
    // frame.
    EXPECT_EQ(given[1], 2000);  // the edits so far
    EXPECT_EQ(state().FrameTimes[1], 2000);
    FpsDurationResult r;
    r.Duration = 1000;
    return std::optional<FpsDurationResult>(r);
  };
  TemplateWizard& w = add_sequence(4);
  w.frame_times().lstPNG_SEQ_Click(1);
  w.frame_times().txtPNG_SEQ_TIME_Change("2");
  w.frame_times().txtPNG_SEQ_TIME_Validate();
  w.frame_times().cmdFPS_Click();
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(w.frame_times().shown().allTime, "1.00");
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(state().FrameTimes[i], 250);
}

TEST_F(FrameTimesStepTest, TimesFilesForRatesAndDurationsAreByteForByte) {
  struct Case {
    int duration;
    const char* fps;
    QByteArray file;
  };
  // Each time in the file comes from common_frame_time: 1000 / 3 gives 333, and 1000 / 0.5 gives
  // 2000. The rate 0.000 converts to 0, which is not stored, so the frames keep the 100 ms they
  // came with.
  const Case cases[] = {
      {1000, "", "16 8\r\n333\r\n333\r\n333\r\n"},         {0, "30.000", "16 8\r\n33\r\n33\r\n33\r\n"},
      {0, "25.000", "16 8\r\n40\r\n40\r\n40\r\n"},         {0, "0.500", "16 8\r\n2000\r\n2000\r\n2000\r\n"},
      {150000, "", "16 8\r\n50000\r\n50000\r\n50000\r\n"},  // not held to 32767 here
      {0, "0.000", "16 8\r\n100\r\n100\r\n100\r\n"},        // a rate of 0 changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.toStdString());
    services.askFpsDuration = [&c](int, const common::LongList&) {
      FpsDurationResult r;
      r.Duration = c.duration;
      r.FpsText = c.fps;
      return std::optional<FpsDurationResult>(r);
    };
    // A sequence of the same name already in the template would bring up the overwrite question,
    // so the cases must not find each other's frames.
    QDir(templatesFolder + "Sport").removeRecursively();
    TemplateWizard& w = add_sequence(3);
    w.frame_times().cmdFPS_Click();
    w.frame_times().cmdNEXT_EDIT4_ADD_Click();
    EXPECT_EQ(read(templateFolder() + "run.times"), c.file);
  }
}

TEST_F(FrameTimesStepTest, CancelInTheRateDialogChangesNoTime) {
  TemplateWizard& w = add_sequence(4);  // the quiet dialog answers as cancelled
  w.frame_times().cmdFPS_Click();
  EXPECT_EQ(w.frame_times().shown().allTime, "0.40");
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(state().FrameTimes[i], 100);
}

TEST_F(FrameTimesStepTest, AnExistingSequenceIsEditedInPlaceAndReplacedOnlyWhenConfirmed) {
  TemplateWizard& w = add_sequence(3);
  w.frame_times().cmdNEXT_EDIT4_ADD_Click();
  ASSERT_EQ(state().TemplateGraphics.count(), 1);
  w.graphics().lstGRAPHIC_Click(1);
  w.graphics().cmdGRAPHIC_EDIT_Click();
  ASSERT_EQ(w.step(), WizardStep::kFrameTimes);
  EXPECT_FALSE(w.adding_sequence());
  w.frame_times().lstPNG_SEQ_Click(1);
  w.frame_times().cmdEDIT_THIS_FRAME_Click();
  // The editor is given the stored, lower-case copy in the template, not the source file the frame
  // came from.
  EXPECT_EQ(opened, QStringList{templateFolder() + "run.0000.png"});
  w.frame_times().txtPNG_SEQ_TIME_Change("0.5");
  w.frame_times().txtPNG_SEQ_TIME_Validate();
  w.frame_times().cmdNEXT_EDIT4_EDIT_Click();
  EXPECT_EQ(read(templateFolder() + "run.times"), QByteArray("16 8\r\n500\r\n100\r\n100\r\n"));

  // Adding a sequence of the same name asks first.
  w.graphics().cmdGRAPHIC_ADD_Click();
  // No format is chosen here because the sequence format from the first pass is still remembered.
  chosen.push_back(sources + "Run.0000.png");
  w.add_graphic().cmdNEXT_EDIT2_Click();
  ASSERT_EQ(w.step(), WizardStep::kFrameTimes);
  w.frame_times().cmdNEXT_EDIT4_ADD_Click();  // Cancel
  // Exactly one box means that saving the edited sequence in place asked nothing; the question
  // belongs to adding under a name that is taken.
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "The file run.0000.png already exists. Overwrite it with new one?");
  EXPECT_EQ(w.step(), WizardStep::kFrameTimes);
  // The 500 from the earlier edit is still there, so the refused import has written no times file.
  EXPECT_EQ(read(templateFolder() + "run.times"), QByteArray("16 8\r\n500\r\n100\r\n100\r\n"));
}

}  // namespace
