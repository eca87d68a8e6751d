#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QMap>

#include <memory>

#include "common/foldertree.h"
#include "common/state.h"
#include "setup/mainwindow/tree_commands.h"
#include "setup/pipeline/freshness.h"
#include "setup/pipeline/rendered_panel.h"
#include "setup/workspace/messages.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using mainwindow::TreeCommands;
using mainwindow::TreeNode;
using workspace::MSG;
namespace msg = workspace::msg;

// The tree as the commands see it: the current node and what they asked.
class FakeTree : public mainwindow::TreeCommandsHost {
 public:
  TreeNode node;
  QStringList calls;
  QStringList answers;  // the input box's answers, in turn
  QStringList prompts;  // title | prompt | text | length of every input box
  QString clipboard;
  QString listInfo;
  bool enabled = true;
  int leaves = 0;     // the questions before the open overlay is left
  bool stay = false;  // the operator stays on the open overlay

  TreeNode current_node() override { return node; }
  void select_parent_node() override {
    const QString p = node.path.contains('/') ? node.path.section('/', 0, -2) : QString();
    calls << "parent:" + p;
    node = TreeNode{p, p.isEmpty() ? MSG(msg::kAllOverlays) : p.section('/', -1), false, p.isEmpty(), true};
  }
  void add_child_node(const QString& name, bool overlay) override {
    calls << QString(overlay ? "add-overlay:" : "add-folder:") + name;
    node = TreeNode{node.path.isEmpty() ? name : node.path + '/' + name, name, overlay, false, false};
    enabled = true;  // the open step enables the tree
  }
  void remove_current_node() override {
    calls << "remove:" + node.path;
    node = TreeNode{QString(), MSG(msg::kAllOverlays), false, true, true};
    enabled = true;
  }
  void fill_tree(const QString& path) override {
    calls << "fill:" + path;
    enabled = true;
  }
  void reopen_current_node() override { calls << "reopen:" + node.path; }
  bool leave_open_overlay() override {
    ++leaves;
    return !stay;
  }
  void set_tree_enabled(bool on) override { enabled = on; }
  void set_list_info(const QString& text) override { listInfo = text; }
  void set_clipboard_text(const QString& text) override { clipboard = text; }
  void show_overlay_properties() override { calls << "properties"; }
  QString ask_text(const QString& title, const QString& prompt, const QString& text, int length) override {
    prompts << title + "|" + prompt + "|" + text + "|" + QString::number(length);
    return answers.isEmpty() ? QString() : answers.takeFirst();
  }
  void edit_template_wizard(const QString& name) override { calls << "wizard:" + name; }
  void add_overlay() override { calls << "add-overlay"; }
  void add_overlay_from_scratch() override { calls << "add-overlay-from-scratch"; }
};

// Fails the copy of files with the given names, or the removal of the
// given files.
class FailingFiles : public common::TreeFileSystem {
 public:
  QStringList failCopy;
  QStringList failRemove;
  int copy_file(const QString& source, const QString& target) override {
    return failCopy.contains(QFileInfo(source).fileName()) ? common::kErrPathFileAccess
                                                           : TreeFileSystem::copy_file(source, target);
  }
  int remove_file(const QString& path) override {
    return failRemove.contains(path) ? common::kErrPermissionDenied : TreeFileSystem::remove_file(path);
  }
};

