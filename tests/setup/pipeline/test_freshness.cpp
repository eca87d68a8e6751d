// Freshness of an overlay's bank files, and the outcome of its last render
// with the panel that shows it.

#include <QFile>

#include "setup/pipeline/freshness.h"
#include "setup/pipeline/rendered_panel.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

// File times in these tests are set relative to this moment, and the panel texts spell it out as
// 2019-06-01 12:00:00.
const QDateTime kT0(QDate(2019, 6, 1), QTime(12, 0, 0));

// Tests lay out an overlay folder with chosen file times, sizes and contents, run a check on it
// and compare the answer. Outcomes of a render are read back from the workspace through result(),
// and rendered_panel turns them into what the operator sees.
class FreshnessTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    ASSERT_TRUE(QDir().mkpath(folder + "temp"));
  }
  // A sparse bank image of the size.
  void bank_image(qint64 size) {
    QFile f(folder + "temp/temp.image");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The length is set without writing any content, which keeps even the case of 414000000 bytes
    // cheap. The checks on such an image go by its size.
    ASSERT_TRUE(f.resize(size));
  }
  // The tests hand stateOwner to the check and read here through owner(); both have to lead to the
  // same workspace.
  const workspace::RenderResult& result() const { return workspace::owner().state().runs.render; }
  static QStringList list(const common::StringList& l) { return QStringList(l.begin(), l.end()); }
  // Bank files made after the programme, for the screen named.
  void markup_for(const QByteArray& screen) {
    // By their times all these files are current, so only the content of "screen.used" can make
    // the markup outdated.
    file(folder + "programme.ini", kT0);
    for (const char* name : {"temp/temp.image", "temp/programme.used", "temp/temp.markup"}) {
      file(folder + name, kT0.addSecs(5));
    }
    file(folder + "temp/screen.used", kT0.addSecs(5), screen);
  }
  // A complete render: one graphic of two frames.
  void frames() {
    // After its first line a times file has one line for each frame: the two lines of 40 call for
    // the frames 0000 and 0001.
    ASSERT_TRUE(write(folder + "label.times", "0100 0050\r\n40\r\n40\r\n"));
    ASSERT_TRUE(write(folder + "label.0000.png", "x"));
    ASSERT_TRUE(write(folder + "label.0001.png", "x"));
  }
};

TEST_F(FreshnessTest, BankFilesAgainstFramesAndProgramme) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    int32_t expected;
  };
  const Case cases[] = {
      {"frames, no bank image", [this] { file(folder + "a.0000.png", kT0); }, pipeline::kBankImageOutdated},
      {"a times file newer than the image",
       [this] {
         // The image is one second older than the times file, which is enough to make it outdated
         // even with no PNG frame present.
         file(folder + "temp/temp.image", kT0);
         file(folder + "a.times", kT0.addSecs(1));
       },
       pipeline::kBankImageOutdated},
      {"everything current",
       [this] {
         // No "screen.used" is written in this case, and the files still count as current: a
         // missing record of the screen does not make the markup outdated.
         file(folder + "a.0000.png", kT0);
         file(folder + "programme.ini", kT0);
         file(folder + "temp/temp.image", kT0.addSecs(5));
         file(folder + "temp/programme.used", kT0.addSecs(5));
         file(folder + "temp/temp.markup", kT0.addSecs(5));
       },
       pipeline::kBankFilesCurrent},
      {"programme saved after the markup",
       [this] {
         file(folder + "a.0000.png", kT0);
         file(folder + "temp/temp.image", kT0.addSecs(5));
         file(folder + "temp/programme.used", kT0.addSecs(5));
         file(folder + "temp/temp.markup", kT0.addSecs(5));
         // Saved four seconds after the markup, the programme outdates the markup alone; the image
         // is still newer than the frame and need not be made again.
         file(folder + "programme.ini", kT0.addSecs(9));
       },
       pipeline::kMarkupOutdated},
      {"no markup",
       [this] {
         file(folder + "programme.ini", kT0);
         file(folder + "temp/temp.image", kT0.addSecs(5));
         file(folder + "temp/programme.used", kT0.addSecs(5));
       },
       pipeline::kMarkupOutdated},
      // The markup holds the hold times of one frame rate: a new screen
      // line in "fields.ini" makes it outdated (no line: 1920 x 1080 at 60).
      {"markup made for another frame rate", [this] { markup_for("1920 1080 25"); }, pipeline::kMarkupOutdated},
      {"markup made for this screen", [this] { markup_for("1920 1080 60"); }, pipeline::kBankFilesCurrent},
      {"no programme.used",
       [this] {
         // The markup is newer than the programme here, so the answer rests on the missing
         // "programme.used".
         file(folder + "programme.ini", kT0);
         file(folder + "temp/temp.image", kT0.addSecs(5));
         file(folder + "temp/TEMP.MARKUP", kT0.addSecs(5));
       },
       pipeline::kMarkupOutdated},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, as a newer file left by the previous one would change
    // the answer.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "temp");
    c.setUp();
    EXPECT_EQ(pipeline::render_outdated(folder), c.expected) << c.name;
  }
}

