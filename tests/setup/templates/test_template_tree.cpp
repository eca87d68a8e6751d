/*
 * Drives the wizard's template tree through its click, key and menu handlers, then checks the
 * nodes, the files on the disk and the messages shown. The fixture lays out a small templates
 * folder before the wizard starts, since the start fills the tree and clears empty folders.
 * Commands act on the selected node, so a test clicks a node or sends a key with it first. Replies
 * are queued beforehand, in typed for name prompts and in answers for questions. What the user
 * would have seen is read back from prompts, boxes, view and clipboard.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

#include "common/foldertree.h"
#include "common/state.h"

#include "platform/names.h"
#include "setup/templates/template_folders.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using templates::TreeKey;
using templates_test::crlf;
using templates_test::WizardTest;
using workspace::Answer;

// A node's key is its path from the root with a slash after each part: key("news/Local") is "All
// Templates/news/Local/", and the root's own key is the bare prefix.
QString top() { return QStringLiteral("All Templates/"); }
QString key(const QString& rel) { return top() + rel + QLatin1Char('/'); }

// The templates folder of these tests:
//   Sport/            template with a graphic
//   news/             folder
//   news/Local/       template
//   news/Local/parts/ plain folder inside a template
//   Deep/_recycled_/  plain folder (shown: not directly below the root)
//   Empty/            empty folder
//   _recycled_/Old/   the last deleted template
// and beside the templates folder a canary file that no command may touch.
class TreeTest : public WizardTest {
 protected:
  // The folders must be complete before start() at the end, because that call fills the tree and
  // removes empty folders. Anything a test adds later is on the disk but not yet in the tree.
  void SetUp() override {
    WizardTest::SetUp();
    make_template("Sport", {{"logo.png", "PNGDATA"}, {"readme.txt", "Sport readme"}});
    makeFolder("news");
    make_template("news/Local", {{"a.psd", "PSD"}});
    makeFolder("news/Local/parts");
    ASSERT_TRUE(write(templatesFolder + "news/Local/parts/keep.txt", "kept"));
    makeFolder("Deep/_recycled_");
    ASSERT_TRUE(write(templatesFolder + "Deep/_recycled_/note.txt", "note"));
    makeFolder("Empty");
    make_template("_recycled_/Old", {{"old.gif", "GIF"}});
    // The canary lies in the parent of the templates folder, where a command that followed a name
    // such as ".." would end up. absolutePath() resolves the "..", so the path stays good even if
    // the templates folder itself is lost.
    canary = QDir(templatesFolder + "..").absolutePath() + "/canary.txt";
    ASSERT_TRUE(write(canary, "canary"));
    start(templates::kWizardManage);
  }
  // Runs after each test, so each command sequence is also checked for damage outside its own
  // folder. The checks come before the base class's TearDown, while the test's folders still
  // stand.
  void TearDown() override {
    EXPECT_EQ(read(canary), QByteArray("canary")) << "the file beside the templates folder is gone";
    EXPECT_TRUE(QDir(templatesFolder).exists());
    WizardTest::TearDown();
  }

  // Selects a node as a click does.
  void click(const QString& k, int button = 1) {
    // The click comes first because it selects the node; the mouse-up then works on that
    // selection. Button 1 is the left one, and 2 is the right one that shows the menu.
    wizard->tree_step().TreeView1_NodeClick(k);
    wizard->tree_step().TreeView1_MouseUp(button);
  }
  // Gives each direct child as "text:tag", where the tag is f for a folder and t for a template,
  // in the order the tree holds them. A comparison therefore checks captions, kinds and order
  // together.
  QStringList child_texts(const QString& k) {
    QStringList out;
    for (const templates::TreeNode* n : wizard->tree_step().tree().children(k)) out << n->text + ":" + n->tag;
    return out;
  }

  QString canary;
};

// The expected order ignores case: "news" stands before "Sport", though a byte-wise sort would put
// the lower-case name last.
TEST_F(TreeTest, TheTreeShowsFoldersAndTemplatesButNotTheRecycleFolder) {
  EXPECT_EQ(view.steps, std::vector<templates::WizardStep>{templates::WizardStep::kTemplates});
  // "Empty" is removed at the start, after the tree was filled.
  EXPECT_EQ(child_texts(top()), (QStringList{"Deep:f", "Empty:f", "news:f", "Sport:t"}));
  EXPECT_EQ(child_texts(key("news")), QStringList{"Local:t"});
  EXPECT_EQ(child_texts(key("news/Local")), QStringList{"parts:f"});
  EXPECT_EQ(child_texts(key("Deep")), QStringList{"_recycled_:f"});
  EXPECT_FALSE(QDir(templatesFolder + "Empty").exists());
  EXPECT_EQ(wizard->tree_step().selected_node(), top());
  // The removal is reported at the next refill.
  EXPECT_EQ(wizard->tree_step().list_info(), workspace::MSG(messages(), workspace::msg::kTemplatesTreeHint));
  // The first refill drops the node of "Empty" and adds the count of 1 to the hint. The second one
  // shows the bare hint again, so a removal is reported once and not carried along.
  wizard->tree_step().fill_template_tree(QString());
  EXPECT_EQ(wizard->tree_step().list_info(),
            workspace::MSG(messages(), workspace::msg::kTemplatesTreeHint) + "\r\nEmpty folders were removed (1)");
  EXPECT_EQ(child_texts(top()), (QStringList{"Deep:f", "news:f", "Sport:t"}));
  wizard->tree_step().fill_template_tree(QString());
  EXPECT_EQ(wizard->tree_step().list_info(), workspace::MSG(messages(), workspace::msg::kTemplatesTreeHint));
}

// Each row names a node and the whole menu state expected for it. A template can be copied and
// edited but takes no new folder or template inside it, while a folder is the other way round. The
// root can be neither renamed nor deleted.
TEST_F(TreeTest, MenuEntriesFollowTheSelectedNode) {
  struct Case {
    QString node;
    bool copy, paste, mkdir, mktempl, edit, rename, del, undo;
  };
  // Paste is false in each row because nothing has been copied yet. The same "news" node offers it
  // further down, once Sport is on the clipboard.
  const Case cases[] = {
      {key("Sport"), true, false, false, false, true, true, true, false},
      {key("news"), false, false, true, true, false, true, false, true},  // holds a template below
      {key("news/Local/parts"), false, false, true, true, false, true, true, true},
      {key("Deep"), false, false, true, true, false, true, true, true},
      {top(), false, false, true, true, false, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node.toStdString());
    click(c.node);
    const templates::TreeMenu& m = wizard->tree_step().menu();
    EXPECT_EQ(m.copy, c.copy);
    EXPECT_EQ(m.paste, c.paste);
    EXPECT_EQ(m.mkdir, c.mkdir);
    EXPECT_EQ(m.mktempl, c.mktempl);
    EXPECT_EQ(m.edit, c.edit);
    EXPECT_EQ(m.rename, c.rename);
    EXPECT_EQ(m.del, c.del);
    EXPECT_EQ(m.undoVisible, c.undo);
    // The caption names the template lying in the recycle folder, here _recycled_/Old. The
    // template's own menu does not show the entry at all.
    if (c.undo) {
      EXPECT_EQ(m.undoCaption, "Undo, restore Old");
    }
  }
  click(key("Sport"));
  wizard->tree_step().mnuCOPY_Click();
  EXPECT_EQ(clipboard, "Sport");
  EXPECT_EQ(wizard->tree_step().list_info(),
            workspace::MSG(messages(), workspace::msg::kTemplatesTreeHint) + "\r\nSport");
  click(key("news"), 2);
  EXPECT_TRUE(wizard->tree_step().menu().paste);
  EXPECT_EQ(view.menus, 1);  // the right button shows the menu
}

// A taken name gets a number: news already holds Local, so the paste there makes Local(1), while
// the root takes Local first and Local(1) at the second paste.
TEST_F(TreeTest, CopyAndPasteMakeFreeNamesAndCopyOnlyTheTemplatesOwnFiles) {
  click(key("news/Local"));
  wizard->tree_step().mnuCOPY_Click();
  click(key("news"));
  wizard->tree_step().mnuPASTE_Click();  // into its own folder
  click(top());
  wizard->tree_step().mnuPASTE_Click();
  EXPECT_EQ(wizard->tree_step().selected_node(), key("Local"));
  // A paste moves the selection to the new template, so the root has to be clicked again before
  // the next paste can go into it.
  click(top());
  wizard->tree_step().mnuPASTE_Click();
  EXPECT_EQ(child_texts(key("news")), (QStringList{"Local:t", "Local(1):t"}));
  // "Empty" is still listed although its folder is gone, which shows that a paste adds its own
  // node and does not refill the tree.
  EXPECT_EQ(child_texts(top()), (QStringList{"Deep:f", "Empty:f", "Local:t", "Local(1):t", "news:f", "Sport:t"}));
  EXPECT_EQ(wizard->tree_step().selected_node(), key("Local(1)"));
  // The sub-folder parts with keep.txt is not in the copy. The programme file still names
  // news/Local, as its content is copied unchanged.
  EXPECT_EQ(snapshot(templatesFolder + "Local"),
            (QMap<QString, QByteArray>{{"a.psd", "PSD"}, {"programme.ini", ";programme of news/Local\r\n"}}));
  EXPECT_EQ(snapshot(templatesFolder + "news/Local(1)"), snapshot(templatesFolder + "Local"));
}

// A paste never goes into a plain folder of the template's name (its files
// would mix with the template's), and a copied template that is gone
// pastes nothing.
TEST_F(TreeTest, PasteTakesAFreeFolderAndNothingOfATemplateThatIsGone) {
  // The plain folder is made after the tree was filled, so a refill is needed to give it a node.
  // It has the name the paste would like to use but is no template, and the paste must step aside
  // to Sport(1).
  ASSERT_TRUE(write(templatesFolder + "news/Sport/notes.txt", "notes"));
  wizard->tree_step().fill_template_tree(QString());
  click(key("Sport"));
  wizard->tree_step().mnuCOPY_Click();
  click(key("news"));
  wizard->tree_step().mnuPASTE_Click();
  EXPECT_EQ(wizard->tree_step().selected_node(), key("news/Sport(1)"));
  EXPECT_TRUE(QFile::exists(templatesFolder + "news/Sport(1)/programme.ini"));
  EXPECT_EQ(snapshot(templatesFolder + "news/Sport"), (QMap<QString, QByteArray>{{"notes.txt", "notes"}}));

  // The template goes from the disk after it was copied, so the clipboard now names nothing. The
  // menu entry turns off, and the handler called directly must also leave the folders as they
  // were.
  ASSERT_TRUE(QDir(templatesFolder + "Sport").removeRecursively());
  const QStringList before = folders(templatesFolder);
  click(top());
  EXPECT_FALSE(wizard->tree_step().menu().paste);
  wizard->tree_step().mnuPASTE_Click();
  EXPECT_EQ(folders(templatesFolder), before);
  EXPECT_EQ(wizard->tree_step().tree().node(key("Sport(1)")), nullptr);
}

// Typed names are trimmed, then refused if they hold characters such as *, : or /, consist of
// dots, or are in use. An existing folder counts as in use when it holds something, as Full does,
// while the empty Spare is simply taken over.
TEST_F(TreeTest, NewFolderNamesAreCheckedAgainstTheTable) {
  makeFolder("news/Spare");  // an existing empty folder is used
  ASSERT_TRUE(write(templatesFolder + "news/Full/x.txt", "x"));
  struct Case {
    QString typed;
    bool made;
    QString folder;
  };
  const Case cases[] = {
      {"Archive", true, "news/Archive"},
      {"  With Blanks  ", true, "news/With Blanks"},
      {"a*b", false, ""},
      {"x:y", false, ""},
      {".", false, ""},
      {"..", false, ""},
      {"...", false, ""},
      {"a/b", false, ""},
      {"Full", false, ""},
      {"FULL", false, ""},  // taken whatever the case
      {"Spare", true, "news/Spare"},
      {"", false, ""},
  };
  // The cases share one tree and disk, so the boxes are cleared each round to count the messages
  // of that case alone.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    boxes.clear();
    click(key("news"));
    typed.push_back(c.typed);
    wizard->tree_step().mnuMKDIR_Click();
    EXPECT_EQ(prompts.back().prompt, workspace::MSG(messages(), workspace::msg::kEnterNameNewFolder));
    EXPECT_EQ(prompts.back().maxLength, 80);
    if (c.made) {
      EXPECT_TRUE(boxes.empty());
      EXPECT_TRUE(QDir(templatesFolder + c.folder).exists());
      EXPECT_NE(wizard->tree_step().tree().node(key(c.folder)), nullptr);
      EXPECT_EQ(wizard->tree_step().selected_node(), key("news"));  // the selection does not move
    } else if (!c.typed.isEmpty()) {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].text, workspace::MSG(messages(), workspace::msg::kCantCreateFolderName));
      EXPECT_EQ(boxes[0].title, workspace::MSG(messages(), workspace::msg::kOperationCantDone));
    } else {
      EXPECT_TRUE(boxes.empty());
    }
  }
  // The recycle folder's name is taken directly below the templates folder.
  click(top());
  // The typed name differs from the real folder in case, so the comparison must ignore case here
  // too. Otherwise a user could make a folder that the tree hides or a delete clears.
  typed.push_back("_Recycled_");
  boxes.clear();
  wizard->tree_step().mnuMKDIR_Click();
  EXPECT_EQ(boxes.size(), 1u);
}

TEST_F(TreeTest, CreateTemplateHereProposesAFreeNameAndOpensTheTemplate) {
  // The default name is now in use below news, so the prompt has to offer "My Template(1)"
  // instead.
  make_template("news/My Template");
  click(key("news"));
  typed.push_back(QString());  // cancelled: nothing made
  wizard->tree_step().mnuMKTEMPL_Click();
  EXPECT_EQ(prompts.back().text, "My Template(1)");
  EXPECT_EQ(prompts.back().title, workspace::MSG(messages(), workspace::msg::kCreateNewTemplate));
  EXPECT_EQ(view.last(), templates::WizardStep::kTemplates);

  // Joined to the selected folder, this name would give news/.., which is the templates folder
  // itself. The check for programme.ini there proves that no stub was written into the root.
  typed.push_back("..");
  wizard->tree_step().mnuMKTEMPL_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, workspace::MSG(messages(), workspace::msg::kCantCreateTemplateName));
  EXPECT_FALSE(QFile::exists(templatesFolder + "programme.ini"));

  // The blanks around the name are dropped, so the folder is Promo. The stub is compared whole,
  // time included, which needs a fixed clock. Creating a template also makes it the current one
  // and goes on to the first editing step.
  typed.push_back(" Promo ");
  wizard->tree_step().mnuMKTEMPL_Click();
  EXPECT_EQ(read(templatesFolder + "news/Promo/programme.ini"),
            QByteArray(";Tolsey ZEB Setup v3.0.237 playback program stub  - created automatically at "
                       "2017-03-05 07:04:09\r\n"));
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "news/Promo");
  EXPECT_EQ(view.last(), templates::WizardStep::kResolution);
  EXPECT_EQ(wizard->editing_name(), "news/Promo");
}

// A folder or template that cannot be made on the disk is said, and the
// tree gets no node for it.
TEST_F(TreeTest, AFolderOrTemplateThatCannotBeMadeIsSaidAndGetsNoNode) {
  // The node is selected while its folder exists, then a file takes the folder's place. The typed
  // names are valid, so what fails is the making on the disk and not the name check.
  click(key("Deep"));
  ASSERT_TRUE(QDir(templatesFolder + "Deep").removeRecursively());
  ASSERT_TRUE(write(templatesFolder + "Deep", "a file where the folder was"));
  typed.push_back("Archive");
  wizard->tree_step().mnuMKDIR_Click();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, workspace::MSG(messages(), workspace::msg::kCantCreateFolderName));
  EXPECT_EQ(boxes[0].title, workspace::MSG(messages(), workspace::msg::kOperationCantDone));
  EXPECT_EQ(wizard->tree_step().tree().node(key("Deep/Archive")), nullptr);
  // No new click is needed, since the failed command left Deep selected. The wizard must also stay
  // on the tree step instead of editing a template that does not exist.
  typed.push_back("Promo");
  wizard->tree_step().mnuMKTEMPL_Click();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, workspace::MSG(messages(), workspace::msg::kCantCreateTemplateName));
  EXPECT_EQ(boxes[1].title, workspace::MSG(messages(), workspace::msg::kCreateNewTemplate));
  EXPECT_EQ(wizard->tree_step().tree().node(key("Deep/Promo")), nullptr);
  EXPECT_EQ(view.last(), templates::WizardStep::kTemplates);
}

// The rows run in order on the same folders, and later ones start from the names earlier ones
// made: Sport becomes Football, then football. Moving or dropping a row breaks those that follow.
TEST_F(TreeTest, RenameChecksTheNameAndRefillsTheTree) {
  struct Case {
    QString node;
    QString typed;
    bool renamed;
    QString result;  // the node selected afterwards
  };
  const Case cases[] = {
      {key("Sport"), "Sport: Live", false, key("Sport")},
      {key("Sport"), "news", false, key("Sport")},  // taken
      {key("Sport"), "..", false, key("Sport")},
      {key("Sport"), "", false, key("Sport")},
      {key("Sport"), "Football", true, key("Football")},
      {key("Football"), "football", true, key("football")},  // a change of case only
      {key("news"), "_recycled_", false, key("news")},
      {key("news"), "World News", true, key("World News")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.node + " -> " + c.typed).toStdString());
    boxes.clear();
    click(c.node);
    typed.push_back(c.typed);
    wizard->tree_step().mnuREN_Click();
    // The condition groups as (renamed or empty) ? 0 : 1, so a message is expected just for a name
    // that was typed and refused.
    EXPECT_EQ(boxes.size(), c.renamed || c.typed.isEmpty() ? 0u : 1u);
    EXPECT_EQ(wizard->tree_step().selected_node(), c.result);
    // The tree must be usable again on each way out, whether the rename was done, refused or
    // cancelled.
    EXPECT_TRUE(wizard->tree_step().tree_enabled());
  }
  EXPECT_EQ(prompts[0].prompt, workspace::MSG(messages(), workspace::msg::kChangeNameTemplate));
  EXPECT_EQ(prompts.back().prompt,
            workspace::MSG(messages(), workspace::msg::kChangeNameFolder));  // a node with children
  // Renaming a folder carries the templates below it along, so Local is now found under World
  // News. The missing "Empty" in the list below shows that the tree was refilled from the disk.
  EXPECT_TRUE(QFile::exists(templatesFolder + "football/logo.png"));
  EXPECT_TRUE(QFile::exists(templatesFolder + "World News/Local/a.psd"));
  EXPECT_EQ(child_texts(top()), (QStringList{"Deep:f", "football:t", "World News:f"}));
}

TEST_F(TreeTest, DeleteThenUndoGivesTheTemplatesFilesBackByteForByte) {
  // The snapshot is keyed by path relative to the template, so keep.txt appears as
  // "parts/keep.txt". It is taken before the delete because the original files are gone
  // afterwards.
  const QMap<QString, QByteArray> before = snapshot(templatesFolder + "news/Local");
  click(key("news/Local"));
  // Cancel comes first: the question is asked, but the folder stays, so the same node can be
  // deleted for real just after.
  answers.push_back(Answer::kCancel);
  wizard->tree_step().mnuDEL_Click();
  EXPECT_TRUE(QDir(templatesFolder + "news/Local").exists());
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, workspace::MSG(messages(), workspace::msg::kDeleteTemplateAllFiles));
  EXPECT_EQ(boxes[0].title, workspace::MSG(messages(), workspace::msg::kCrucialOperation));

  // Once the node is gone the selection falls back to the root, so that no later command acts on a
  // key without a node.
  answers.push_back(Answer::kOk);
  wizard->tree_step().mnuDEL_Click();
  EXPECT_FALSE(QDir(templatesFolder + "news/Local").exists());
  EXPECT_EQ(wizard->tree_step().tree().node(key("news/Local")), nullptr);
  EXPECT_EQ(wizard->tree_step().selected_node(), top());
  // Only the item deleted now is in the recycle folder.
  EXPECT_EQ(folders(templatesFolder + "_recycled_"), (QStringList{"news", "news/Local", "news/Local/parts"}));

  click(key("news"));
  EXPECT_EQ(wizard->tree_step().menu().undoCaption, "Undo, restore Local");
  // Undo runs twice on purpose. The first restores Local, and the second finds that name taken and
  // makes Local(1) from the copy that is still in the recycle folder.
  wizard->tree_step().mnuUNDO_Click();
  click(key("news"));
  wizard->tree_step().mnuUNDO_Click();
  // The files lying directly in the template come back; its sub-folders do not.
  QMap<QString, QByteArray> files;
  // Keeps the entries without a slash: a.psd and programme.ini stay, parts/keep.txt drops out.
  for (auto it = before.begin(); it != before.end(); ++it) {
    if (!it.key().contains('/')) files.insert(it.key(), it.value());
  }
  // Makes sure the filter removed something; with equal sizes the comparisons below would say
  // nothing about sub-folders.
  ASSERT_LT(files.size(), before.size());
  EXPECT_EQ(snapshot(templatesFolder + "news/Local"), files);
  EXPECT_EQ(snapshot(templatesFolder + "news/Local(1)"), files);
  EXPECT_FALSE(QDir(templatesFolder + "news/Local/parts").exists());
  EXPECT_EQ(child_texts(key("news")), (QStringList{"Local:t", "Local(1):t"}));
  // The recycle folder keeps its copy.
  EXPECT_EQ(snapshot(templatesFolder + "_recycled_/news/Local"), before);
}

// A Delete whose files cannot all be moved to the recycle folder is said
// (the Part passes over the failure and takes the node away): the template
// stays whole with its node, and the recycle folder keeps what it held.
TEST_F(TreeTest, ADeleteThatCannotRecycleIsSaidAndKeepsTheTemplateAndTheRecycleFolder) {
  // Fails for a.psd alone and passes other files to the real copy, so the delete can get part of
  // the way before it breaks off and must leave no trace of that part.
  struct FailingCopy : common::TreeFileSystem {
    int copy_file(const QString& source, const QString& target) override {
      return QFileInfo(source).fileName() == QLatin1String("a.psd") ? common::kErrPathFileAccess
                                                                    : TreeFileSystem::copy_file(source, target);
    }
  } files;
  // The call returns the file system used before, which is kept for putting back.
  common::TreeFileSystem* old = common::set_tree_file_system(&files);
  const QMap<QString, QByteArray> local = snapshot(templatesFolder + "news/Local");
  // A successful delete replaces the old content of the recycle folder. This snapshot proves that
  // a failed one has not already thrown away Old.
  const QMap<QString, QByteArray> recycled = snapshot(templatesFolder + "_recycled_");
  click(key("news/Local"));
  answers.push_back(Answer::kOk);
  wizard->tree_step().mnuDEL_Click();
  // Put back before the first ASSERT, which would leave the test early, and before the local
  // object dies, as the shared pointer would otherwise refer to a dead object.
  common::set_tree_file_system(old);
  // The first box is the question answered with OK, the second the report of the failure.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[1].text, workspace::MSG(messages(), workspace::msg::kOperationCantDone));
  EXPECT_EQ(boxes[1].title, workspace::MSG(messages(), workspace::msg::kCrucialOperation));
  EXPECT_EQ(snapshot(templatesFolder + "news/Local"), local);
  EXPECT_EQ(snapshot(templatesFolder + "_recycled_"), recycled);
  EXPECT_NE(wizard->tree_step().tree().node(key("news/Local")), nullptr);
  EXPECT_TRUE(wizard->tree_step().tree_enabled());
}

// Deep holds a folder named like the recycle folder, which must travel as ordinary content and end
// up at _recycled_/Deep/_recycled_. Old makes room for it, and as no template is left to restore,
// the undo entry goes away.
TEST_F(TreeTest, PlainFoldersAreRecycledWithoutUndo) {
  click(key("Deep"));
  answers.push_back(Answer::kOk);
  wizard->tree_step().mnuDEL_Click();
  EXPECT_FALSE(QDir(templatesFolder + "Deep").exists());
  EXPECT_EQ(read(templatesFolder + "_recycled_/Deep/_recycled_/note.txt"), QByteArray("note"));
  EXPECT_FALSE(QDir(templatesFolder + "_recycled_/Old").exists());
  click(top());
  EXPECT_FALSE(wizard->tree_step().menu().undoVisible);
  // A folder with a template below it cannot be deleted, whatever asks.
  click(key("news"));
  EXPECT_FALSE(wizard->tree_step().menu().del);
  // The key reaches the handler without passing the menu, so the handler itself has to respect the
  // disabled entry.
  wizard->tree_step().TreeView1_KeyUp(key("news"), TreeKey::kDelete);
  EXPECT_TRUE(QDir(templatesFolder + "news/Local").exists());
}

TEST_F(TreeTest, KeysRunTheEnabledCommandsOnTheSelectedNode) {
  wizard->tree_step().TreeView1_KeyUp(top(), TreeKey::kF2);  // no rename of the root
  EXPECT_TRUE(prompts.empty());
  // Cancelling leaves Sport in place for the key commands that follow; the single box shows that
  // the delete key got as far as the question.
  answers.push_back(Answer::kCancel);
  wizard->tree_step().TreeView1_KeyUp(key("Sport"), TreeKey::kDelete);
  EXPECT_EQ(boxes.size(), 1u);
  wizard->tree_step().TreeView1_KeyUp(key("Sport"), TreeKey::kCtrlC);
  EXPECT_EQ(clipboard, "Sport");
  // Ctrl+E edits the template selected by keyboard, not the one clicked last.
  click(key("news/Local"));
  // The handler is given the key of the node that has the focus, and that node must win over the
  // earlier click on news/Local.
  wizard->tree_step().TreeView1_KeyUp(key("Sport"), TreeKey::kCtrlE);
  EXPECT_EQ(view.last(), templates::WizardStep::kResolution);
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Sport");
}

TEST_F(TreeTest, AClickedTemplateIsPreviewedAndAFolderClearsThePreview) {
  ASSERT_TRUE(
      write(templatesFolder + "Sport/fields.ini", crlf({";fields", "", "Screen = 1280 720 50", "", "Field = TITLE",
                                                        "Text = x", "", "List = KIND", "Text = a"},
                                                       true)));
  click(key("Sport"));
  EXPECT_EQ(workspace::owner().state().overlay.TemplateFolder, templatesFolder + "Sport/");
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, templatesFolder + "Sport/");
  EXPECT_EQ(wizard->tree_step().preview().properties,
            "Optimal for screen: 1280 x 720 /50\r\nHas 2 user-editable texts and/or settings");
  EXPECT_EQ(wizard->tree_step().preview().description, "Sport readme");
  EXPECT_TRUE(wizard->tree_step().preview().picture.isEmpty());
  click(key("news"));
  EXPECT_TRUE(wizard->tree_step().preview().properties.isEmpty());
  EXPECT_TRUE(wizard->tree_step().preview().description.isEmpty());
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "Sport");  // only a template click changes it
}

}  // namespace
