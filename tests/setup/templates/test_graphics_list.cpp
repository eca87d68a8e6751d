/*
 * Checks the wizard step that lists a template's graphics, and the functions that word its sizes,
 * tooltips and font lines. Apart from the font line test, which calls those functions directly,
 * the tests fill a template folder, open it with editTemplate() and work the step through its
 * click handlers. Files and analysis entries have to be in place before editTemplate(), since the
 * list is built on entry. Results are read from the shared wizard state, the step's shown() texts
 * and the folder on disk. List entries count from 1, and the entry numbers clicked rest on the
 * order the first test pins down.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "setup/templates/graphics_list.h"
#include "setup/templates/wizard_fonts.h"
#include "tests/setup/templates/graphics_fixture.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::GraphicsTest;
using workspace::MSG;
namespace msg = workspace::msg;
using templates::TemplateGraphic;

// The first line is "width height", followed by one delay in milliseconds per frame. A single
// frame gets 0 whatever the delay: (64, 32, 1, 0) gives "64 32", then "0".
QByteArray times_file(int w, int h, int frames, int delay) {
  QByteArray out = QByteArray::number(w) + " " + QByteArray::number(h) + "\r\n";
  for (int i = 0; i < frames; ++i) out += QByteArray::number(frames < 2 ? 0 : delay) + "\r\n";
  return out;
}

// The number is padded to four digits, so frame("walk", 7) is "walk.0007.png".
QString frame(const QString& base, int n) { return base + QStringLiteral(".%1.png").arg(n, 4, 10, QLatin1Char('0')); }

class GraphicsListTest : public GraphicsTest {
 protected:
  // A template holding one graphic of every kind, the preview picture and
  // a stray numbered frame.
  void make_every_kind() {
    make_template("Sport");
    const QString t = templatesFolder + "Sport/";
    write(t + "Intro.psd", "psd");
    write(t + "still.psd", "psd");
    write(t + "Ticker.gif", "gif");
    write(t + "badge.gif", "gif");
    // Although it is a GIF, this one gets no entry: the nine rows expected below leave it out.
    write(t + "SAMPLE.GIF", "gif");
    for (int i = 0; i <= 30; ++i) write(t + frame("walk", i), flat_png(4, 4));  // 0030 is beyond the sequence
    // The thirty delay lines set the length of the sequence, frames 0000 to 0029. That is why 0030
    // turns up as a plain PNG of its own.
    write(t + "walk.times", times_file(640, 480, 30, 100));
    write(t + frame("single", 0), flat_png(4, 4));
    write(t + "single.times", times_file(64, 32, 1, 0));
    write(t + "logo.png", flat_png(4, 4));
    write(t + "logo.times", times_file(120, 60, 1, 0));
    write(t + "bare.png", flat_png(4, 4));
    // The keys are lower case although the files are Intro.psd and Ticker.gif. badge.gif has no
    // entry here and is expected as one frame of 0 x 0.
    analysis.times["intro.psd"] = times_file(1920, 1080, 3, 40);
    analysis.times["still.psd"] = times_file(800, 200, 1, 0);
    analysis.times["ticker.gif"] = times_file(320, 240, 30, 100);
  }
  static QByteArray flat_png(int w, int h) { return templates_test::flat_png(w, h); }
};

TEST_F(GraphicsListTest, EveryKindIsListedOnceWithItsFramesAndSize) {
  make_every_kind();
  TemplateWizard& w = editTemplate();
  ASSERT_EQ(w.step(), WizardStep::kGraphics);
  EXPECT_TRUE(w.graphics().shown().ready);
  const auto& g = state().TemplateGraphics;
  struct Row {
    const char* file;
    const char* base;
    int kind;
    int text;
    int frames;
    int duration;
    int width;
    int height;
  };
  // The rows stand in list order: PSD, GIF, numbered PNG, plain PNG, and by name without regard to
  // case within each group. By character code Ticker.gif would come before badge.gif. Duration is
  // the sum of the delays, so Intro.psd has 3 x 40 = 120.
  const Row rows[] = {
      {"Intro.psd", "intro", templates::kGraphicPsdAnimated, 120, 3, 120, 1920, 1080},
      {"still.psd", "still", templates::kGraphicPsdStatic, 121, 1, 0, 800, 200},
      {"badge.gif", "badge", templates::kGraphicGifStatic, 123, 1, 0, 0, 0},  // no times file: a still of 0 x 0
      {"Ticker.gif", "ticker", templates::kGraphicGifAnimated, 122, 30, 3000, 320, 240},
      {"single.0000.png", "single", templates::kGraphicPngStatic, 125, 1, 0, 64, 32},
      {"walk.0000.png", "walk", templates::kGraphicPngSequence, 124, 30, 3000, 640, 480},
      {"bare.png", "bare", templates::kGraphicPngStatic, 125, 1, 0, 0, 0},
      // A plain PNG's times file is not read: no size, even when it has one.
      {"logo.png", "logo", templates::kGraphicPngStatic, 125, 1, 0, 0, 0},
      {"walk.0030.png", "walk.0030", templates::kGraphicPngStatic, 125, 1, 0, 0, 0},
  };
  // A fatal check, because the loop below reads nine entries and must not run past a shorter list.
  ASSERT_EQ(g.count(), 9);
  for (int i = 0; i < 9; ++i) {
    SCOPED_TRACE(rows[i].file);
    const TemplateGraphic& r = g[i + 1];
    EXPECT_EQ(r.FileName, rows[i].file);
    EXPECT_EQ(r.BaseName, rows[i].base);
    EXPECT_EQ(r.Kind, rows[i].kind);
    EXPECT_EQ(r.KindText, MSG(messages(), rows[i].text));
    EXPECT_EQ(r.Frames, rows[i].frames);
    EXPECT_EQ(r.Duration, rows[i].duration);
    EXPECT_EQ(r.Width, rows[i].width);
    EXPECT_EQ(r.Height, rows[i].height);
  }
  // The overlay folder points at the template again.
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, templateFolder());
  EXPECT_EQ(w.graphics().shown().fontLines, QStringList{MSG(messages(), msg::kNoFontsUse)});
}

TEST_F(GraphicsListTest, ClickShowsKindSizeAndForAnAnimationFramesAndSeconds) {
  make_every_kind();
  TemplateWizard& w = editTemplate();
  w.graphics().lstGRAPHIC_Click(4);  // the animated GIF
  // The 30 delays of 100 ms add up to 3000 ms, shown as seconds with two decimals.
  EXPECT_EQ(w.graphics().shown().info,
            MSG(messages(), msg::kGifFileAnimated) + " - 320 x 240 - Animation, 30 frames.  Total time 3.00 sec.");
  w.graphics().lstGRAPHIC_Click(7);  // a plain PNG without a times file
  EXPECT_EQ(w.graphics().shown().info, MSG(messages(), msg::kPngFileStatic) + " - ");
  w.graphics().lstGRAPHIC_Click(8);  // a plain PNG with its times file
  EXPECT_EQ(w.graphics().shown().info, MSG(messages(), msg::kPngFileStatic) + " - ");
  // The tooltip stops after the size, even for an animation of three frames.
  EXPECT_EQ(graphic_tooltip(state().TemplateGraphics[1]),
            MSG(messages(), msg::kPhotoshopDocumentAnimated) + " - 1920 x 1080");
  // Only 0 x 0 counts as an unknown size and gives an empty text, which is why the plain PNG lines
  // above end in " - ". With one side set, both numbers are printed.
  EXPECT_EQ(format_image_size(0, 0), QString());
  EXPECT_EQ(format_image_size(0, 5), "0 x 5");
}

TEST_F(GraphicsListTest, DeleteRemovesTheGraphicsFilesAndNothingElse) {
  make_every_kind();
  TemplateWizard& w = editTemplate();
  const QString t = templateFolder();
  struct Case {
    int entry;
    QStringList gone;
  };
  // The sequence's listed frames and its times file; its stray frame 0030 stays.
  QStringList walk{"walk.times"};
  for (int i = 0; i < 30; ++i) walk << frame("walk", i);
  // Taken after the template is opened, so that only what the delete button does can make a
  // difference.
  const auto before = snapshot(t);

  // The answer is queued before the click that asks for it. Cancel must leave the folder unchanged
  // and entry 6 selected, as the second delete below comes without a new click in the list.
  answers.push_back(workspace::Answer::kCancel);
  w.graphics().lstGRAPHIC_Click(6);
  w.graphics().cmdGRAPHIC_DEL_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MSG(messages(), msg::kDeleteGraphicFileTemplate) + "\r\n\r\nwalk.0000.png\r\n" +
                               MSG(messages(), msg::kPngFilesAnimatedSequence) + "\r\n\r\n" +
                               MSG(messages(), msg::kAreYouSure));
  EXPECT_EQ(boxes[0].title, MSG(messages(), msg::kCrucialOperation));
  EXPECT_EQ(boxes[0].buttons, workspace::Buttons::kOkCancel);
  EXPECT_EQ(snapshot(t), before);

  answers.push_back(workspace::Answer::kOk);
  w.graphics().cmdGRAPHIC_DEL_Click();
  auto expected = before;
  for (const QString& f : walk) expected.remove(f);
  EXPECT_EQ(snapshot(t), expected);
  // The list is rebuilt: the stray frame is now the last plain PNG.
  EXPECT_EQ(state().TemplateGraphics.count(), 8);

  // A plain PNG goes with its times file.
  int logo = 0;
  // Deleting the sequence moves the later entries up by one, so logo.png is looked up by name
  // instead of by its old number 8.
  for (int i = 1; i <= state().TemplateGraphics.count(); ++i) {
    if (state().TemplateGraphics[i].FileName == "logo.png") logo = i;
  }
  answers.push_back(workspace::Answer::kOk);
  w.graphics().lstGRAPHIC_Click(logo);
  w.graphics().cmdGRAPHIC_DEL_Click();
  expected.remove("logo.png");
  expected.remove("logo.times");
  EXPECT_EQ(snapshot(t), expected);
}

TEST_F(GraphicsListTest, EditOpensTheFileOrTheSequenceFrameTimes) {
  make_every_kind();
  TemplateWizard& w = editTemplate();
  w.graphics().cmdGRAPHIC_EDIT_Click();  // nothing selected
  EXPECT_TRUE(opened.isEmpty());
  w.graphics().lstGRAPHIC_Click(1);
  w.graphics().cmdGRAPHIC_EDIT_Click();
  EXPECT_EQ(opened, QStringList{templateFolder() + "Intro.psd"});
  EXPECT_EQ(w.step(), WizardStep::kGraphics);

  // A sequence has no single file to open, so editing it leads to the frame times step. That step
  // also serves new sequences, and adding_sequence() tells the two uses apart.
  w.graphics().lstGRAPHIC_Click(6);
  w.graphics().cmdGRAPHIC_EDIT_Click();
  EXPECT_EQ(w.step(), WizardStep::kFrameTimes);
  EXPECT_FALSE(w.adding_sequence());
  EXPECT_EQ(state().FrameCount, 30);
  // The names count from 1 and the files from 0000, so the thirtieth name is frame 0029.
  EXPECT_EQ(state().FrameNames[30], "walk.0029.png");
  EXPECT_EQ(w.chosen_text(1).properties,
            MSG(messages(), msg::kPngFilesAnimatedSequence) + "  -  640 x 480\r\n" + "Animation, 30 frames.");
  w.frame_times().cmdBACK_EDIT4_Click();
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
}

TEST_F(GraphicsListTest, FontLinesMarkMissingPathAndTemplateFonts) {
  make_template("Sport");
  const QString t = templatesFolder + "Sport/";
  write(t + "own.ttf", "font");
  write(base + "fonts/Sys.ttf", "font");
  TemplateFontList fonts;
  const auto font = [&](const QString& name, const QString& path) {
    TemplateFont f;
    f.FontName = name;
    f.FontPath = path;
    fonts.append(f);
  };
  // The full font paths are handed over with backslashes, and the existing file must still be
  // found through them.
  const QString sys = QString(base + "fonts/Sys.ttf").replace('/', '\\');
  font("None", "");
  font("Gone", QString(base + "fonts/gone.ttf").replace('/', '\\'));
  font("System", sys);
  font("Own", "own.ttf");
  font("Elsewhere", "missing.ttf");
  // "***" marks a font with no file to be found, "+" one found at its full path, and "++" one
  // found in the template's own folder, given by its bare name.
  EXPECT_EQ(graphics_font_lines(stateOwner->state().messages, fonts, t),
            (QStringList{"***\tNone", "***\tGone", "+\tSystem", "++\tOwn", "***\tElsewhere"}));
  bool missing = false;
  // The naming step marks only the font with an empty path. Gone and Elsewhere have a path and
  // stay unmarked, although no such file was written.
  EXPECT_EQ(name_step_font_lines(fonts, missing),
            (QStringList{"** None", "      Gone", "      System", "      Own", "      Elsewhere"}));
  EXPECT_TRUE(missing);
  EXPECT_EQ(graphics_font_lines(stateOwner->state().messages, TemplateFontList(), t),
            QStringList{MSG(messages(), msg::kNoFontsUse)});
}

// A graphic kept as a link is listed, opened and deleted like a file: the
// link goes, what it points to stays.
TEST_F(GraphicsListTest, ALinkedGraphicIsOpenedAndDeletedAsAnEntryOfTheTemplate) {
  make_template("Sport");
  const QString t = templatesFolder + "Sport/";
  ASSERT_TRUE(write(base + "shared/banner.png", flat_png(4, 4)));
  ASSERT_TRUE(QFile::link(base + "shared/banner.png", t + "banner.png"));
  TemplateWizard& w = editTemplate();
  ASSERT_EQ(state().TemplateGraphics.count(), 1);
  EXPECT_EQ(state().TemplateGraphics[1].FileName, "banner.png");
  w.graphics().lstGRAPHIC_Click(1);
  w.graphics().cmdGRAPHIC_EDIT_Click();
  EXPECT_EQ(opened, QStringList{t + "banner.png"});
  answers.push_back(workspace::Answer::kOk);
  w.graphics().cmdGRAPHIC_DEL_Click();
  // Both checks are needed: exists() follows a link, so it would also be false for a link left
  // behind with its target gone.
  EXPECT_FALSE(QFileInfo(t + "banner.png").isSymLink());
  EXPECT_FALSE(QFileInfo::exists(t + "banner.png"));
  EXPECT_TRUE(QFile::exists(base + "shared/banner.png"));
  EXPECT_EQ(state().TemplateGraphics.count(), 0);
}

}  // namespace