TEST_F(FreshnessTest, AnOverlayNeverRenderedLeavesTheResultEmpty) {
  // An error from an earlier check is planted to show that the check empties the result even when
  // it finds no render to report.
  workspace::owner().change(workspace::Aspect::kResults,
                            [](workspace::Workspace& w) { w.runs.render.RenderErrors.append("old"); });
  pipeline::check_render_result(*stateOwner);
  EXPECT_TRUE(result().RenderTime.isNull());
  EXPECT_TRUE(result().RenderErrors.is_empty());
  const pipeline::RenderedPanel panel = pipeline::rendered_panel(workspace::owner().state().messages, result());
  EXPECT_EQ(panel.lines, QStringList({"Not rendered yet"}));
  EXPECT_FALSE(panel.memoryVisible);
  // Having no render does not block the export; in the table of outcomes below only a failed
  // render does.
  EXPECT_TRUE(panel.exportEnabled);
}

// The list names the frames a render made under its heading; the share of
// memory is shown only for a bank image that was measured, never after a
// failed or stopped run.
TEST_F(FreshnessTest, OutcomesOfTheLastRender) {
  const QString font = "3000 unable to read font: UnableToReadFont `a.ttf'";
  struct Case {
    const char* name;
    QByteArray endState;
    bool completeFrames;
    qint64 image;  // -1: none
    // Whatever stands here makes the render a failure. A font error counts as one only if frames
    // are missing and nothing else went wrong; with complete frames, or beside another error, it
    // moves to the warnings. The panel prints errors before warnings.
    QStringList errors;
    QStringList warnings;
    // The share of the limit in percent, rounded to the nearest whole number: one byte below the
    // limit gives 100, so it is not cut off, and 1033 bytes give 0, so it is not rounded up.
    int32_t memory;
    QStringList panel;
    bool exportEnabled;
    bool memoryShown;
    bool stopped = false;  // the raster step was stopped
  };
  const QString stamp = "2019-06-01 12:00:00 ";
  const QStringList images = {"label.0000.png", "label.0001.png"};
  const Case cases[] = {
      {"rendered",
       "t END\r\n",
       true,
       16646144,
       {},
       {},
       50,
       QStringList({stamp + "Images rendered:"}) + images,
       true,
       true},
      {"font only, frames complete",
       ("t ERROR: " + font + "\r\n").toUtf8(),
       true,
       1033,
       {},
       {font},
       0,
       QStringList({stamp + "Rendered with errors:"}) + images + QStringList({font}),
       true,
       true},
      {"font only, frames missing",
       ("t ERROR: " + font + "\r\n").toUtf8(),
       false,
       1033,
       {font},
       {},
       0,
       {stamp + "Rendering failed:", font},
       false,
       false},
      {"another error",
       ("t ERROR: " + font + "\r\nt ERROR: 2001 Psd open error\r\n").toUtf8(),
       true,
       1033,
       {"2001 Psd open error"},
       {font},
       0,
       {stamp + "Rendering failed:", "2001 Psd open error", font},
       false,
       false},
      {"no bank image",
       "t END\r\n",
       true,
       -1,
       {"Error: Post-processing failed"},
       {},
       0,
       {stamp + "Rendering failed:", "Error: Post-processing failed"},
       false,
       false},
      {"a bank image of its header alone",
       "t END\r\n",
       true,
       pipeline::kEmptyBankImageSize,
       {"Error: Post-processing failed"},
       {},
       0,
       {stamp + "Rendering failed:", "Error: Post-processing failed"},
       false,
       false},
      {"exactly the limit",
       "t END\r\n",
       true,
       pipeline::kBankImageLimit,
       {"Error: Overflow"},
       {},
       100,
       {stamp + "Rendering failed:", "Error: Overflow"},
       false,
       true},
      {"one byte below",
       "t END\r\n",
       true,
       pipeline::kBankImageLimit - 1,
       {},
       {},
       100,
       QStringList({stamp + "Images rendered:"}) + images,
       true,
       true},
      {"raster step stopped",
       "t END\r\n",
       true,
       414000000,
       {"Render cancelled"},
       {},
       0,
       {stamp + "Rendering failed:", "Render cancelled"},
       false,
       false,
       true},
  };
  for (const Case& c : cases) {
    QDir(folder).removeRecursively();
    QDir().mkpath(folder + "temp");
    frames();
    // Removing the second frame while "label.times" still lists two makes the render incomplete.
    if (!c.completeFrames) QFile::remove(folder + "label.0001.png");
    if (c.image >= 0) bank_image(c.image);
    if (c.stopped) {
      ASSERT_TRUE(write(folder + "temp/temp.markup", "x"));
      // The run is recorded as stopped after the image and markup exist, since the call also has
      // to delete them. The cancellation then outranks both the END in the end state and the
      // missing image, which would otherwise read as failed post-processing.
      pipeline::record_stopped_run(folder);
      EXPECT_FALSE(QFile::exists(folder + "temp/temp.image")) << "nothing of a stopped step is loaded";
      EXPECT_FALSE(QFile::exists(folder + "temp/temp.markup"));
    }
    // The content bears no date: the render time is the file's own time, which is why it is set to
    // kT0.
    file(folder + "pictor1.end.state", kT0, c.endState);
    pipeline::check_render_result(*stateOwner);
    EXPECT_EQ(result().RenderTime, kT0) << c.name;
    EXPECT_EQ(list(result().RenderErrors), c.errors) << c.name;
    EXPECT_EQ(list(result().RenderWarnings), c.warnings) << c.name;
    EXPECT_EQ(result().MemoryUse, c.memory) << c.name;
    const pipeline::RenderedPanel panel = pipeline::rendered_panel(workspace::owner().state().messages, result());
    EXPECT_EQ(panel.lines, c.panel) << c.name;
    EXPECT_EQ(panel.exportEnabled, c.exportEnabled) << c.name;
    // An overflow is a failure that still shows the memory, because the image was measured; the
    // other failures hide it.
    EXPECT_EQ(panel.memoryVisible, c.memoryShown) << c.name;
    // The text is filled in every case, even when the panel does not show it.
    EXPECT_EQ(panel.memoryText, QString("images use %1% of memory").arg(c.memory)) << c.name;
    // The warning goes by the rounded figure, so an image one byte below the limit warns although
    // its render is good and may be exported.
    EXPECT_EQ(panel.memoryWarning, c.memory > 99) << c.name;
  }
}