// The labels folder of these tests:
//   Promo/              overlay with a "temp" sub-folder
//   My Show/            overlay (a blank in its name)
//   Sport/Promo/        overlay
//   Sport/Promo(1)/     overlay
//   Case/promo/         overlay (another case)
//   News/Local/         overlay inside a plain folder
//   Empty/              empty folder
//   Notes/readme.txt    plain folder holding a file
//   _recycled_/Old/     the last deleted overlay
// and beside it a canary file no command may touch.
class TreeCommandsTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    commands = std::make_unique<TreeCommands>(*stateOwner, tree);
    labels = base + "labels/";
    workspace::owner().change(workspace::Aspect::kSettings,
                              [&](workspace::Workspace& w) { w.settings.LabelsFolder = labels; });
    testsupport::fake_services().on_ask = [this](const QString& text, const QString& title, workspace::Buttons,
                                                 workspace::BoxIcon) {
      asked << title + ": " + text;
      return answer;
    };
    make_overlay("Promo");
    ASSERT_TRUE(write(labels + "Promo/temp/bank.bin", "BANK"));
    make_overlay("My Show");
    make_overlay("Sport/Promo");
    make_overlay("Sport/Promo(1)");
    make_overlay("Case/promo");
    make_overlay("News/Local");
    QDir().mkpath(labels + "Empty");
    ASSERT_TRUE(write(labels + "Notes/readme.txt", "notes"));
    make_overlay("_recycled_/Old");
    ASSERT_TRUE(write(base + "canary.txt", "canary"));
  }
  void TearDown() override {
    common::set_tree_file_system(nullptr);
    EXPECT_EQ(read(base + "canary.txt"), QByteArray("canary"));
    EXPECT_TRUE(QDir(labels).exists());
    WorkspaceTest::TearDown();
  }

  void make_overlay(const QString& rel) {
    ASSERT_TRUE(write(labels + rel + "/programme.ini", "programme of " + rel.toUtf8()));
    ASSERT_TRUE(write(labels + rel + "/fields.ini", "fields of " + rel.toUtf8()));
    ASSERT_TRUE(write(labels + rel + "/tv_descr.ini", "descriptor of " + rel.toUtf8()));
  }
  // Every file below a folder with its bytes (relative paths).
  QMap<QString, QByteArray> snapshot(const QString& folder) {
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString path = it.next();
      files.insert(QDir(folder).relativeFilePath(path), read(path));
    }
    return files;
  }
  bool exists(const QString& rel) { return QFileInfo::exists(labels + rel); }
  TreeNode overlay(const QString& path) { return TreeNode{path, path.section('/', -1), true, false, false}; }
  TreeNode folder(const QString& path) { return TreeNode{path, path.section('/', -1), false, false, true}; }
  TreeNode root() { return TreeNode{QString(), MSG(msg::kAllOverlays), false, true, true}; }
  // The operator types `typed` at the name prompt `command` shows on
  // `node`: the tree's calls; `asked` holds only the messages of this run.
  QString typeName(const TreeNode& node, const QString& typed, void (TreeCommands::*command)()) {
    tree.calls.clear();
    asked.clear();
    tree.node = node;
    tree.answers = QStringList{typed};
    ((*commands).*command)();
    return tree.calls.join(',');
  }

  QString labels;
  FakeTree tree;
  std::unique_ptr<TreeCommands> commands;  // made in SetUp, with the test's owner
  workspace::Answer answer = workspace::Answer::kOk;
  QStringList asked;
};

QString name_refused() { return MSG(msg::kOperationCantDone) + ": " + MSG(msg::kCantCreateFolderName); }

TEST_F(TreeCommandsTest, MenuStatesFollowTheNodeTheCopyAndTheRecycleFolder) {
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.TemplateName = "news"; });
  struct Case {
    TreeNode node;
    bool copy, paste, remove, rename, undo;
  };
  tree.node = overlay("Promo");
  commands->copy_item();
  const Case cases[] = {
      {overlay("Promo"), true, false, true, true, false},
      {folder("Sport"), false, true, false, true, true},  // holds overlays: no delete
      {folder("Empty"), false, true, true, true, true},
      {folder("Notes"), false, true, true, true, true},
      {root(), false, true, false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.node.path.toStdString());
    const mainwindow::TreeMenuStates s = commands->menu_state(c.node);
    EXPECT_EQ(s.copy, c.copy);
    EXPECT_EQ(s.duplicate, c.copy);
    EXPECT_EQ(s.editTemplate, c.copy);
    EXPECT_EQ(s.paste, c.paste);
    EXPECT_EQ(s.del, c.remove);
    EXPECT_EQ(s.rename, c.rename);
    EXPECT_EQ(s.undoVisible, c.undo);
    if (c.undo) {
      EXPECT_EQ(s.undoCaption, MSG(msg::kUndoRestore) + " Old");
    }
  }
  // Without a template, no editing; with an empty recycle folder, no undo.
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.TemplateName.clear(); });
  EXPECT_FALSE(commands->menu_state(overlay("Promo")).editTemplate);
  QDir(labels + "_recycled_").removeRecursively();
  EXPECT_FALSE(commands->menu_state(root()).undoVisible);
}

