/*
 * Drives the template wizard's steps by calling their click handlers directly, with no real
 * window, and checks which steps are shown, when the wizard closes and what is left on disk. A
 * test starts the wizard in one of three modes; the shared fixture records shown steps and closes
 * in `view` and message boxes in `boxes`, and hands out queued `answers`. The outcome is read from
 * three places: the wizard request's TemplatePath, the overlay's TemplateName and the templates
 * folder itself. Because the recorders belong to the fixture, a test that starts several wizards
 * has to reset them between cases.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "setup/templates/template_folders.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates::kWizardEditTemplate;
using templates::kWizardManage;
using templates::kWizardNewForOverlay;
using templates_test::crlf;
using templates_test::WizardTest;

// Compared byte for byte with the new template's programme.ini, so the date and the CRLF at the
// end count as well.
const QByteArray kStub =
    ";Tolsey ZEB Setup v3.0.237 playback program stub  - created automatically at 2017-03-05 07:04:09\r\n";

// Adds a list of TV resolutions and a canary file to the wizard fixture. The canary lies one level
// above the templates folder, so each test here also checks that a wizard deleting folders has not
// reached past that folder.
class FlowTest : public WizardTest {
 protected:
  // The resolutions file has to be on disk before the restore call. A failed ASSERT in here makes
  // googletest skip the test body, but TearDown still runs.
  void SetUp() override {
    WizardTest::SetUp();
    ASSERT_TRUE(write(programFolder() + "tv_resolutions.ini",
                      crlf({"resolution = 1920x1080 Full HD *", "pixels = 1920 1080", "resolution = 1280x720 HD",
                            "pixels = 1280 720", "framerate = 50", "fps = 50", "framerate = 60 *", "fps = 60"})));
    workspace::restore_tv_resolutions_ini(*stateOwner);
    // absolutePath() resolves the "..", so the canary's path stays valid even if the templates
    // folder itself were deleted.
    canary = QDir(templatesFolder + "..").absolutePath() + "/canary.txt";
    ASSERT_TRUE(write(canary, "canary"));
  }
  // The checks come before the base class's TearDown, while the test's files should still be
  // there.
  void TearDown() override {
    EXPECT_EQ(read(canary), QByteArray("canary"));
    EXPECT_TRUE(QDir(templatesFolder).exists());
    WizardTest::TearDown();
  }
  // Refers to the live state, so each call sees what the wizard has written by then. TemplatePath
  // is the result handed back: empty unless the wizard ended by Done.
  const templates::TemplateWizardRequest& request() { return wizardState.state().wizard; }
  // Puts an empty graphic record straight into the state, with no file behind it. That is enough
  // for Next on the graphics list to go on, and as no PSD is involved it leads to the programme
  // step.
  void add_graphic() {
    wizardState.change([](templates::TemplatesState& t) { t.TemplateGraphics.append(templates::TemplateGraphic()); });
  }

  QString canary;
};

// One long walk in management mode. Each number at the end of a line is the step that click should
// show, and together they make up `expected`.
TEST_F(FlowTest, ManagementWalksEveryStepAndReturnsToTheTree) {
  make_template("Sport");
  TemplateWizard& w = start(kWizardManage);
  EXPECT_EQ(view.steps, std::vector<WizardStep>{WizardStep::kTemplates});

  w.tree_step().TreeView1_NodeClick("All Templates/Sport/");
  w.tree_step().mnuEDITTEMPL_Click();    // 6
  w.resolution().cmdNEXT_EDIT0_Click();  // 7
  // The refusal shows a message box and no step, so the walk gets no second 7 here.
  w.graphics().cmdNEXT_EDIT1_Click();    // no graphic: stays
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, workspace::MSG(messages(), workspace::msg::kAddLeastOneGraphical));
  EXPECT_EQ(boxes[0].title, workspace::MSG(messages(), workspace::msg::kTemplateContainGraphics));
  EXPECT_EQ(boxes[0].buttons, workspace::Buttons::kOk);
  w.graphics().cmdGRAPHIC_ADD_Click();    // 8
  w.add_graphic().cmdBACK_EDIT2_Click();  // 7
  w.graphics().cmdBACK_EDIT1_Click();     // 6
  w.resolution().cmdNEXT_EDIT0_Click();   // 7
  add_graphic();
  w.graphics().cmdNEXT_EDIT1_Click();    // 21: no PSD
  // Back from the programme step depends on the template: without a PSD it skips the fields step
  // and goes to 7, while further down, with a PSD, it goes to 20.
  w.programme().cmdBACK_EDIT11_Click();  // 7
  // The file is put into the folder behind the wizard's back, so the graphics list learns of it
  // only through the refresh. The capital extension has to be recognised too.
  ASSERT_TRUE(write(templatesFolder + "Sport/Title.PSD", "psd"));
  w.graphics().cmdREFRESH_Click();       // 7, the list now holds the PSD
  w.graphics().cmdNEXT_EDIT1_Click();    // 20
  w.fields().cmdBACK_EDIT10_Click();     // 7
  w.graphics().cmdNEXT_EDIT1_Click();    // 20
  w.fields().cmdNEXT_EDIT10_Click();     // 21
  w.programme().cmdBACK_EDIT11_Click();  // 20
  w.fields().cmdNEXT_EDIT10_Click();     // 21
  w.programme().cmdNEXT_EDIT11_Click();  // 22
  w.finish().cmdBACK_EDIT12_Click();     // 21
  w.programme().cmdNEXT_EDIT11_Click();  // 22
  // Done in management mode shows the tree again and leaves the wizard open; in the other two
  // modes it closes the wizard.
  w.finish().cmdNEXT_EDIT12_Click();     // done: back to 1
  w.resolution().cmdBACK_EDIT0_Click();  // from 1 nothing closes
  // The numbers stand for: 1 tree, 6 resolution, 7 graphics list, 8 add graphic, 20 fields, 21
  // programme, 22 finish. A step shown again is recorded again, hence 7, 7 around the refresh and
  // 1, 1 at the end.
  const std::vector<int> expected = {1, 6, 7, 8, 7, 6, 7, 21, 7, 7, 20, 7, 20, 21, 20, 21, 22, 21, 22, 1, 1};
  EXPECT_EQ(view.numbers(), expected);
  EXPECT_EQ(view.closes, 0);

  // The image steps and the frame-times step go back as the table says.
  view.steps.clear();
  // show_wizard_step jumps to a step without the clicks that normally lead there, and the jump is
  // recorded like any other step.
  w.show_wizard_step(WizardStep::kNameFonts);
  w.name_fonts().cmdBACK_EDIT3_Click();
  w.show_wizard_step(WizardStep::kFrameTimes);
  w.frame_times().cmdBACK_EDIT4_Click();
  w.show_wizard_step(WizardStep::kResize);
  w.resize().cmdBACK_EDIT6_Click();
  w.image_edit().cmdBACK_EDIT5_Click();
  // Only 9, 10 and 12 are jumps. Back from 9 and from 10 gives 8; Back from resize (12) gives the
  // image editor (11), and Back from there gives 8.
  EXPECT_EQ(view.numbers(), (std::vector<int>{9, 8, 10, 8, 12, 11, 8}));

  w.cmdCANCEL_Click();
  EXPECT_TRUE(w.closed());
  EXPECT_EQ(view.closes, 1);
  // Closing the wizard in management mode deletes no template, unlike cancelling a new one made
  // for an overlay.
  EXPECT_TRUE(QFile::exists(templatesFolder + "Sport/programme.ini"));
}

TEST_F(FlowTest, BackOnTheResolutionStepReturnsToTheTreeInManagement) {
  make_template("Sport");
  TemplateWizard& w = start(kWizardManage);
  w.tree_step().TreeView1_NodeClick("All Templates/Sport/");
  w.tree_step().mnuEDITTEMPL_Click();
  // The same click closes the wizard when it was started for an overlay, because there is no tree
  // to go back to.
  w.resolution().cmdBACK_EDIT0_Click();
  EXPECT_EQ(view.numbers(), (std::vector<int>{1, 6, 1}));
  EXPECT_FALSE(w.closed());
}

TEST_F(FlowTest, ARefreshRequestRefillsTheTreeWhicheverStepIsShown) {
  make_template("Sport");
  TemplateWizard& w = start(kWizardManage);
  w.tree_step().TreeView1_NodeClick("All Templates/Sport/");
  w.tree_step().mnuEDITTEMPL_Click();
  w.resolution().cmdNEXT_EDIT0_Click();
  // Made on disk while the wizard is on another step; the tree still holds its old nodes until a
  // refresh is asked for.
  make_template("Later");
  EXPECT_EQ(w.tree_step().tree().node("All Templates/Later/"), nullptr);
  w.graphics().cmdREFRESH_Click();
  EXPECT_EQ(view.last(), WizardStep::kGraphics);
  EXPECT_NE(w.tree_step().tree().node("All Templates/Later/"), nullptr);
  // The refill has already taken place, so no refresh may be left pending for the next time the
  // tree is shown.
  EXPECT_FALSE(w.tree_needs_refresh());
}

// A name is free if its folder is missing or entirely empty; otherwise (1), (2) and so on are
// tried. Cancelling must then remove the folder taken and nothing else.
TEST_F(FlowTest, ANewTemplateForAnOverlayGetsAFreeFolderBelowAutomaticTemplates) {
  ASSERT_TRUE(write(templatesFolder + "Automatic Templates/Promo/file.png", "x"));
  makeFolder("Automatic Templates/Promo(1)/nested");  // holds a folder: not free either
  makeFolder("Automatic Templates/Spare");
  ASSERT_TRUE(write(templatesFolder + "Automatic Templates/Quiet/.keep", "k"));  // a hidden file: not free
  struct Case {
    QString name;
    QString folder;
  };
  // Promo holds a file and Promo(1) a folder, so Promo(2) is taken. Spare exists but is empty, so
  // it is used as it is. Quiet holds only a hidden file, which still counts, so Quiet(1) is taken.
  const Case cases[] = {{"Promo", "Automatic Templates/Promo(2)"},
                        {"Spare", "Automatic Templates/Spare"},
                        {"Quiet", "Automatic Templates/Quiet(1)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    view = templates_test::RecordingView();
    TemplateWizard& w = start(kWizardNewForOverlay, c.name);
    EXPECT_EQ(view.steps, std::vector<WizardStep>{WizardStep::kResolution});
    EXPECT_EQ(workspace::owner().state().overlay.TemplateName, c.folder);
    // The stub is written as soon as the wizard starts, before any step is completed.
    EXPECT_EQ(read(templatesFolder + c.folder + "/programme.ini"), kStub);
    EXPECT_TRUE(request().TemplatePath.isEmpty());
    w.resolution().cmdNEXT_EDIT0_Click();
    w.cmdCANCEL_Click();
    // Nothing was imported, so Cancel deletes without asking. This includes Spare, although that
    // empty folder was there before the wizard.
    EXPECT_FALSE(QDir(templatesFolder + c.folder).exists());
    EXPECT_TRUE(w.closed());
  }
  EXPECT_TRUE(QFile::exists(templatesFolder + "Automatic Templates/Promo/file.png"));
  EXPECT_TRUE(QDir(templatesFolder + "Automatic Templates/Promo(1)/nested").exists());
  EXPECT_TRUE(QFile::exists(templatesFolder + "Automatic Templates/Quiet/.keep"));
}

// A new template whose folder cannot be made is said and never edited: the
// wizard ends as closed, so "TEMPLATE DONE" can never hand over a folder
// that is not there.
TEST_F(FlowTest, ANewTemplateThatCannotBeMadeIsSaidAndEndsTheWizard) {
  // A plain file with the parent folder's name makes it impossible to create anything below it.
  ASSERT_TRUE(write(templatesFolder + "Automatic Templates", "a file in the folder's place"));
  // Emptied first so that the single message counted below can only come from this start.
  testsupport::fake_services().informed.clear();
  TemplateWizard& w = start(kWizardNewForOverlay, "News");
  const QStringList told = testsupport::fake_services().informed_texts();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(templatesFolder + "Automatic Templates/News/programme.ini")) << qPrintable(told[0]);
  EXPECT_TRUE(w.closed());
  EXPECT_EQ(view.closes, 1);
  // The failure comes before the first step: no step is shown, yet the close is reported exactly
  // once.
  EXPECT_TRUE(view.steps.empty());
  EXPECT_TRUE(request().TemplatePath.isEmpty());
  EXPECT_EQ(read(templatesFolder + "Automatic Templates"), QByteArray("a file in the folder's place"));
}

TEST_F(FlowTest, ANewTemplateIsDeletedByBackAndKeptByDone) {
  TemplateWizard& back = start(kWizardNewForOverlay, "News");
  back.resolution().cmdBACK_EDIT0_Click();
  EXPECT_TRUE(back.closed());
  EXPECT_FALSE(QDir(templatesFolder + "Automatic Templates/News").exists());
  EXPECT_TRUE(request().TemplatePath.isEmpty());

  // The same name again: the path checked below ends in News/ and not News(1)/, which also shows
  // that Back left nothing behind.
  TemplateWizard& done = start(kWizardNewForOverlay, "News");
  done.resolution().cmdNEXT_EDIT0_Click();
  add_graphic();
  done.graphics().cmdNEXT_EDIT1_Click();
  done.programme().cmdNEXT_EDIT11_Click();
  done.finish().cmdNEXT_EDIT12_Click();
  EXPECT_TRUE(done.closed());
  // The path is handed over with a trailing slash, and only after Done.
  EXPECT_EQ(request().TemplatePath, templatesFolder + "Automatic Templates/News/");
  done.cmdCANCEL_Click();  // a late click deletes nothing
  EXPECT_TRUE(QDir(templatesFolder + "Automatic Templates/News").exists());
}

// This mode opens on the resolution step instead of the tree. With no PSD the fields step is
// skipped, giving 6, 7, 21, 22, and Done closes the wizard.
TEST_F(FlowTest, EditingEndsWithTheTemplateFolderAfterDone) {
  make_template("Sport");
  TemplateWizard& w = start(kWizardEditTemplate, "Sport", 1);
  w.resolution().cmdNEXT_EDIT0_Click();
  add_graphic();
  w.graphics().cmdNEXT_EDIT1_Click();
  w.programme().cmdNEXT_EDIT11_Click();
  w.finish().cmdNEXT_EDIT12_Click();
  EXPECT_EQ(view.numbers(), (std::vector<int>{6, 7, 21, 22}));
  EXPECT_TRUE(w.closed());
  EXPECT_EQ(request().TemplatePath, templatesFolder + "Sport/");
  // Nothing has refilled the tree since the edit, so the request for a refresh stays pending.
  EXPECT_TRUE(w.tree_needs_refresh());
}

// Names that are empty, consist of dots, contain a colon or climb out with ".." must leave the
// templates folder exactly as it was, whether the wizard refuses them at once or is cancelled.
TEST_F(FlowTest, NamesThatLeaveTheirFolderMakeNothingAndDeleteNothing) {
  make_template("Sport");
  // Makes the parent folder exist before the snapshot, so that creating it for a new template
  // cannot show up as a difference.
  ASSERT_TRUE(write(templatesFolder + "Automatic Templates/keep.txt", "k"));
  const auto before = snapshot(templatesFolder);
  for (const QString& name :
       {QString(), QString("."), QString(".."), QString("a:b"), QString("x/.."), QString("../Sport")}) {
    SCOPED_TRACE(name.toStdString());
    view = templates_test::RecordingView();
    TemplateWizard& w = start(kWizardNewForOverlay, name);
    // Either outcome is accepted, but a wizard that stays open must have reduced the name to a
    // plain one: "../Sport" becomes Sport below Automatic Templates, not the Sport folder made
    // above.
    if (!w.closed()) {
      // A path's last component names the new template.
      EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Automatic Templates/Sport");
      w.cmdCANCEL_Click();
    }
    EXPECT_TRUE(w.closed());
    EXPECT_TRUE(request().TemplatePath.isEmpty());
    EXPECT_EQ(snapshot(templatesFolder), before);
  }
}

TEST_F(FlowTest, EditingTheOverlaysTemplateOpensItOrMakesOneOfItsName) {
  make_template("Sport/Scores");
  TemplateWizard& open = start(kWizardEditTemplate, "Sport/Scores", 1);
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Sport/Scores");
  EXPECT_EQ(open.editing_name(), "Sport/Scores");
  // Back closes the wizard here too, but the template existed before, so its folder stays and no
  // path is handed back.
  open.resolution().cmdBACK_EDIT0_Click();
  EXPECT_TRUE(open.closed());
  EXPECT_TRUE(request().TemplatePath.isEmpty());
  EXPECT_TRUE(QFile::exists(templatesFolder + "Sport/Scores/programme.ini"));

  // A folder without programme.ini does not count as a template. The wizard makes a new one
  // instead, named after the last part of the path: "Sport/Broken" gives "Automatic
  // Templates/Broken".
  makeFolder("Sport/Broken");  // no programme.ini
  TemplateWizard& made = start(kWizardEditTemplate, "Sport/Broken", 1);
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Automatic Templates/Broken");
  made.cmdCANCEL_Click();
  EXPECT_TRUE(QFile::exists(templatesFolder + "Automatic Templates/Broken/programme.ini"));  // mode 3 keeps it

  // A path outside the templates folder is never opened.
  ASSERT_TRUE(write(templatesFolder + "../Outside/programme.ini", "x"));
  start(kWizardEditTemplate, "../Outside", 1);
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Automatic Templates/Outside");
}

// "Close Wizard" asks before it throws work away; Cancel keeps the wizard
// and everything in it.
TEST_F(FlowTest, ClosingWithWorkDoneAsksFirst) {
  make_template("Sport");
  // Every case can use this same folder, because each one ends with it gone; a leftover would push
  // the next case to News(1).
  const QString fresh = templatesFolder + "Automatic Templates/News/";
  struct Case {
    const char* name;
    int mode;
    const char* path;
    WizardStep step;       // shown before the close
    bool graphicInFolder;  // a graphic imported into the new template
    const char* asked;     // the question's first words; "" none
  };
  // A new template asks once a graphic lies in its folder or the fields step is reached. An edited
  // one asks on the frame times, programme and finish steps but not on the graphics list. The tree
  // does not ask.
  const Case cases[] = {
      {"a new template, nothing imported", kWizardNewForOverlay, "News", WizardStep::kGraphics, false, ""},
      {"a new template with a graphic", kWizardNewForOverlay, "News", WizardStep::kGraphics, true, "The new template"},
      {"a new template on its fields", kWizardNewForOverlay, "News", WizardStep::kFields, false, "The new template"},
      {"an edited template's graphics list", kWizardEditTemplate, "Sport", WizardStep::kGraphics, false, ""},
      {"an edited template's frame times", kWizardEditTemplate, "Sport", WizardStep::kFrameTimes, false,
       "The template"},
      {"an edited template's programme", kWizardEditTemplate, "Sport", WizardStep::kProgramme, false, "The template"},
      {"an edited template's finish", kWizardEditTemplate, "Sport", WizardStep::kFinish, false, "The template"},
      {"the tree", kWizardManage, "", WizardStep::kTemplates, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view = templates_test::RecordingView();
    boxes.clear();
    TemplateWizard& w = start(c.mode, c.path, c.mode == kWizardEditTemplate ? 1 : 0);
    if (c.graphicInFolder) {
      // Written after the start, which creates the folder, and before the step is shown.
      ASSERT_TRUE(write(fresh + "logo.png", "png"));
    }
    // Management already opens on the tree, so that step needs no jump.
    if (c.step != WizardStep::kTemplates) w.show_wizard_step(c.step);
    const QString question = QString::fromLatin1(c.asked);
    if (!question.isEmpty()) {
      // No answer is queued yet, so the question counts as cancelled: wizard, folder and stub must
      // all survive.
      w.cmdCANCEL_Click();  // answered Cancel
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_TRUE(boxes[0].text.startsWith(question)) << qPrintable(boxes[0].text);
      EXPECT_TRUE(boxes[0].text.contains(workspace::owner().state().overlay.TemplateName)) << qPrintable(boxes[0].text);
      EXPECT_EQ(boxes[0].title, workspace::MSG(messages(), workspace::msg::kDataNotSaved));
      EXPECT_EQ(boxes[0].buttons, workspace::Buttons::kOkCancelDefaultCancel);
      EXPECT_FALSE(w.closed());
      EXPECT_EQ(view.closes, 0);
      if (c.mode == kWizardNewForOverlay) {
        EXPECT_TRUE(QFile::exists(fresh + "programme.ini"));
      }
      // Queued for the second close below, which asks the same question again and this time goes
      // through.
      answers.push_back(workspace::Answer::kOk);
    }
    w.cmdCANCEL_Click();
    // Two boxes where a question is due, one per attempt; none where the first attempt already
    // closes the wizard.
    EXPECT_EQ(boxes.size(), question.isEmpty() ? 0u : 2u);
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(view.closes, 1);
    // For a new template this proves the deletion; in the other modes the folder must never have
    // been made.
    EXPECT_FALSE(QDir(fresh).exists());
    EXPECT_TRUE(QFile::exists(templatesFolder + "Sport/programme.ini"));
  }

  // "< BACK" on the resolution step closes a new template as well: it asks
  // once graphics were imported.
  TemplateWizard& back = start(kWizardNewForOverlay, "News");
  ASSERT_TRUE(write(fresh + "logo.png", "png"));
  boxes.clear();
  // With no answer queued the question is cancelled again, so the wizard stays open and the
  // imported file is kept.
  back.resolution().cmdBACK_EDIT0_Click();
  EXPECT_EQ(boxes.size(), 1u);
  EXPECT_FALSE(back.closed());
  EXPECT_TRUE(QFile::exists(fresh + "logo.png"));
}

}  // namespace
