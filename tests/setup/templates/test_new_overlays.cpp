/*
 * Exercises how a new overlay is made: through the dialog that picks a template and a name,
 * through the function that writes the starting files, and through the two commands that tie these
 * to the dialog or the template wizard. Tests drive the dialog by calling its event handlers in
 * the order a user would cause them. The handlers change the shared workspace state, so the checks
 * look at that state, at the folders on disk and at the message boxes collected in `boxes`.
 * Form_Load comes first, and a tree click comes before a typed name, because the click puts its
 * own proposal into the name.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "setup/templates/add_overlay.h"
#include "setup/templates/new_overlays.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::WizardTest;
using workspace::Answer;
using workspace::MSG;
namespace msg = workspace::msg;

// The CR LF lines of a file after its header line, or a marker when the
// header is not the one of `purpose` (written with the version of `env`).
QStringList lines_after_header(const workspace::Environment& env, const QByteArray& bytes, const QString& purpose) {
  // A byte order mark is dropped if there is one, so a test that cares about the mark has to check
  // it separately. Text that ends in CR LF splits into a last empty string, which is why the
  // expected lists end with "".
  QStringList lines = QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes).split("\r\n");
  const QString header = lines.takeFirst();
  const QString expected = workspace::ini_header_line(env, purpose);
  // The last 19 characters of the expected header are left out of the comparison, so headers that
  // differ only there still match. On a mismatch the actual header is returned as the single line,
  // and the failing comparison prints it.
  if (header.left(expected.size() - 19) != expected.left(expected.size() - 19)) return {"<header>" + header};
  return lines;
}

// Holds one list, "team", and one field, "title". These are the 2 editable texts the preview
// reports, and the Screen line is the source of the 1280 x 720 at 50 expected in several tests.
const QByteArray kFieldsOfSport =
    "\xEF\xBB\xBF;fields\r\n\r\nScreen = 1280 720 50\r\n\r\nList = team\r\nComment = Team\r\nSelected = 2\r\n"
    "Text = home\r\nTextComment = Home\r\nText = away\r\n\r\nField = title\r\nSelected = 0\r\n";

// Adds a labels folder, where overlays are made, to the wizard fixture, and owns the dialog under
// test.
class NewOverlayTest : public WizardTest {
 protected:
  // The base set-up runs first, and the labels folder is then read from the workspace state. It is
  // given a closing slash because the tests append relative paths to it directly.
  void SetUp() override {
    WizardTest::SetUp();
    labels = workspace::owner().state().settings.LabelsFolder;
    ASSERT_FALSE(labels.isEmpty());
    QDir().mkpath(labels);
    if (!labels.endsWith('/')) labels += '/';
  }
  // A template with a "programme.ini", "fields.ini" and an id file.
  void make_full_template(const QString& rel, const QByteArray& fields, const QByteArray& programme) {
    // With empty `fields` no fields.ini is written, which is how a test gets a template without
    // fields. A failed assertion in here ends this helper but not the calling test.
    ASSERT_TRUE(write(templatesFolder + rel + "/programme.ini", programme));
    if (!fields.isEmpty()) {
      ASSERT_TRUE(write(templatesFolder + rel + "/fields.ini", fields));
    }
  }
  // Each call replaces the dialog of the call before, so a reference returned earlier must not be
  // used afterwards. The wizard callback only counts, so no wizard opens from this dialog.
  AddOverlayDialog& open_dialog(const QString& target) {
    dialog = std::make_unique<AddOverlayDialog>(*stateOwner, target, [this] { ++wizardRuns; });
    dialog->Form_Load(QRect(0, 0, 400, 200));
    return *dialog;
  }
  QString labels;
  std::unique_ptr<AddOverlayDialog> dialog;
  int wizardRuns = 0;
};

TEST_F(NewOverlayTest, TheDialogTreeHoldsTemplatesOnlyAndAClickShowsTheTemplateAndAFreeName) {
  make_full_template("Sport", kFieldsOfSport, "[p]\r\n");
  make_full_template("News/Evening", "", "[p]\r\n");
  make_full_template("_recycled_/Old", "", "[p]\r\n");
  makeFolder("Empty");
  ASSERT_TRUE(write(templatesFolder + "Sport/readme.txt",
                    "\xEF\xBB\xBF"
                    "Scores"));
  ASSERT_TRUE(write(labels + "Sport/fields.ini", "taken"));
  QDir().mkpath(labels + "Sport(1)");  // an empty folder is free

  AddOverlayDialog& d = open_dialog("");
  EXPECT_EQ(d.item_folder(), "/");
  QStringList keys;
  // Keys end in a slash and the tag follows: "t" for a template, "f" for a folder that merely
  // groups. "News" is thus listed as "All Templates/News/f". Sorting makes the check independent
  // of the order of the nodes, and nothing from "_recycled_" may appear.
  for (const TreeNode& n : d.tree().nodes()) keys << n.key + n.tag;
  keys.sort();
  EXPECT_EQ(keys, QStringList({"All Templates/News/Evening/t", "All Templates/News/f", "All Templates/Sport/t",
                               "All Templates/f"}));
  // Opening the dialog also removes template folders with nothing in them.
  EXPECT_FALSE(QDir(templatesFolder + "Empty").exists());
  EXPECT_EQ(d.selected_node(), "All Templates/");
  EXPECT_FALSE(d.ok_enabled());

  // Written after Form_Load, so the picture is on disk only by the time of the click, whose log
  // below includes a LoadPicture step.
  ASSERT_TRUE(write(templatesFolder + "Sport/sample.gif", "GIF89a"));
  d.TreeView1_NodeClick("All Templates/Sport/");
  EXPECT_TRUE(d.ok_enabled());
  // "Sport" is taken because its folder holds a fields.ini. The next candidate, "Sport(1)", exists
  // too but is empty, so it is the one proposed.
  EXPECT_EQ(d.name(), "Sport(1)");
  // Each step of the click leaves its line in the debug log.
  QStringList logged;
  // Entries are separated by an empty line. The whole log is compared, so a line written while the
  // dialog opened would fail the check as well.
  for (const QString& entry :
       QString::fromLatin1(read(workspace::owner().state().settings.RootFolder + "KX-Labels_debug.log"))
           .split("\r\n\r\n", Qt::SkipEmptyParts)) {
    logged << entry.mid(20);  // after "YYYY-MM-DD HH:MM:SS "
  }
  EXPECT_EQ(logged,
            QStringList({"node path Sport", "show_template_preview ", "-- show_picture_preview ", "-- -- LoadPicture",
                         "-- restore_fields_ini, FolderSelected = " + templatesFolder + "Sport/",
                         "-- Read_File_All_Body " + templatesFolder + "Sport/readme.txt", "Generate_Unigue_Name "}));
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Sport");
  EXPECT_EQ(d.preview().properties,
            MSG(messages(), msg::kOptimalScreen) + " 1280 x 720 /50\r\nHas 2 user-editable texts and/or settings");
  EXPECT_EQ(d.preview().description, "Scores");
  // A grouping folder is no template: selecting it must take back the name, the preview and the OK
  // button that the earlier click gave.
  d.TreeView1_NodeClick("All Templates/News/");
  EXPECT_FALSE(d.ok_enabled());
  EXPECT_TRUE(d.name().isEmpty());
  EXPECT_TRUE(d.preview().properties.isEmpty());

  // Without templates the tree has no nodes at all, not even the root. OK must then do nothing: no
  // message, and the dialog stays open.
  QDir(templatesFolder).removeRecursively();
  QDir().mkpath(templatesFolder);
  AddOverlayDialog& none = open_dialog("Studio");
  EXPECT_TRUE(none.tree().nodes().empty());
  EXPECT_EQ(none.item_folder(), "Studio");
  none.cmdOK_Click();
  EXPECT_TRUE(boxes.empty());
  EXPECT_FALSE(none.closed());
}

// Runs each name through a fresh dialog against the same labels folder, so folders made by earlier
// cases are still there for later ones.
TEST_F(NewOverlayTest, CreateChecksTheNameBeforeMakingTheFolder) {
  make_full_template("Sport", kFieldsOfSport, "[p]\r\n");
  ASSERT_TRUE(write(labels + "Studio/Taken/programme.ini", "x"));
  QDir().mkpath(labels + "Studio/Plain");
  ASSERT_TRUE(write(labels + "Studio/Plain/keep.txt", "keep"));
  struct Case {
    QString name;
    std::vector<Answer> answers;
    // The number of a message, which MSG turns into the title text to compare with.
    int title;     // of the last box, 0: none
    QString made;  // the folder made, "" none
  };
  // Names are trimmed before they are judged: three spaces count as empty, and " Taken " meets the
  // existing "Taken". For "a?b" the dialog offers "a_b"; Cancel makes nothing, OK makes the
  // offered name. "Plain" is refused because its folder exists, and ".." although no character in
  // it is replaced.
  const Case cases[] = {
      {"   ", {}, 179, ""},
      {"a?b", {Answer::kCancel}, 186, ""},
      {"a?b", {Answer::kOk}, 186, "a_b"},
      {" Taken ", {}, 179, ""},
      {"Plain", {}, 179, ""},
      {"..", {}, 179, ""},
      {"Late show", {}, 0, "Late show"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    boxes.clear();
    answers.assign(c.answers.begin(), c.answers.end());
    // Compared again after a refusal, to show that no folder was left behind by the attempt.
    const QStringList before = folders(labels);
    AddOverlayDialog& d = open_dialog("Studio");
    d.TreeView1_NodeClick("All Templates/Sport/");
    // Must follow the click, which would otherwise overwrite the typed name with the one it
    // proposes.
    d.txtNAME_Change(c.name);
    d.txtDESCR_Change("  my show  ");
    d.cmdOK_Click();
    // Gives 0 when no box was shown, the expected number when the last box has that title, and -1
    // for another title, so that one comparison covers all three outcomes.
    EXPECT_EQ(boxes.empty() ? 0 : MSG(messages(), c.title) == boxes.back().title ? c.title : -1, c.title);
    if (c.made.isEmpty()) {
      EXPECT_FALSE(d.closed());
      EXPECT_FALSE(d.result().has_value());
      EXPECT_EQ(folders(labels), before);
    } else {
      EXPECT_TRUE(d.closed());
      ASSERT_TRUE(d.result().has_value());
      EXPECT_EQ(d.result()->Name, c.made);
      EXPECT_EQ(d.result()->Description, "my show");
      // OK itself makes the folder; the result only carries the name and the trimmed description
      // to the caller.
      EXPECT_TRUE(QDir(labels + "Studio/" + c.made).exists());
    }
  }
  EXPECT_EQ(read(labels + "Studio/Plain/keep.txt"), QByteArray("keep"));
}

TEST_F(NewOverlayTest, TheMessagesOfCreateNameWhatWasRefused) {
  make_full_template("Sport", kFieldsOfSport, "[p]\r\n");
  QDir().mkpath(labels + "Plain");
  AddOverlayDialog& d = open_dialog("");
  d.TreeView1_NodeClick("All Templates/Sport/");
  // One answer is queued, for the question about "a?b". Cancelling it leaves the dialog open, so
  // the same dialog can go on to the other names.
  answers = {Answer::kCancel};
  d.txtNAME_Change("a?b");
  d.cmdOK_Click();
  ASSERT_EQ(boxes.size(), 1u);
  // The second line is the name the dialog would use instead, with "?" turned into "_".
  EXPECT_EQ(boxes[0].text, MSG(messages(), msg::kSomeCharactersNotAllowed) + "\r\na_b");
  d.txtNAME_Change("Plain");
  d.cmdOK_Click();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_TRUE(
      boxes[1].text.startsWith(MSG(messages(), msg::kCantCreateOverlayNameErratic) + "\r\n" + labels + "Plain\r\n"))
      << boxes[1].text.toStdString();
  d.txtNAME_Change("");
  d.cmdOK_Click();
  EXPECT_EQ(boxes.back().text, MSG(messages(), msg::kCantCreateOverlaySupply));
}

TEST_F(NewOverlayTest, NameAndDescriptionHoldSixtyTypedCharacters) {
  const QString sixty(60, 'x');
  // The key check looks at the text before the key: at 59 characters one more fits, at 60 none
  // does. Backspace has to pass at full length, or a full text could not be shortened.
  EXPECT_TRUE(AddOverlayDialog::accepts_key(QString(59, 'x'), 'a'));
  EXPECT_FALSE(AddOverlayDialog::accepts_key(sixty, 'a'));
  EXPECT_TRUE(AddOverlayDialog::accepts_key(sixty, QChar(8)));  // backspace
  AddOverlayDialog& d = open_dialog("");
  // Pasting does not go through the key check, so 61 characters can arrive here and the change
  // handler has to tell the user.
  d.txtNAME_Change(sixty + "y");  // pasted
  EXPECT_EQ(d.info(), "Maximum 60 characters are allowed for this text.");
  // The hint follows the text changed last: a short description clears it although the name is
  // still too long.
  d.txtDESCR_Change("short");
  EXPECT_TRUE(d.info().isEmpty());
}

// Choosing a template in the dialog overwrites parts of the workspace that belong to the open
// overlay. This test fills those parts with recognisable values and expects them back after
// Cancel, even with a wizard run in between.
TEST_F(NewOverlayTest, CancelAndTheWizardLeaveTheOpenOverlayAsItWas) {
  make_full_template("Sport", kFieldsOfSport, "[p]\r\n");
  workspace::set_current_template(*stateOwner, "Open");
  workspace::owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
    w.overlay.OverlayName = "Show";
    w.overlay.OverlayFolder = labels + "Show/";
  });
  workspace::owner().change(workspace::Aspect::kFields,
                            [&](workspace::Workspace& w) { w.fields.OverlayComment = "open overlay"; });
  workspace::owner().change(workspace::Aspect::kStartup,
                            [&](workspace::Workspace& w) { w.startup.ScreenWidth = 1024; });
  AddOverlayDialog& d = open_dialog("");
  d.TreeView1_NodeClick("All Templates/Sport/");
  // Proves that the click really changed the state (1024 became 1280); without this the checks
  // after Cancel could pass with nothing to restore.
  EXPECT_EQ(workspace::owner().state().startup.ScreenWidth, 1280);
  d.cmdWIZARD_Click();
  EXPECT_EQ(wizardRuns, 1);
  // After the wizard the tree is filled but no template is chosen, so the user has to click one
  // again before OK.
  EXPECT_FALSE(d.ok_enabled());
  EXPECT_FALSE(d.tree().nodes().empty());
  d.cmdCANCEL_Click();
  EXPECT_TRUE(d.closed());
  EXPECT_FALSE(d.result().has_value());
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Open");
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, labels + "Show/");
  EXPECT_EQ(workspace::owner().state().fields.OverlayComment, "open overlay");
  // The two fields loaded from "Sport" must be gone too, as the open overlay had none.
  EXPECT_TRUE(workspace::owner().state().fields.OverlayFields.is_empty());
  EXPECT_EQ(workspace::owner().state().startup.ScreenWidth, 1024);
}

TEST_F(NewOverlayTest, TheStartingFilesOfANewOverlayFollowTheTemplate) {
  struct Case {
    const char* name;
    QByteArray fields;
    QByteArray programme;
    QStringList fieldLines;
  };
  // A template without fields.ini gets a default screen of 1920 1080 60. Otherwise the template's
  // lines are kept in order and the OverlayComment is put in after its Screen line. The first ""
  // is the empty line below the header.
  const Case cases[] = {
      {"Plain", "", "[p]\r\nfile = a.times\r\n", {"", "Screen = 1920 1080 60", "", "OverlayComment = my show", ""}},
      {"Lists",
       kFieldsOfSport,
       "[1]\r\nfile = a.times\r\n[2]\r\nfile = b.times\r\n",
       {"", "Screen = 1280 720 50", "", "OverlayComment = my show", "", "List = team", "Comment = Team", "Selected = 2",
        "Text = home", "TextComment = Home", "Text = away", "", "Field = title", "Selected = 0", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    make_full_template(QString("Set/") + c.name, c.fields, c.programme);
    // The order matters: the scan gives the new template its id, set_current_template then sets
    // TemplateFolder, and the id is read from that folder.
    workspace::scan_templates(*stateOwner);
    workspace::set_current_template(*stateOwner, QString("Set/") + c.name);
    workspace::owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) {
      w.overlay.TemplateTID = first_template_id(w.overlay.TemplateFolder);
    });
    // An empty id would let the tv_descr.ini check below pass without proving anything, since its
    // expected line is built from the same value.
    ASSERT_FALSE(workspace::owner().state().overlay.TemplateTID.isEmpty());
    const QString folder = write_overlay_stubs(*stateOwner, "Studio", QString("Show ") + c.name, "my show");
    EXPECT_EQ(folder, labels + "Studio/Show " + c.name + "/");
    EXPECT_EQ(read(folder + "programme.ini"), c.programme);
    EXPECT_EQ(lines_after_header(stateOwner->env(), read(folder + "fields.ini"), "fields configuration"), c.fieldLines);
    EXPECT_EQ(lines_after_header(stateOwner->env(), read(folder + "tv_descr.ini"), "Product description stub"),
              QStringList({"[DATA]", "TemplateTID = " + workspace::owner().state().overlay.TemplateTID,
                           QString("Template = Set/") + c.name, ""}));
    // lines_after_header accepts files with and without the mark, so its absence is checked on the
    // bytes.
    EXPECT_FALSE(read(folder + "tv_descr.ini").startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 3);
  }
  // Refused names give an empty path instead of a folder. The parent folder is checked as well:
  // ".." would put the overlay next to the labels folder.
  for (const char* bad : {"", ".", "..", "a/b"})
    EXPECT_TRUE(write_overlay_stubs(*stateOwner, "", bad, "x").isEmpty()) << bad;
  EXPECT_TRUE(write_overlay_stubs(*stateOwner, "..", "outside", "x").isEmpty());
  EXPECT_FALSE(QDir(labels + "../outside").exists());
}

// A starting file that cannot be written (a folder stands under its name)
// is said with its path; the overlay is made all the same.
TEST_F(NewOverlayTest, AStartingFileThatCannotBeWrittenIsSaid) {
  make_full_template("Set/Plain", "", "[p]\r\nfile = a.times\r\n");
  workspace::scan_templates(*stateOwner);
  workspace::set_current_template(*stateOwner, "Set/Plain");
  // Making this folder also makes "Studio/Show", so the call finds the overlay's folder already
  // there and still has to write the other files into it.
  ASSERT_TRUE(QDir().mkpath(labels + "Studio/Show/tv_descr.ini"));
  const QString folder = write_overlay_stubs(*stateOwner, "Studio", "Show", "my show");
  EXPECT_EQ(folder, labels + "Studio/Show/");
  EXPECT_TRUE(QFile::exists(folder + "programme.ini"));
  const QStringList told = testsupport::fake_services().informed_texts();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith(workspace::MSG(workspace::msg::kDiskFileReadWrite))) << qPrintable(told[0]);
  EXPECT_TRUE(told[0].contains("tv_descr.ini")) << qPrintable(told[0]);
}

TEST_F(NewOverlayTest, PlusMakesTheOverlayTheDialogCreated) {
  make_full_template("Sport", kFieldsOfSport, "[p]\r\n");
  workspace::scan_templates(*stateOwner);
  templates_test::FakeNewOverlayServices s;
  // Runs the real dialog with scripted input. The lambda returns the result by value, so it
  // outlives the local dialog.
  s.addOverlayDialog = [this](const QString& target) {
    AddOverlayDialog d(*stateOwner, target, [] {});
    d.Form_Load(QRect(0, 0, 400, 200));
    d.TreeView1_NodeClick("All Templates/Sport/");
    d.txtDESCR_Change("Evening scores");
    d.cmdOK_Click();
    return d.result();
  };
  // No name is typed, so the overlay gets the click's proposal, which is plain "Sport" because no
  // such folder exists yet.
  EXPECT_EQ(add_overlay_from_template(*stateOwner, "", s), "Sport");
  EXPECT_TRUE(QFile::exists(labels + "Sport/tv_descr.ini"));
  EXPECT_EQ(workspace::owner().state().fields.OverlayComment, "Evening scores");
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, labels + "Sport/");
  // An empty optional is what a closed dialog without a result hands back; the command answers it
  // with an empty name.
  s.addOverlayDialog = [](const QString&) { return std::optional<AddedOverlay>(); };  // cancelled
  EXPECT_TRUE(add_overlay_from_template(*stateOwner, "", s).isEmpty());
}

TEST_F(NewOverlayTest, PlusPlusNamesTheOverlayRunsTheWizardAndMakesBothOrNeither) {
  templates_test::FakeNewOverlayServices s;
  std::vector<templates_test::Prompt> asked;
  QString answer;
  // Records what was asked and replies with `answer`, captured by reference so that each step
  // below can change it.
  s.askText = [&](const QString& prompt, const QString& title, const QString& text, int max) {
    asked.push_back(templates_test::Prompt{prompt, title, text, max});
    return answer;
  };
  int wizards = 0;
  // As open_template_wizard: the request goes into the wizard's state, the
  // wizard's request comes back.
  s.templateWizard = [&](const templates::TemplateWizardRequest& request) {
    ++wizards;
    wizardState.change([&request](templates::TemplatesState& t) { t.wizard = request; });
    TemplateWizard w(view, *stateOwner, wizardState, services);
    w.Form_Load(QRect(0, 0, 400, 200), QSize(320, 180));
    w.cmdCANCEL_Click();
    return wizardState.state().wizard;
  };
  QDir().mkpath(labels + "Busy");
  ASSERT_TRUE(write(labels + "Busy/x.txt", "x"));
  // Unlike in the dialog, "a?b" is not offered as "a_b" but refused outright. Each bad name costs
  // exactly one message, and the wizard must not start.
  for (const char* bad : {"a/b", "..", "Busy", "a?b"}) {
    SCOPED_TRACE(bad);
    boxes.clear();
    answer = bad;
    EXPECT_TRUE(add_overlay_from_scratch(*stateOwner, "", s).isEmpty());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, MSG(messages(), msg::kCantCreateFolderName));
  }
  EXPECT_EQ(wizards, 0);
  EXPECT_EQ(asked.back().prompt,
            MSG(messages(), msg::kEnterNameNewOverlayCreated) + "\r\n" + MSG(messages(), msg::kAllOverlays));
  EXPECT_EQ(asked.back().title, MSG(messages(), msg::kCreateNewOverlay));
  EXPECT_EQ(asked.back().maxLength, 60);
  // A blank answer counts as giving up, so it ends quietly, without the message a bad name gets.
  answer = "  ";
  boxes.clear();
  EXPECT_TRUE(add_overlay_from_scratch(*stateOwner, "", s).isEmpty());
  EXPECT_TRUE(boxes.empty());

  // Cancelled in the wizard: no template, no overlay, the tables as before.
  workspace::set_current_template(*stateOwner, "Open");
  answer = "News";
  EXPECT_TRUE(add_overlay_from_scratch(*stateOwner, "Studio", s).isEmpty());
  EXPECT_EQ(asked.back().prompt, MSG(messages(), msg::kEnterNameNewOverlayCreated) + "\r\nStudio");
  EXPECT_EQ(wizards, 1);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MSG(messages(), msg::kOverlayCreationCanceled));
  EXPECT_FALSE(QDir(labels + "Studio/News").exists());
  EXPECT_FALSE(QDir(templatesFolder + "Automatic Templates/News").exists());
  // The wizard run changed the current template on its way, so it has to be put back when nothing
  // was made.
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Open");

  // Finished: the wizard's template and its description, cut to 60.
  s.templateWizard = [&](const templates::TemplateWizardRequest& request) {
    // TemplatePath changes its meaning on the way: it goes in as the plain name "News" and comes
    // back as the folder of the finished template.
    templates::TemplateWizardRequest r = request;
    EXPECT_EQ(r.WizardMode, templates::kWizardNewForOverlay);
    EXPECT_EQ(r.TemplatePath, "News");
    make_full_template("Automatic Templates/News", "", "[p]\r\n");
    workspace::set_current_template(*stateOwner, "Automatic Templates/News");
    r.TemplatePath = workspace::owner().state().overlay.TemplateFolder;
    // Ten characters more than an overlay's description may hold, so the cut to 60 shows in
    // OverlayComment.
    r.Description = QString(70, 'd');
    return r;
  };
  boxes.clear();
  EXPECT_EQ(add_overlay_from_scratch(*stateOwner, "Studio", s), "News");
  EXPECT_TRUE(boxes.empty());
  const QString folder = labels + "Studio/News/";
  EXPECT_EQ(workspace::owner().state().fields.OverlayComment, QString(60, 'd'));
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains("Template = Automatic Templates/News\r\n"));
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains(".tid\r\n"));  // the id the scan gave the new template
}

}  // namespace