// A good render of an overlay with a field that no layer of its template
// holds says so first, and stays a good render; a failed one says only
// why it failed.
TEST_F(FreshnessTest, AGoodRenderSaysWhichFieldsTheTemplateCannotShow) {
  file(templ + "label.psd", kT0.addSecs(-60));
  // The list names TITLE and LIVE while the overlay defines Title and Price. Title meets TITLE
  // without regard to case, Price has no layer, and LIVE has no field, so each of the two warnings
  // gets one name.
  file(templ + "keys.used", kT0,
       "\xEF\xBB\xBF;keys.used\r\nField=TITLE\r\nScope=Text\r\nValue=\r\nField=LIVE\r\nScope=Name\r\nValue=1\r\n");
  for (const char* key : {"Title", "Price"}) {
    workspace::OverlayField f;
    f.Field = key;
    owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) { w.fields.OverlayFields.append(f); });
  }
  frames();
  bank_image(16646144);
  file(folder + "pictor1.end.state", kT0, "t END\r\n");
  pipeline::check_render_result(*stateOwner);
  const QStringList warnings = {
      "Fields that no layer of the template holds: Price. Their values never reach the frames. In the PSD file a type "
      "layer's text marks a field with {KEY}, a layer's name with {KEY=VALUE}.",
      "Used by the template's layers but defined by no field: {LIVE}. Those layers get no value."};
  EXPECT_EQ(list(result().FieldWarnings), warnings);
  EXPECT_TRUE(result().RenderErrors.is_empty());
  EXPECT_TRUE(result().RenderWarnings.is_empty());
  const pipeline::RenderedPanel panel = pipeline::rendered_panel(workspace::owner().state().messages, result());
  // The field warnings stand above the heading with the time, unlike font warnings, which follow
  // the list of images.
  EXPECT_EQ(panel.lines,
            warnings + QStringList({"2019-06-01 12:00:00 Images rendered:", "label.0000.png", "label.0001.png"}));
  EXPECT_TRUE(panel.exportEnabled);

  // Fields and key list are unchanged, yet the failed render must drop the field warnings of the
  // good one before it.
  file(folder + "pictor1.end.state", kT0, "t ERROR: 2001 Psd open error\r\n");
  pipeline::check_render_result(*stateOwner);
  EXPECT_TRUE(result().FieldWarnings.is_empty());
}