TEST_F(TreeCommandsTest, CopyRemembersTheOverlayAndPasteTakesTheFirstFreeName) {
  tree.node = overlay("Promo");
  commands->copy_item();
  EXPECT_EQ(tree.clipboard, "Promo");
  EXPECT_EQ(tree.listInfo, MSG(msg::kOverlaysTreeHint) + "\r\nPromo");
  struct Case {
    QString target;
    QString made;  // relative to the labels folder
  };
  const Case cases[] = {
      {"Sport", "Sport/Promo(2)"},  // Promo and Promo(1) taken
      {"", "Promo(1)"},             // the overlay itself takes the plain name
      {"Case", "Case/Promo(1)"},    // "promo" takes the name whatever its case
      {"Empty", "Empty/Promo"},
      {"Notes", "Notes/Promo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target.toStdString());
    tree.calls.clear();
    tree.node = c.target.isEmpty() ? root() : folder(c.target);
    commands->paste_item();
    EXPECT_EQ(tree.calls, QStringList{"add-overlay:" + c.made.section('/', -1)});
    EXPECT_TRUE(tree.enabled);
    // The overlay's own files, without its "temp" folder.
    QMap<QString, QByteArray> expected = snapshot(labels + "Promo");
    expected.remove("temp/bank.bin");
    EXPECT_EQ(snapshot(labels + c.made), expected);
  }
  EXPECT_EQ(read(labels + "Notes/readme.txt"), QByteArray("notes"));
  // Onto an overlay node nothing is pasted.
  tree.calls.clear();
  tree.node = overlay("My Show");
  commands->paste_item();
  EXPECT_TRUE(tree.calls.isEmpty());
}

// Nothing is left to paste: no empty folder is made and shown as an
// overlay.
TEST_F(TreeCommandsTest, PasteOfAnOverlayThatIsGoneMakesNothing) {
  tree.node = overlay("My Show");
  commands->copy_item();
  QDir(labels + "My Show").removeRecursively();
  tree.node = folder("Empty");
  commands->paste_item();
  EXPECT_TRUE(tree.calls.isEmpty());
  EXPECT_TRUE(tree.enabled);
  EXPECT_EQ(QDir(labels + "Empty").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// Copy remembers the overlay until the next Copy. Deleted, it is still
// offered for pasting, and the paste makes nothing; brought back where it
// was by Undo, it pastes again.
TEST_F(TreeCommandsTest, TheCopiedOverlayIsRememberedUntilTheNextCopy) {
  tree.node = overlay("My Show");
  commands->copy_item();
  commands->delete_item();
  ASSERT_FALSE(exists("My Show"));
  EXPECT_EQ(commands->copied_path(), "My Show");
  EXPECT_TRUE(commands->menu_state(folder("Empty")).paste);
  tree.calls.clear();
  tree.node = folder("Empty");
  commands->paste_item();
  EXPECT_TRUE(tree.calls.isEmpty());
  EXPECT_TRUE(tree.enabled);
  EXPECT_EQ(QDir(labels + "Empty").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());

  tree.node = root();
  commands->undo_delete();
  ASSERT_TRUE(exists("My Show/programme.ini"));
  tree.calls.clear();
  tree.node = folder("Empty");
  commands->paste_item();
  EXPECT_EQ(tree.calls, QStringList{"add-overlay:My Show"});
  EXPECT_EQ(snapshot(labels + "Empty/My Show"), snapshot(labels + "My Show"));
  tree.node = overlay("Promo");
  commands->copy_item();
  EXPECT_EQ(commands->copied_path(), "Promo");
}

TEST_F(TreeCommandsTest, DeleteMovesIntoTheRecycleFolderAndUndoRestoresItsFiles) {
  const auto before = snapshot(labels + "Promo");
  tree.node = overlay("Promo");
  commands->delete_item();
  EXPECT_EQ(asked, QStringList{MSG(msg::kCrucialOperation) + ": " +
                               mainwindow::delete_question(stateOwner->state().messages, "Promo")});
  EXPECT_TRUE(asked[0].contains("Promo\r\n\r\n" + MSG(msg::kDeleteOverlayAllFiles)));  // it names what goes
  EXPECT_EQ(tree.calls, QStringList{"remove:Promo"});
  EXPECT_FALSE(exists("Promo"));
  EXPECT_FALSE(exists("_recycled_/Old"));  // only the last deleted item is kept
  EXPECT_EQ(snapshot(labels + "_recycled_/Promo"), before);

  // Undo into another folder, twice: Promo, then Promo(1); the recycle folder keeps its copy.
  tree.calls.clear();
  tree.node = folder("News");
  ASSERT_TRUE(commands->menu_state(tree.node).undoVisible);
  commands->undo_delete();
  tree.node = folder("News");
  commands->undo_delete();
  EXPECT_EQ(tree.calls, (QStringList{"add-overlay:Promo", "add-overlay:Promo(1)"}));
  // Undo brings back the overlay's own files, not its sub-folders ("temp").
  QMap<QString, QByteArray> files = before;
  files.remove("temp/bank.bin");
  EXPECT_EQ(snapshot(labels + "News/Promo"), files);
  EXPECT_EQ(snapshot(labels + "News/Promo(1)"), files);
  EXPECT_FALSE(exists("News/Promo/temp"));
  EXPECT_EQ(snapshot(labels + "_recycled_/Promo"), before);
}

TEST_F(TreeCommandsTest, DeleteAsksFirstAndSparesTheRootAndFoldersHoldingOverlays) {
  answer = workspace::Answer::kCancel;
  tree.node = overlay("Sport/Promo");
  commands->delete_item();
  EXPECT_TRUE(exists("Sport/Promo/programme.ini"));
  EXPECT_TRUE(exists("_recycled_/Old/programme.ini"));
  answer = workspace::Answer::kOk;
  asked.clear();
  for (const TreeNode& n : {root(), folder("Sport"), folder("News")}) {
    tree.node = n;
    commands->delete_item();
  }
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(tree.calls.isEmpty());
  EXPECT_TRUE(exists("News/Local/programme.ini"));

  // A plain folder goes into the recycle folder, but there is nothing to undo.
  tree.node = folder("Notes");
  commands->delete_item();
  EXPECT_EQ(tree.calls, QStringList{"remove:Notes"});
  EXPECT_EQ(read(labels + "_recycled_/Notes/readme.txt"), QByteArray("notes"));
  EXPECT_FALSE(commands->menu_state(root()).undoVisible);
  tree.calls.clear();
  commands->undo_delete();
  EXPECT_TRUE(tree.calls.isEmpty());
}

// An overlay lying in the recycle folder itself (put there by hand) has no
// name to be restored under: its files would be copied into the folder
// right-clicked, over that folder's own ("bind.ini" of the labels folder).
// Undo is not offered for it and restores nothing.
TEST_F(TreeCommandsTest, AnOverlayLyingInTheRecycleFolderItselfIsNotRestored) {
  QDir(labels + "_recycled_").removeRecursively();
  ASSERT_TRUE(write(labels + "_recycled_/programme.ini", "stray programme"));
  ASSERT_TRUE(write(labels + "_recycled_/bind.ini", "stray binding"));
  ASSERT_TRUE(write(labels + "bind.ini", "the labels folder's binding"));
  const auto before = snapshot(labels);
  EXPECT_FALSE(commands->menu_state(root()).undoVisible);
  EXPECT_FALSE(commands->menu_state(folder("Sport")).undoVisible);
  for (const TreeNode& n : {root(), folder("Sport")}) {
    tree.node = n;
    commands->undo_delete();
  }
  EXPECT_TRUE(tree.calls.isEmpty());
  EXPECT_EQ(snapshot(labels), before);
}

TEST_F(TreeCommandsTest, AFailingFileOperationLeavesEveryOverlayWhole) {
  FailingFiles files;
  common::set_tree_file_system(&files);
  const auto promo = snapshot(labels + "Promo");
  const auto old = snapshot(labels + "_recycled_/Old");
  const auto recycledEarlier = snapshot(labels + "_recycled_");

  // Delete: a file that cannot be copied, then one that cannot be deleted.
  for (const char* step : {"copy", "remove"}) {
    SCOPED_TRACE(step);
    files.failCopy = QString(step) == "copy" ? QStringList{"fields.ini"} : QStringList{};
    files.failRemove = QString(step) == "remove" ? QStringList{labels + "Promo/tv_descr.ini"} : QStringList{};
    asked.clear();
    tree.calls.clear();
    tree.node = overlay("Promo");
    commands->delete_item();
    EXPECT_TRUE(tree.calls.isEmpty());
    EXPECT_TRUE(tree.enabled);
    // The question, then the failure said: nothing moved.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1], MSG(msg::kCrucialOperation) + ": " + MSG(msg::kOperationCantDone));
    EXPECT_EQ(snapshot(labels + "Promo"), promo);
    EXPECT_EQ(snapshot(labels + "_recycled_"), recycledEarlier);
  }
  EXPECT_EQ(snapshot(labels + "_recycled_/Old"), old);

  // Paste, duplicate and undo: no half copy anywhere.
  files.failRemove.clear();
  files.failCopy = QStringList{"tv_descr.ini"};
  tree.calls.clear();
  tree.node = overlay("Promo");
  commands->copy_item();
  tree.node = folder("Empty");
  commands->paste_item();
  tree.node = overlay("Sport/Promo");
  commands->duplicate_item();
  tree.node = folder("Empty");
  commands->undo_delete();
  EXPECT_EQ(tree.calls, QStringList{"parent:Sport"});
  EXPECT_TRUE(tree.enabled);
  EXPECT_EQ(QDir(labels + "Empty").entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
  EXPECT_FALSE(exists("Sport/Promo(2)"));
  EXPECT_EQ(snapshot(labels + "_recycled_/Old"), old);
}

TEST_F(TreeCommandsTest, RenameRefusesUnsafeAndTakenNamesAndRebuildsTheTreeOnSuccess) {
  struct Case {
    TreeNode node;
    QString typed;
    QString calls;  // the host's calls, joined
    bool refused;
    QString after;  // the folder's path afterwards
  };
  const Case cases[] = {
      {overlay("Sport/Promo"), "  Promo Night  ", "fill:Sport/Promo Night,properties", false, "Sport/Promo Night"},
      {overlay("Promo"), "pro:mo", "", true, "Promo"},
      {overlay("Promo"), "pro*mo", "", true, "Promo"},
      {overlay("Promo"), "..", "", true, "Promo"},
      {overlay("Promo"), "a/b", "", true, "Promo"},
      {overlay("Promo"), "My Show", "properties", true, "Promo"},
      {overlay("Promo"), "my show", "properties", true, "Promo"},
      {overlay("Promo"), "Empty", "properties", true, "Promo"},  // an empty folder is not replaced
      {overlay("Promo"), "_recycled_", "properties", true, "Promo"},
      {overlay("Case/promo"), "PROMO", "fill:Case/PROMO,properties", false, "Case/PROMO"},
      {overlay("Promo"), "", "", false, "Promo"},
      {folder("News"), "Local news", "fill:Local news,properties", false, "Local news/Local"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(typeName(c.node, c.typed, &TreeCommands::rename_item), c.calls);
    EXPECT_EQ(asked, c.refused ? QStringList{name_refused()} : QStringList{});
    EXPECT_TRUE(exists(c.after + "/programme.ini") || exists(c.after));
  }
  EXPECT_TRUE(exists("Empty"));
  EXPECT_EQ(tree.prompts.first(), MSG(msg::kRename) + "|" + MSG(msg::kChangeNameOverlay) + "|Promo|80");
  EXPECT_EQ(tree.prompts.last(), MSG(msg::kRename) + "|" + MSG(msg::kChangeNameFolder) + "|News|80");
  // The root is never renamed.
  tree.prompts.clear();
  tree.node = root();
  commands->rename_item();
  EXPECT_TRUE(tree.prompts.isEmpty());
}

// A refused name comes back in the box, to be corrected there.
TEST_F(TreeCommandsTest, ARefusedNameComesBackInTheBoxToBeCorrected) {
  const struct {
    const char* name;
    TreeNode node;
    void (TreeCommands::*command)();
    QStringList typed;     // in turn
    QStringList boxTexts;  // the box's text each time it opened
    int refusals;
    QString made;  // the folder afterwards
  } cases[] = {
      {"rename, a character",
       overlay("Promo"),
       &TreeCommands::rename_item,
       {"Pro:mo", "Pro-mo"},
       {"Promo", "Pro:mo"},
       1,
       "Pro-mo/programme.ini"},
      {"rename, a taken name",
       overlay("Pro-mo"),
       &TreeCommands::rename_item,
       {"My Show", "My Show 2"},
       {"Pro-mo", "My Show"},
       1,
       "My Show 2/programme.ini"},
      {"rename, given up",
       overlay("News/Local"),
       &TreeCommands::rename_item,
       {"a*b", ""},
       {"Local", "a*b"},
       1,
       "News/Local/programme.ini"},
      {"new folder", root(), &TreeCommands::make_folder, {"Old?", "Notes", "Old"}, {"", "Old?", "Notes"}, 2, "Old"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tree.prompts.clear();
    asked.clear();
    tree.node = c.node;
    tree.answers = c.typed;
    ((*commands).*c.command)();
    QStringList texts;
    for (const QString& p : tree.prompts) texts << p.section('|', 2, 2);
    EXPECT_EQ(texts, c.boxTexts);
    EXPECT_EQ(asked.size(), c.refusals);
    EXPECT_TRUE(exists(c.made));
  }
}

// A command that opens another node, or reloads the open overlay, first
// lets the operator keep the open overlay's unsaved settings: staying ends
// it before anything is asked or changed.
TEST_F(TreeCommandsTest, CommandsThatLeaveTheOpenOverlayEndWhenTheOperatorStays) {
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.TemplateName = "news"; });
  tree.node = overlay("Promo");
  commands->copy_item();  // copying leaves nothing
  EXPECT_EQ(tree.leaves, 0);
  const QMap<QString, QByteArray> before = snapshot(labels);
  tree.stay = true;
  const struct {
    const char* name;
    TreeNode node;
    void (TreeCommands::*command)();
  } cases[] = {
      {"paste", folder("Sport"), &TreeCommands::paste_item},
      {"undo", root(), &TreeCommands::undo_delete},
      {"rename", overlay("Promo"), &TreeCommands::rename_item},
      {"new folder", overlay("Promo"), &TreeCommands::make_folder},
      {"duplicate", overlay("Promo"), &TreeCommands::duplicate_item},
      {"edit template", overlay("Promo"), &TreeCommands::edit_template},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int leaves = tree.leaves;
    tree.node = c.node;
    tree.calls.clear();
    tree.prompts.clear();
    tree.answers = QStringList{"Other"};
    ((*commands).*c.command)();
    EXPECT_EQ(tree.leaves, leaves + 1);
    EXPECT_TRUE(tree.calls.isEmpty()) << qPrintable(tree.calls.join(','));
    EXPECT_TRUE(tree.prompts.isEmpty());
  }
  EXPECT_EQ(snapshot(labels), before);
  // Let go, the command runs.
  tree.stay = false;
  tree.node = overlay("Promo");
  tree.calls.clear();
  commands->duplicate_item();
  EXPECT_EQ(tree.calls, (QStringList{"parent:", "add-overlay:Promo(1)"}));
}

TEST_F(TreeCommandsTest, NewFolderGoesBesideAnOverlayAndRefusesBadNames) {
  struct Case {
    TreeNode node;
    QString typed;
    QString calls;
    bool refused;
  };
  const Case cases[] = {
      {root(), " Archive ", "add-folder:Archive", false},
      {overlay("Sport/Promo"), "Old shows", "parent:Sport,add-folder:Old shows", false},
      {root(), "Empty", "add-folder:Empty", false},  // exists, holds no file
      {root(), "Notes", "", true},                   // holds a file
      {root(), "..", "", true},
      {root(), ".", "", true},
      {root(), "_Recycled_", "", true},
      {root(), "x?y", "", true},
      {root(), "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    EXPECT_EQ(typeName(c.node, c.typed, &TreeCommands::make_folder), c.calls);
    EXPECT_EQ(asked, c.refused ? QStringList{name_refused()} : QStringList{});
    EXPECT_TRUE(tree.enabled);
  }
  EXPECT_TRUE(QDir(labels + "Archive").exists());
  EXPECT_TRUE(QDir(labels + "Sport/Old shows").exists());
  EXPECT_EQ(tree.prompts.first(), MSG(msg::kCreateNewFolder) + "|" + MSG(msg::kEnterNameNewOverlayFolder) + "||80");
  EXPECT_FALSE(QDir(base + "x?y").exists());
}

TEST_F(TreeCommandsTest, DuplicateCopiesBesideTheOverlayWithoutItsTempFolder) {
  tree.node = overlay("Promo");
  commands->duplicate_item();
  tree.node = overlay("Sport/Promo");
  commands->duplicate_item();
  EXPECT_EQ(tree.calls, (QStringList{"parent:", "add-overlay:Promo(1)", "parent:Sport", "add-overlay:Promo(2)"}));
  EXPECT_TRUE(exists("Promo(1)/programme.ini"));
  EXPECT_FALSE(exists("Promo(1)/temp"));
  EXPECT_EQ(snapshot(labels + "Sport/Promo(2)"), snapshot(labels + "Sport/Promo"));
  // On a folder the command does nothing, also through its shortcut.
  tree.calls.clear();
  tree.node = folder("Sport");
  EXPECT_TRUE(commands->shortcut(TreeCommands::Shortcut::kDuplicate));
  EXPECT_TRUE(tree.calls.isEmpty());
}

// A copy of a rendered overlay takes its files but not its bank files (the
// "temp" folder): pasted, duplicated or restored, it holds no record of its
// original's render and reads as never rendered, not as a render whose
// post-processing failed at the original's time.
TEST_F(TreeCommandsTest, ACopyOfARenderedOverlayReadsAsNeverRendered) {
  const QStringList records = {"pictor.end.state", "Pictor1.end.state", "tv_descr.used"};
  for (const QString& name : records) ASSERT_TRUE(write(labels + "Promo/" + name, "done: 0\r\n"));
  ASSERT_TRUE(write(labels + "Promo/label.0000.png", "PNG"));
  ASSERT_TRUE(write(labels + "Promo/label.times", "10 10\r\n0\r\n"));
  const auto panel = [this](const QString& rel) {
    workspace::owner().change(workspace::Aspect::kOverlay,
                              [&](workspace::Workspace& w) { w.overlay.OverlayFolder = labels + rel + "/"; });
    pipeline::check_render_result(*stateOwner);
    return pipeline::rendered_panel(stateOwner->state().messages, stateOwner->state().runs.render);
  };
  ASSERT_EQ(panel("Promo").lines.value(0).section(' ', 2), MSG(msg::kRenderingFailed));  // its bank image is no image

  tree.node = overlay("Promo");
  commands->copy_item();
  tree.node = folder("Empty");
  commands->paste_item();
  tree.node = overlay("Promo");
  commands->duplicate_item();
  tree.node = overlay("Promo");
  commands->delete_item();
  tree.node = folder("News");
  commands->undo_delete();
  EXPECT_EQ(tree.calls,
            (QStringList{"add-overlay:Promo", "parent:", "add-overlay:Promo(1)", "remove:Promo", "add-overlay:Promo"}));
  for (const QString& copy :
       {QStringLiteral("Empty/Promo"), QStringLiteral("Promo(1)"), QStringLiteral("News/Promo")}) {
    SCOPED_TRACE(copy.toStdString());
    for (const QString& name : records) EXPECT_FALSE(exists(copy + "/" + name)) << qPrintable(name);
    EXPECT_TRUE(exists(copy + "/fields.ini"));
    EXPECT_TRUE(exists(copy + "/label.0000.png"));
    const pipeline::RenderedPanel shown = panel(copy);
    EXPECT_EQ(shown.lines, QStringList{MSG(msg::kNotRenderedYet)});
    EXPECT_TRUE(shown.exportEnabled);
    EXPECT_FALSE(shown.memoryVisible);
  }
  // The original keeps its records (in the recycle folder after the delete).
  for (const QString& name : records) EXPECT_TRUE(exists("_recycled_/Promo/" + name)) << qPrintable(name);
}

TEST_F(TreeCommandsTest, MenuActionsRunTheirCommands) {
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.TemplateName = "news"; });
  tree.node = overlay("Promo");
  commands->run(mainwindow::TreeCommand::kEditTemplate);
  commands->run(mainwindow::TreeCommand::kAddOverlay);
  commands->run(mainwindow::TreeCommand::kAddOverlayFromScratch);
  commands->run(mainwindow::TreeCommand::kNone);
  commands->run(static_cast<mainwindow::TreeCommand>(11));
  EXPECT_EQ(tree.calls, (QStringList{"wizard:news", "reopen:Promo", "add-overlay", "add-overlay-from-scratch"}));
  // An overlay without a template: a message and no wizard.
  tree.calls.clear();
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.TemplateName.clear(); });
  commands->run(mainwindow::TreeCommand::kEditTemplate);
  EXPECT_TRUE(tree.calls.isEmpty());
  EXPECT_EQ(asked, QStringList{MSG(msg::kCreateNewOverlay) + ": " + MSG(msg::kOverlayCreationCanceled)});
}

}  // namespace
