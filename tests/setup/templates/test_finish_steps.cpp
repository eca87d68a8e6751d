/*
 * Tests the last steps of the template wizard, from the graphics step through fields and programme
 * to the finish. Each test builds a template on disk, calls the steps' handlers directly and then
 * compares the shown state, the field table in memory and the files written. Answers to text
 * prompts and message boxes are queued beforehand and taken from the front; an empty queue counts
 * as an empty text or a cancel. The steps must be entered in order, because entering and leaving
 * them is what reads and writes the files.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>

#include "common/strings.h"
#include "setup/templates/image_bitmap.h"
#include "setup/workspace/app_settings.h"
#include "tests/setup/templates/graphics_fixture.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::GraphicsTest;
using workspace::Answer;
using workspace::MSG;
namespace msg = workspace::msg;

// The lines of a CR LF file after its header line, and that header's purpose
// (written with the version of `env`).
QStringList lines_after_header(const workspace::Environment& env, const QByteArray& bytes, const QString& purpose) {
  // A wrong header comes back as a single marked string, so the caller's comparison fails and
  // prints the header that was found. A file ending in CR LF splits into a last empty string,
  // which is why the expected lists end with "".
  QByteArray data = bytes;
  if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
  QStringList lines = QString::fromUtf8(data).split(QStringLiteral("\r\n"));
  if (lines.isEmpty()) return {QStringLiteral("<empty>")};
  const QString header = lines.takeFirst();
  const QString expected = workspace::ini_header_line(env, purpose);
  // The header ends with the time it was written; compare up to it.
  if (header.left(expected.size() - 19) != expected.left(expected.size() - 19))
    return {QStringLiteral("<header>") + header};
  return lines;
}

// Adds to the graphics fixture a ready-made template and short ways to read the field table and to
// walk to the finish step.
class StepsTest : public GraphicsTest {
 protected:
  // The template "Sport" on step 7 with a 100 x 50 "logo.png" and, when
  // `psd`, a PSD graphic before it.
  TemplateWizard& edit_with_graphics(bool psd, QSize logo = QSize(100, 50)) {
    // The template's files must be in place before the wizard is started on it by the last line.
    // The folder's own "programme.ini" comes from here, so starting the wizard does not create the
    // template a second time.
    make_template("Sport");
    const QString t = templatesFolder + "Sport/";
    write(t + "logo.png", templates_test::flat_png(logo.width(), logo.height()));
    // The times file starts with the picture's size, so the default logo gets "100 50" and then a
    // line "0".
    write(t + "logo.times", QByteArray::number(logo.width()) + " " + QByteArray::number(logo.height()) + "\r\n0\r\n");
    if (psd) {
      // The content is no real PSD; its times file comes from the fake analysis, whose table is
      // keyed by the lower-cased file name.
      write(t + "title.psd", "psd");
      analysis.times["title.psd"] = "1920 1080\r\n0\r\n";
    }
    return editTemplate();
  }
  // The scratch folder in which the programme step prepares its files, apart from the template's
  // own folder.
  QString work() const { return workspace::owner().state().settings.TempFolder + "edit_templ/"; }
  const FieldsStep& fields() const { return wizard->fields().shown(); }
  // The fields being edited, held in the shared workspace state and not in the wizard; the list
  // counts from 1.
  const common::List<workspace::OverlayField>& table() const { return stateOwner->state().fields.OverlayFields; }
  QStringList keys() {
    QStringList out;
    for (const workspace::OverlayField& f : table()) out << f.Field;
    return out;
  }
  // Gives each option of a field as "text|name". The name list may be shorter than the text list,
  // and an option beyond its end gets an empty name.
  QStringList options(int field) {
    QStringList out;
    for (int i = 1; i <= table()[field].Texts.upper_bound(); ++i) {
      const QString name = i <= table()[field].TextComments.upper_bound() ? table()[field].TextComments[i] : QString();
      out << table()[field].Texts[i] + "|" + name;
    }
    return out;
  }
  // From step 7 to the finish step.
  void to_finish(TemplateWizard& w) {
    // The fields step appears only for a template with a PSD, so it is passed only if it is there.
    // A failed check ends just this helper; the calling test goes on.
    w.graphics().cmdNEXT_EDIT1_Click();
    if (w.step() == WizardStep::kFields) w.fields().cmdNEXT_EDIT10_Click();
    ASSERT_EQ(w.step(), WizardStep::kProgramme);
    w.programme().cmdNEXT_EDIT11_Click();
    ASSERT_EQ(w.step(), WizardStep::kFinish);
  }
  // A picture that cannot be loaded gives an invalid size, which matches none of the expected
  // ones.
  static QSize gif_size(const QString& path) {
    const Bitmap b = load_image(path);
    return b ? QSize(b.width(), b.height()) : QSize();
  }
};

TEST_F(StepsTest, FieldsAndOptionsAreEditedInPlaceAndWrittenOnNext) {
  TemplateWizard& w = edit_with_graphics(true);
  w.graphics().cmdNEXT_EDIT1_Click();
  ASSERT_EQ(w.step(), WizardStep::kFields);
  EXPECT_TRUE(fields().setupVisible);
  EXPECT_FALSE(fields().detailVisible);
  EXPECT_TRUE(fields().fields.isEmpty());

  // Each prompt takes one answer from the front: three for the fields, then three for the options.
  // The blanks around "title" show that a typed name is trimmed.
  typed = {"  title  ", "score", "", "home", "away", "  ", "guest"};
  w.fields().cmdPSD_FIELD_ADD_Click();  // no field selected: first
  ASSERT_EQ(prompts.size(), 1u);
  EXPECT_EQ(prompts[0].prompt, MSG(messages(), msg::kAddNewFieldNameText));
  EXPECT_EQ(prompts[0].title, MSG(messages(), msg::kAddNewFieldName));
  EXPECT_EQ(fields().field, 1);
  EXPECT_TRUE(fields().detailVisible);
  EXPECT_EQ(fields().userName, "title");
  w.fields().cmdPSD_FIELD_ADD_Click();  // right after "title"
  w.fields().cmdPSD_FIELD_ADD_Click();  // an empty answer adds nothing
  EXPECT_EQ(keys(), QStringList({"title", "score"}));
  EXPECT_EQ(fields().fields, QStringList({"title", "score"}));
  EXPECT_EQ(fields().field, 2);
  // A new field starts as a text field whose comment equals its key; both can be changed
  // separately later.
  EXPECT_EQ(table()[2].Comment, "score");
  EXPECT_EQ(table()[2].Type, workspace::FieldType::kText);

  w.fields().cmdPSD_OPTION_ADD_Click();  // "home", first
  // Selecting an option decides where the next one goes, since an added option is placed right
  // after the selected one.
  w.fields().lstPSD_FIELD_OPTIONS_Click(1);
  w.fields().cmdPSD_OPTION_ADD_Click();  // "away", after "home"
  // "home" is selected once more, so a blank option added by mistake would show up between "home"
  // and "away".
  w.fields().lstPSD_FIELD_OPTIONS_Click(1);
  w.fields().cmdPSD_OPTION_ADD_Click();  // a blank answer adds nothing
  EXPECT_EQ(options(2), QStringList({"home|home", "away|away"}));
  EXPECT_EQ(fields().options, QStringList({"home", "away"}));

  // Turning the field into a list makes the option names editable; the options and the selected
  // field stay as they were.
  w.fields().optPSD_FIELD_LIST_Click();
  EXPECT_EQ(table()[2].Type, workspace::FieldType::kList);
  EXPECT_TRUE(fields().list);
  EXPECT_TRUE(fields().optionNameVisible);
  EXPECT_EQ(fields().field, 2);
  w.fields().lstPSD_FIELD_OPTIONS_Click(2);
  EXPECT_EQ(fields().optionName, "away");
  // Only the option's name changes, trimmed; its text "away" stays, as the pair "away|Away team"
  // shows.
  w.fields().txtPSD_OPTION_USERNAME_Change("  Away team ");
  w.fields().txtPSD_FIELD_USERNAME_Change(" The score ");
  EXPECT_EQ(table()[2].Comment, "The score");
  EXPECT_EQ(options(2), QStringList({"home|home", "away|Away team"}));

  // The prompt offers the option's text, not its name, as the starting value. Renaming replaces
  // the text and leaves the name "Away team" alone.
  typed = {"", "visitors"};
  w.fields().cmdPSD_OPTION_RENAME_Click();  // empty: kept
  w.fields().cmdPSD_OPTION_RENAME_Click();
  EXPECT_EQ(prompts.back().text, "away");
  EXPECT_EQ(options(2), QStringList({"home|home", "visitors|Away team"}));
  // The same rule holds for a field: its key becomes "result" while the comment "The score" is
  // kept.
  typed = {"", "result"};
  w.fields().cmdPSD_FIELDS_RENAME_Click();
  w.fields().cmdPSD_FIELDS_RENAME_Click();
  EXPECT_EQ(keys(), QStringList({"title", "result"}));
  EXPECT_EQ(table()[2].Comment, "The score");

  // The first delete is cancelled and must leave both options; the second is confirmed. Afterwards
  // no option is selected, which the shown state gives as 0 because options count from 1.
  answers = {Answer::kCancel, Answer::kOk};
  w.fields().lstPSD_FIELD_OPTIONS_Click(1);
  w.fields().cmdPSD_OPTION_DELETE_Click();
  EXPECT_EQ(options(2).size(), 2);
  w.fields().cmdPSD_OPTION_DELETE_Click();
  EXPECT_EQ(options(2), QStringList({"visitors|Away team"}));
  EXPECT_EQ(boxes.back().text, MSG(messages(), msg::kDeleteOptionConfirm));
  EXPECT_EQ(boxes.back().title, MSG(messages(), msg::kDeleteOption));
  EXPECT_EQ(fields().option, 0);

  // A text field with options starts on its first too.
  w.fields().lstPSD_FIELDS_Click(1);
  typed = {"Headline"};
  w.fields().cmdPSD_OPTION_ADD_Click();
  // The field clicked is still a text field, so its option names stay hidden even though it has an
  // option.
  EXPECT_FALSE(fields().optionNameVisible);
  w.fields().cmdNEXT_EDIT10_Click();
  EXPECT_EQ(w.step(), WizardStep::kProgramme);
  EXPECT_EQ(table()[1].Selected, 1);
  // The file names a text field "Field" and a list field "List", each followed by its options as
  // pairs of text and name. The screen line holds the size and frame rate of the resolution set up
  // by the fixture, 1920 x 1080 at 50.
  EXPECT_EQ(lines_after_header(stateOwner->env(), read(templateFolder() + "fields.ini"), "fields configuration"),
            QStringList({"", "Screen = 1920 1080 50", "", "Field = title", "Comment = title", "Selected = 1",
                         "Text = Headline", "TextComment = Headline", "", "List = result", "Comment = The score",
                         "Selected = 1", "Text = visitors", "TextComment = Away team", ""}));
}

// The step says, as the fields change, which of them no layer of the
// template holds and which of the PSD's tokens no field defines; without
// an analysis that lists the tokens it says nothing.
TEST_F(StepsTest, TheFieldsStepSaysWhichFieldsNoLayerHoldsAndWhichTokensNoFieldDefines) {
  // Two tokens, one from a layer's text and one from a layer's name. The table must be filled
  // before the wizard starts, since the analysis turns it into "keys.used" in the template folder.
  analysis.keysUsed["title.psd"] = "Field=TITLE\r\nScope=Text\r\nValue=\r\nField=LIVE\r\nScope=Name\r\nValue=yes\r\n";
  TemplateWizard& w = edit_with_graphics(true);
  w.graphics().cmdNEXT_EDIT1_Click();
  ASSERT_EQ(w.step(), WizardStep::kFields);
  const QString noLayer =
      "Fields that no layer of the template holds: %1. Their values never reach the frames. In the "
      "PSD file a type layer's text marks a field with {KEY}, a layer's name with {KEY=VALUE}.";
  const QString noField = "Used by the template's layers but defined by no field: %1. Those layers get no value.";
  // With no field defined yet only the second message appears, listing both tokens in the order of
  // the analysis.
  EXPECT_EQ(fields().check, QStringList{noField.arg("{TITLE}, {LIVE}")});
  // No layer uses "Price", and it defines neither token, so both messages appear, the one about
  // fields first.
  typed = {"Price"};
  w.fields().cmdPSD_FIELD_ADD_Click();
  EXPECT_EQ(fields().check, QStringList({noLayer.arg("Price"), noField.arg("{TITLE}, {LIVE}")}));
  // The field "title" satisfies the token {TITLE}, so keys are compared without regard to case.
  // The rename works on the field just added, which is still selected.
  typed = {"title"};
  w.fields().cmdPSD_FIELDS_RENAME_Click();
  EXPECT_EQ(fields().check, QStringList{noField.arg("{LIVE}")});
  typed = {"Live"};
  w.fields().cmdPSD_FIELD_ADD_Click();
  EXPECT_TRUE(fields().check.isEmpty());
  answers = {Answer::kOk};
  // Deleting the first field, "title", makes its token undefined again, while "Live" still covers
  // the other one.
  w.fields().lstPSD_FIELDS_Click(1);
  w.fields().cmdPSD_FIELDS_DELETE_Click();
  EXPECT_EQ(fields().check, QStringList{noField.arg("{TITLE}")});

  // The analysis of another PSD wrote no token list: nothing is known.
  analysis.keysUsed.clear();
  // The fake analysis writes this file only when it has tokens and does not remove an old one.
  // Left in place, it would still supply the two tokens when the step is entered again.
  QFile::remove(templateFolder() + "keys.used");
  w.fields().cmdBACK_EDIT10_Click();
  w.graphics().cmdNEXT_EDIT1_Click();
  ASSERT_EQ(w.step(), WizardStep::kFields);
  EXPECT_TRUE(fields().check.isEmpty());
}

// A "fields.ini" that cannot be written is said, naming it, and the step
// stays: the fields never read as saved.
TEST_F(StepsTest, FieldsThatCannotBeWrittenAreSaidAndTheStepStays) {
  TemplateWizard& w = edit_with_graphics(true);
  w.graphics().cmdNEXT_EDIT1_Click();
  ASSERT_EQ(w.step(), WizardStep::kFields);
  ASSERT_TRUE(QDir().mkpath(templateFolder() + "fields.ini"));  // a folder in the file's place
  // Drops earlier messages, so that the count of one below covers just the failed save.
  testsupport::fake_services().informed.clear();
  w.fields().cmdNEXT_EDIT10_Click();
  EXPECT_EQ(w.step(), WizardStep::kFields);
  const QStringList told = testsupport::fake_services().informed_texts();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(templateFolder() + "fields.ini")) << qPrintable(told[0]);
}

TEST_F(StepsTest, DeletingTheOnlyFieldLeavesAFileWithoutFieldsAndBackWritesNothing) {
  TemplateWizard& w = edit_with_graphics(true);
  w.graphics().cmdNEXT_EDIT1_Click();
  typed = {"title"};
  w.fields().cmdPSD_FIELD_ADD_Click();
  // Going back leaves the edits in memory only, so the template folder must not get a "fields.ini"
  // yet.
  w.fields().cmdBACK_EDIT10_Click();
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
  EXPECT_FALSE(QFile::exists(templateFolder() + "fields.ini"));
  w.graphics().cmdNEXT_EDIT1_Click();
  EXPECT_EQ(fields().fields, QStringList({"title"}));  // the edits are kept
  w.fields().cmdPSD_FIELDS_DELETE_Click();             // no field selected: nothing
  EXPECT_TRUE(boxes.empty());
  w.fields().lstPSD_FIELDS_Click(1);
  answers = {Answer::kOk};
  w.fields().cmdPSD_FIELDS_DELETE_Click();
  EXPECT_EQ(boxes.back().text, MSG(messages(), msg::kDeleteFieldTextSetting));
  EXPECT_TRUE(table().is_empty());
  EXPECT_FALSE(fields().detailVisible);
  // Next writes the file even with an empty table; what remains is the header and the screen line.
  w.fields().cmdNEXT_EDIT10_Click();
  EXPECT_EQ(lines_after_header(stateOwner->env(), read(templateFolder() + "fields.ini"), "fields configuration"),
            QStringList({"", "Screen = 1920 1080 50", ""}));
}

TEST_F(StepsTest, WithoutAPsdTheFieldsStepIsPassedBy) {
  TemplateWizard& w = edit_with_graphics(false);
  w.graphics().cmdNEXT_EDIT1_Click();
  EXPECT_EQ(w.step(), WizardStep::kProgramme);
  // Back skips the fields step as well, so both directions agree on whether the step exists.
  w.programme().cmdBACK_EDIT11_Click();
  EXPECT_EQ(w.step(), WizardStep::kGraphics);
}

TEST_F(StepsTest, TheProgrammeStubIsWrittenInTheScratchFolderAndReachesTheTemplateOnlyThroughTheEditor) {
  TemplateWizard& w = edit_with_graphics(false);
  // Keeps the template's own programme for comparison after the step has written its stub
  // elsewhere.
  const QByteArray own = read(templateFolder() + "programme.ini");
  // A leftover in the scratch folder; entering the programme step must clear it away, or old times
  // files would mix with the current ones.
  write(work() + "stale.times", "1 1\r\n0\r\n");
  w.graphics().cmdNEXT_EDIT1_Click();
  ASSERT_EQ(w.step(), WizardStep::kProgramme);
  // The stub is a single entry that plays the template's times file with every setting at 0.
  EXPECT_EQ(lines_after_header(stateOwner->env(), read(work() + "programme.ini"), "playback program stub"),
            QStringList({"file = logo.times", "delay = 0", "Transparency = 0", "MoveFromPrevious = 0",
                         "MoveFromPreviousDur = 0", "noAnimationMove = 0", "repeat = 0", "noAnimation = 0", "x = 0",
                         "y = 0", ""}));
  EXPECT_FALSE(QFile::exists(work() + "stale.times"));
  ASSERT_FALSE(workspace::owner().state().programmes.Programmes.is_empty());
  EXPECT_EQ(read(templateFolder() + "programme.ini"), own);

  // A scratch programme with entries is kept on the next entry.
  const QByteArray edited = "[programme 1]\r\nfile = logo.times\r\ndelay = 40\r\n";
  QString editedIn;
  // Plays the part of the programme editor: it notes the folder it is given and saves a changed
  // programme there.
  services.editProgramme = [&](const QString& folder) {
    editedIn = folder;
    write(folder + "programme.ini", edited);
  };
  // Going on and back enters the programme step a second time, with the scratch programme already
  // present.
  w.programme().cmdNEXT_EDIT11_Click();
  w.finish().cmdBACK_EDIT12_Click();
  EXPECT_EQ(lines_after_header(stateOwner->env(), read(work() + "programme.ini"), "playback program stub").first(),
            "file = logo.times");
  // The assignment destroys the wizard that `w` refers to, so the calls from here on go through
  // `wizard`.
  wizard = std::make_unique<TemplateWizard>(view, *stateOwner, wizardState,
                                            services);  // a fresh wizard, opened on the template again
  wizard->Form_Load(QRect(10, 20, 400, 200), QSize(320, 180));
  wizard->tree_step().TreeView1_NodeClick("All Templates/Sport/");
  wizard->tree_step().mnuEDITTEMPL_Click();
  wizard->resolution().cmdNEXT_EDIT0_Click();
  wizard->graphics().cmdNEXT_EDIT1_Click();
  wizard->programme().cmdPROGRAMME_EDITOR_Click();
  // The editor works on the scratch copy, and its result is taken over into the template once it
  // returns. The overlay folder in the shared state must then name the template again, not the
  // scratch folder.
  EXPECT_EQ(editedIn, work());
  EXPECT_EQ(read(templateFolder() + "programme.ini"), edited);
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, templateFolder());
}

TEST_F(StepsTest, TheSamplePictureHasALongerSideOf400Pixels) {
  // Pictures are scaled up or down until the longer side is 400: 100 x 50 grows by 4 to 400 x 200,
  // and 300 x 600 shrinks by a third to 200 x 400. For 1000 x 3 the height comes to 1.2 and is
  // kept as 1.
  const struct {
    QSize logo;
    QSize sample;
  } cases[] = {{{100, 50}, {400, 200}}, {{300, 600}, {200, 400}}, {{800, 800}, {400, 400}}, {{1000, 3}, {400, 1}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.logo.width());
    // Each case starts from an empty template, so a sample left by the case before cannot satisfy
    // the check.
    QDir(templatesFolder + "Sport").removeRecursively();
    view = templates_test::RecordingView();
    TemplateWizard& w = edit_with_graphics(false, c.logo);
    to_finish(w);
    EXPECT_EQ(gif_size(templateFolder() + "sample.gif"), c.sample);
    EXPECT_EQ(w.finish().shown().picture, templateFolder() + "sample.gif");
    EXPECT_FALSE(w.finish().shown().pictureRect.isEmpty());
  }
}

// The transparent parts of the picture (a PNG's alpha, a JPG graphic's
// colour key saved as alpha) stay transparent in the sample, not black.
TEST_F(StepsTest, TheSamplePictureKeepsThePicturesTransparency) {
  ImageSelection next;
  // The fake selection reads `next` at the moment of the click, so changing that variable is
  // enough to choose another picture.
  services.selectImage = [&] { return std::optional<ImageSelection>(next); };
  TemplateWizard& w = edit_with_graphics(false);
  to_finish(w);
  next.ImportFile =
      source("half.png",
             templates_test::png_picture(
                 200, 100, [](int x, int) { return x < 100 ? QColor(0, 0, 0, 0) : QColor(30, 160, 40); }, true));
  w.finish().cmdSELECT_IMAGE_Click();
  const QImage sample(templateFolder() + "sample.gif");
  ASSERT_EQ(sample.size(), QSize(400, 200));
  // The picture is doubled to 400 x 200, so its transparent left half now ends at x = 200. Column
  // 40 lies well inside that half and column 360 well inside the green one, away from the blended
  // edge.
  EXPECT_EQ(qAlpha(sample.pixel(40, 100)), 0);
  EXPECT_EQ(qAlpha(sample.pixel(360, 100)), 255);
  // The tolerance allows for small colour shifts when the picture is reduced to a GIF palette.
  EXPECT_NEAR(qGreen(sample.pixel(360, 100)), 160, 8);
  // A picture without transparency stays opaque everywhere.
  next.ImportFile = source("flat.png", templates_test::flat_png(200, 100));
  w.finish().cmdSELECT_IMAGE_Click();
  const QImage opaque(templateFolder() + "sample.gif");
  // The same point that was transparent in the sample before, so nothing of the old picture may
  // linger.
  EXPECT_EQ(qAlpha(opaque.pixel(40, 100)), 255);
}

TEST_F(StepsTest, TheChosenPictureReplacesTheSampleAndAnUnknownFileRemovesIt) {
  ImageSelection next;
  services.selectImage = [&] { return std::optional<ImageSelection>(next); };
  TemplateWizard& again = edit_with_graphics(false);
  to_finish(again);
  const QString sample = templateFolder() + "sample.gif";
  ASSERT_TRUE(QFile::exists(sample));
  // Typed text must survive the picture changes that follow, although it has not been saved yet.
  again.finish().txtDESCRIPTION_Change("typed");
  next.ImportFile = source("tall.png", templates_test::flat_png(30, 60));
  again.finish().cmdSELECT_IMAGE_Click();
  EXPECT_EQ(gif_size(sample), QSize(200, 400));
  EXPECT_EQ(again.finish().shown().description, "typed");
  next = ImageSelection();
  // This names a graphic of the template itself instead of a file to import; the 100 x 50 logo
  // gives 400 x 200.
  next.GraphicFile = "logo.png";
  again.finish().cmdSELECT_IMAGE_Click();
  EXPECT_EQ(gif_size(sample), QSize(400, 200));
  next = ImageSelection();  // nothing chosen: the sample stays
  again.finish().cmdSELECT_IMAGE_Click();
  EXPECT_TRUE(QFile::exists(sample));
  // A file type that is not a picture removes the sample and clears the shown path, unlike an
  // empty choice, which changes nothing.
  next.ImportFile = source("notes.txt", "no picture at all");
  again.finish().cmdSELECT_IMAGE_Click();
  EXPECT_FALSE(QFile::exists(sample));
  EXPECT_TRUE(again.finish().shown().picture.isEmpty());
  // The first 40 bytes hold the PNG signature and header, 33 bytes together, so the file is
  // recognisable but cannot be decoded.
  next.ImportFile = source("broken.png", templates_test::truncated(templates_test::flat_png(20, 20)));
  // The previous choice removed the sample, so a marker is written in its place; finding it
  // unchanged proves that the failed load did not touch the file.
  write(sample, "kept");
  again.finish().cmdSELECT_IMAGE_Click();  // known type, unreadable: the old one stays
  EXPECT_EQ(read(sample), QByteArray("kept"));
  next = ImageSelection();
  next.GraphicFile = "../escape.png";  // never outside the template
  // A valid picture does exist at that path, so the refusal comes from the path leading out of the
  // template and not from a missing file.
  write(templatesFolder + "escape.png", templates_test::flat_png(8, 8));
  again.finish().cmdSELECT_IMAGE_Click();
  EXPECT_EQ(read(sample), QByteArray("kept"));
}

// A template finished without the programme editor renders: one with
// graphics and no programme entry gets the programme step's one-entry stub.
TEST_F(StepsTest, TheFinishLeavesAProgrammeThatPlaysTheFirstGraphic) {
  const QStringList stub = {"file = logo.times",
                            "delay = 0",
                            "Transparency = 0",
                            "MoveFromPrevious = 0",
                            "MoveFromPreviousDur = 0",
                            "noAnimationMove = 0",
                            "repeat = 0",
                            "noAnimation = 0",
                            "x = 0",
                            "y = 0",
                            ""};
  // The table below keeps a pointer into these bytes, so this variable has to outlive it.
  const QByteArray edited = "[programme 1]\r\nfile = logo.times\r\ndelay = 40\r\n";
  const struct {
    const char* name;
    const char* programme;  // nullptr: none
    QStringList after;      // the lines after the header; empty: the file as it was
  } cases[] = {
      {"no programme file", nullptr, stub},
      {"the new template's header", "; playback program stub\r\n", stub},
      {"an edited programme", edited.constData(), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(templatesFolder + "Sport").removeRecursively();
    view = templates_test::RecordingView();
    TemplateWizard& w = edit_with_graphics(false);
    const QString t = templateFolder();
    // The template is created with a programme of its own, which must go first for the case
    // without one to be real.
    QFile::remove(t + "programme.ini");
    if (c.programme != nullptr) write(t + "programme.ini", c.programme);
    w.graphics().cmdNEXT_EDIT1_Click();
    ASSERT_EQ(w.step(), WizardStep::kProgramme);
    // The step is passed without opening the editor, so any stub in the template must have been
    // put there by the finish.
    w.programme().cmdNEXT_EDIT11_Click();
    w.finish().cmdNEXT_EDIT12_Click();
    EXPECT_EQ(w.step(), WizardStep::kTemplates);
    // A programme that already has an entry must be left byte for byte as it was, header included.
    if (c.after.isEmpty()) {
      EXPECT_EQ(read(t + "programme.ini"), QByteArray(c.programme));
    } else {
      EXPECT_EQ(lines_after_header(stateOwner->env(), read(t + "programme.ini"), "playback program stub"), c.after);
    }
  }
}

TEST_F(StepsTest, TheFinishWritesReadmeFieldsAndAOneEntryProgrammeAndReturnsToTheList) {
  TemplateWizard& w = edit_with_graphics(false);
  QFile::remove(templateFolder() + "programme.ini");
  to_finish(w);
  EXPECT_TRUE(w.finish().shown().description.isEmpty());
  // The blanks at both ends are trimmed before saving, and the umlauts check that the file is
  // written as UTF-8 with a byte-order mark.
  w.finish().txtDESCRIPTION_Change(QString::fromUtf8("  Tor für Zürich  "));
  w.finish().cmdNEXT_EDIT12_Click();
  EXPECT_TRUE(boxes.empty());
  EXPECT_EQ(w.step(), WizardStep::kTemplates);
  EXPECT_FALSE(w.closed());
  const QString t = templatesFolder + "Sport/";
  EXPECT_EQ(read(t + "readme.txt"), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("Tor für Zürich").toUtf8());
  EXPECT_EQ(lines_after_header(stateOwner->env(), read(t + "programme.ini"), "playback program stub").first(),
            "file = logo.times");
  EXPECT_EQ(lines_after_header(stateOwner->env(), read(t + "fields.ini"), "fields configuration"),
            QStringList({"", "Screen = 1920 1080 50", ""}));

  // Shown again on the next entry; a readme without byte-order mark is ANSI.
  w.tree_step().TreeView1_NodeClick("All Templates/Sport/");
  w.tree_step().mnuEDITTEMPL_Click();
  w.resolution().cmdNEXT_EDIT0_Click();
  to_finish(w);
  EXPECT_EQ(w.finish().shown().description, QString::fromUtf8("Tor für Zürich"));
  // The single byte E9 is not valid UTF-8 at the end of a text, so the "é" appears only if the
  // file is read in the one-byte encoding.
  write(t + "readme.txt",
        "Caf\xE9"
        "");
  // Leaving the finish and entering it again makes it read the readme from disk once more.
  w.finish().cmdBACK_EDIT12_Click();
  w.programme().cmdNEXT_EDIT11_Click();
  EXPECT_EQ(w.finish().shown().description, QString::fromUtf8("Café"));
}

TEST_F(StepsTest, TheLanguagesOwnReadmeIsShownAndWrittenWithReadmeTxt) {
  TemplateWizard& w = edit_with_graphics(false);
  const QString t = templateFolder();
  // Both files exist with different texts, so the description shown tells which one was read: the
  // one for the current language wins. Saving then replaces both, which keeps them from drifting
  // apart.
  write(t + "readme_EN.txt",
        "\xEF\xBB\xBF"
        "English text");
  write(t + "readme.txt",
        "\xEF\xBB\xBF"
        "old");
  to_finish(w);
  EXPECT_EQ(w.finish().shown().description, "English text");
  w.finish().txtDESCRIPTION_Change("New text");
  w.finish().cmdNEXT_EDIT12_Click();
  EXPECT_EQ(read(t + "readme.txt"), QByteArray("\xEF\xBB\xBF"
                                               "New text"));
  EXPECT_EQ(read(t + "readme_EN.txt"), QByteArray("\xEF\xBB\xBF"
                                                  "New text"));
}

TEST_F(StepsTest, AFontOutsideTheTemplateKeepsTheWizardOnTheFinishAfterWritingTheRest) {
  // The analysis lists a font whose path does not exist. The entry must be set before the wizard
  // starts, because the font list is written to the template folder when the analysis runs.
  analysis.fontsUsed["logo.png"] = "Gone=\\nowhere\\Gone.ttf\r\n";
  TemplateWizard& w = edit_with_graphics(false);
  to_finish(w);
  w.finish().txtDESCRIPTION_Change("text");
  w.finish().cmdNEXT_EDIT12_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Could not copy a font file (Gone.ttf) to the template. Please re-check your graphic files, "
            "and/or re-install the font.");
  EXPECT_EQ(boxes[0].title, MSG(messages(), msg::kOperationCantDone));
  // The failed copy keeps the wizard open for another try, but the readme and the fields file have
  // been saved all the same.
  EXPECT_EQ(w.step(), WizardStep::kFinish);
  EXPECT_FALSE(w.finish().shown().adding);
  EXPECT_EQ(read(templateFolder() + "readme.txt"), QByteArray("\xEF\xBB\xBF"
                                                              "text"));
  EXPECT_TRUE(QFile::exists(templateFolder() + "fields.ini"));
}

TEST_F(StepsTest, ANewTemplateForAnOverlayIsHandedBackByTheFinishAndLeftAsItWasByClose) {
  // Puts a file into the parent folder of the new template, so that folder exists before the
  // wizard creates "News" in it.
  ASSERT_TRUE(write(templatesFolder + "Automatic Templates/keep.txt", "keep"));
  TemplateWizard& w = start(templates::kWizardNewForOverlay, "News");
  w.resolution().cmdNEXT_EDIT0_Click();
  // The picture is added behind the wizard's back once the resolution step has set the template
  // folder; the refresh makes the graphics step notice it.
  write(templateFolder() + "logo.png", templates_test::flat_png(40, 20));
  w.graphics().cmdREFRESH_Click();
  to_finish(w);
  answers.push_back(workspace::Answer::kOk);  // asked before the graphic goes
  // Closing asks once and then deletes the unfinished template with its graphic. The emptied
  // answer queue proves that the question was put, and the empty path tells the caller that no
  // template was made.
  w.cmdCANCEL_Click();
  EXPECT_TRUE(answers.empty());
  EXPECT_FALSE(QDir(templatesFolder + "Automatic Templates/News").exists());
  EXPECT_TRUE(state().wizard.TemplatePath.isEmpty());

  // The second run begins with a new request and a new wizard, so `w` must not be used any more.
  TemplateWizard& done = start(templates::kWizardNewForOverlay, "News");
  done.resolution().cmdNEXT_EDIT0_Click();
  write(templateFolder() + "logo.png", templates_test::flat_png(40, 20));
  done.graphics().cmdREFRESH_Click();
  to_finish(done);
  done.finish().cmdNEXT_EDIT12_Click();
  // A wizard started for an overlay closes after the finish instead of going back to the list, and
  // passes the new folder on through the request's path.
  EXPECT_TRUE(done.closed());
  const QString folder = templatesFolder + "Automatic Templates/News/";
  EXPECT_EQ(state().wizard.TemplatePath, folder);
  for (const char* file : {"programme.ini", "fields.ini", "readme.txt", "sample.gif", "logo.png"}) {
    EXPECT_TRUE(QFile::exists(folder + file)) << file;
  }
}

}  // namespace