// Framesplit turns the template's preview picture "sample.gif" into frames
// along with its GIF graphics: they are no graphic of the overlay and are
// not named among the frames rendered.
TEST_F(FreshnessTest, TheRenderedListLeavesOutTheTemplatesPreviewPicture) {
  frames();
  // The picture lies in the template folder in capitals while its frames in the overlay folder are
  // in lower case, so the match must ignore case.
  ASSERT_TRUE(write(templ + "SAMPLE.GIF", "GIF89a"));
  ASSERT_TRUE(write(folder + "sample.times", "0100 0050\r\n100\r\n"));
  ASSERT_TRUE(write(folder + "sample.0000.png", "x"));
  bank_image(16646144);
  file(folder + "pictor1.end.state", kT0, "t END\r\n");
  pipeline::check_render_result(*stateOwner);
  EXPECT_EQ(result().RenderedImages, QStringList({"label.0000.png", "label.0001.png"}));
}

TEST_F(FreshnessTest, FramesAreCompleteWhenEveryTimesFileHasItsFrames) {
  // With no times file nothing can be missing, so an empty overlay counts as complete.
  EXPECT_TRUE(pipeline::rendered_frames_complete(folder)) << "no graphic at all";
  frames();
  EXPECT_TRUE(pipeline::rendered_frames_complete(folder));
  // One line after the first calls for one frame; until "still.0000.png" exists the whole overlay
  // is incomplete, although the frames of "label" are all there.
  ASSERT_TRUE(write(folder + "still.times", "0010 0010\r\n0\r\n"));
  EXPECT_FALSE(pipeline::rendered_frames_complete(folder));
  ASSERT_TRUE(write(folder + "STILL.0000.PNG", "x"));
  EXPECT_TRUE(pipeline::rendered_frames_complete(folder)) << "names match without regard to case";
}

// The token matches in either case but needs a blank in front: a colon there, or the very start of
// the text, makes it an ordinary error.
TEST(FontErrors, TheTokenNeedsItsBlanks) {
  EXPECT_TRUE(pipeline::is_font_error("3000 x UnableToReadFont `y'"));
  EXPECT_TRUE(pipeline::is_font_error("3000 x UNABLETOREADFONT y"));
  EXPECT_FALSE(pipeline::is_font_error("3000 x:UnableToReadFont y"));
  EXPECT_FALSE(pipeline::is_font_error("UnableToReadFont y"));
}

}  // namespace
