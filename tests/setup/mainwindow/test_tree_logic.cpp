// The workspace tree and the overlay panel as logic: the tree read from a
// table of labels folders, the empty-folder sweep, finding nodes by path,
// the context menu's rules and shortcuts; the panel's bound machines,
// template notice, picture fit and load summary.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "common/foldertree.h"
#include "common/strings.h"
#include "setup/mainwindow/main_window_state.h"
#include "setup/mainwindow/overlay_panels.h"
#include "setup/mainwindow/tree_menu.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/templates/recycling_folder.h"
#include "setup/templates/template_folders.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"
#include "tests/support/test_support.h"

namespace {

using mainwindow::TreeCommand;
using workspace::MSG;
namespace msg = workspace::msg;

// Gives each test its own temporary labels folder and the default messages, so trees, sweeps and
// panels can be checked against folders made on the spot. A test usually calls make() to lay out
// files, runs the code under test on labels, then compares dump() or exists() with a table. The
// panel tests derive from this class and add machines and load results to the workspace state.
class TreeLogicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tmp.isValid());
    labels = tmp.path() + "/LABELS/";
    ASSERT_TRUE(QDir().mkpath(labels));
    // The root node's caption and the notices come from the message table, so it has to be filled
    // before a test builds a tree or compares a text with MSG().
    workspace::load_default_MSG(workspace::owner());
  }

  // "x/" makes a folder, anything else a file (with its folders).
  void make(const QStringList& entries) {
    // A failed ASSERT here leaves only make(), not the calling test, which goes on with the
    // folders made so far. The function has to return void for ASSERT to compile in it.
    for (const QString& e : entries) {
      if (e.endsWith('/')) {
        ASSERT_TRUE(QDir().mkpath(labels + e)) << qPrintable(e);
      } else {
        // The parent path is made first, so an entry such as "A/Inner/programme.ini" needs no
        // separate entries for "A/" and "A/Inner/".
        ASSERT_TRUE(QDir().mkpath(QFileInfo(labels + e).path()));
        ASSERT_TRUE(testsupport::write_file(labels + e, "; x\r\n")) << qPrintable(e);
      }
    }
  }
  // True for files and folders alike. It follows links, so a check on a link itself has to ask
  // isSymLink() instead.
  bool exists(const QString& relative) const { return QFileInfo::exists(labels + relative); }

  // The tree depth first in its sorted order: "key tag" per node.
  static QStringList dump(const mainwindow::WorkspaceTree& tree) {
    QStringList out;
    // A std::function, since the lambda calls itself by name for the children. It captures itself
    // by reference and runs only inside dump().
    std::function<void(const QString&)> walk = [&](const QString& key) {
      const mainwindow::WorkspaceNode* n = tree.node(key);
      // A node's line is written before those of its children, so the expected lists name a parent
      // ahead of its branch. The tag prints as one letter: "t" for a folder holding the overlay
      // file, "f" for a plain folder on the way to one.
      out << n->key + ' ' + QChar::fromLatin1(n->tag);
      for (const auto* child : tree.children(key)) walk(child->key);
    };
    walk(tree.root_key());
    return out;
  }

  QTemporaryDir tmp;
  // A second folder apart from the labels folder, the target of links that lead out of the tree.
  QTemporaryDir outside;
  // Ends with a slash, so relative names are simply appended to it.
  QString labels;
};

// A folder becomes a node when it holds programme.ini as a file, in any letter case, or has such a
// folder somewhere below it. "Sport/Live/temp" has neither and is left out. "_recycled_" is
// skipped only directly under the labels folder: "Sub/_recycled_" is shown like any other.
// Siblings sort without regard to case, with the capital first on a tie: alpha, Beta, Mein Ordner,
// Promo, promo. That row needs a file system that tells "promo" from "Promo".
TEST_F(TreeLogicTest, TableOfLabelsFoldersFillsTheTree) {
  // A key is the root's caption followed by the path, with a slash after each part: the overlay
  // Sport/Live has the key "All Overlays/Sport/Live/".
  const QString R = "All Overlays/";
  struct Case {
    const char* name;
    QStringList entries;
    QStringList nodes;  // without the root
  } cases[] = {
      {"empty", {}, {}},
      {"nested folders",
       {"Sport/Scores/programme.ini", "Sport/Live/programme.ini", "Sport/Live/temp/temp.bank", "News/programme.ini"},
       {R + "News/ t", R + "Sport/ f", R + "Sport/Live/ t", R + "Sport/Scores/ t"}},
      {"overlays beside folders and inside an overlay",
       {"A/programme.ini", "A/Inner/programme.ini", "B/Deep/Deeper/programme.ini", "C/programme.ini"},
       {R + "A/ t", R + "A/Inner/ t", R + "B/ f", R + "B/Deep/ f", R + "B/Deep/Deeper/ t", R + "C/ t"}},
      {"blanks, non-ASCII and case",
       {"Mein Ordner/Übersicht Nord/programme.ini", "promo/PROGRAMME.INI", "Promo/programme.ini", "alpha/programme.ini",
        "Beta/Programme.ini"},
       {R + "alpha/ t", R + "Beta/ t", R + "Mein Ordner/ f", R + "Mein Ordner/Übersicht Nord/ t", R + "Promo/ t",
        R + "promo/ t"}},
      {"recycle folder with overlays",
       {"_recycled_/Old/programme.ini", "_recycled_/Sport/Gone/programme.ini", "Kept/programme.ini",
        "Sub/_recycled_/programme.ini"},
       {R + "Kept/ t", R + "Sub/ f", R + "Sub/_recycled_/ t"}},
      {"a file in the labels folder itself", {"programme.ini", "machines.ini", "X/programme.ini"}, {R + "X/ t"}},
      {"a marker file that is a folder", {"F/programme.ini/", "F/other.txt"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // removeRecursively() deletes the labels folder itself too, so it is made again before the
    // case's entries go in. Without this the folders of one case would show up in the next.
    QDir(labels).removeRecursively();
    QDir().mkpath(labels);
    make(c.entries);
    const mainwindow::WorkspaceTree tree = mainwindow::read_workspace_tree(labels, MSG(msg::kAllOverlays));
    // The root is expected as a folder in every case, even where programme.ini lies directly in
    // the labels folder.
    EXPECT_EQ(dump(tree), QStringList({R + " f"}) + c.nodes);
  }
}

TEST_F(TreeLogicTest, UnreadableFoldersAndLinksOutsideAreNeitherShownNorSwept) {
  ASSERT_TRUE(outside.isValid());
  ASSERT_TRUE(QDir().mkpath(outside.path() + "/Ext/Empty"));
  ASSERT_TRUE(testsupport::write_file(outside.path() + "/Ext/programme.ini", "x"));
  make({"Locked/Secret/programme.ini", "Holder/", "Open/programme.ini"});
  // The first argument is the target, the second the link's name. A reader that followed "Link"
  // would show Ext as an overlay, and a sweep that followed it would delete Ext/Empty.
  ASSERT_TRUE(QFile::link(outside.path(), labels + "Link"));
  // "Holder" contains nothing but this link. It must count as content, so neither Holder nor the
  // empty folder behind the link may go.
  ASSERT_TRUE(QFile::link(outside.path() + "/Ext/Empty", labels + "Holder/to-empty"));

  // The folder "Locked" cannot be listed.
  struct Unreadable : common::TreeFileSystem {
    // "Locked" reports no entries although it holds Secret on the disk, so to a caller it looks
    // just like an empty folder. The sweep must neither delete nor count it. The comparison relies
    // on the path arriving without a closing slash.
    std::vector<common::TreeEntry> list(const QString& folder) override {
      if (folder.endsWith("/Locked")) return {};
      return TreeFileSystem::list(folder);
    }
  } fs;
  // The replacement is a local object, so the former file system is kept and put back before the
  // test ends. Both the reading and the sweep have to run between the two calls.
  common::TreeFileSystem* old = common::set_tree_file_system(&fs);
  const mainwindow::WorkspaceTree tree = mainwindow::read_workspace_tree(labels, MSG(msg::kAllOverlays));
  const int removed = mainwindow::sweep_empty_folders(labels);
  common::set_tree_file_system(old);

  EXPECT_EQ(dump(tree), QStringList({"All Overlays/ f", "All Overlays/Open/ t"}));
  EXPECT_EQ(removed, 0);
  EXPECT_TRUE(exists("Locked/Secret/programme.ini"));
  // Checks the link itself; exists() would look at its target.
  EXPECT_TRUE(QFileInfo(labels + "Link").isSymLink());
  EXPECT_TRUE(QFileInfo(labels + "Holder/to-empty").isSymLink());
  EXPECT_TRUE(QFileInfo::exists(outside.path() + "/Ext/Empty"));
  EXPECT_TRUE(QFileInfo::exists(outside.path() + "/Ext/programme.ini"));
}

// One pass removes the folders that are empty when it starts; a parent emptied by that waits for
// the next pass. A/B/C therefore takes three passes: C, then B, then A. Hidden files such as
// ".keep" count as content. The recycle folder is swept as well, though the tree does not show it.
TEST_F(TreeLogicTest, SweepRemovesOnlyTheInnermostEmptyFoldersOneLevelAtATime) {
  make({"Chain/Inner/", "A/B/C/", "Notes/readme.txt", "Hidden/.keep", "_recycled_/Sport/",
        "_recycled_/Old/programme.ini", "Overlay/programme.ini", "Overlay/temp/"});
  EXPECT_EQ(mainwindow::sweep_empty_folders(labels), 4);  // Inner, C, _recycled_/Sport, Overlay/temp
  EXPECT_FALSE(exists("Chain/Inner"));
  EXPECT_TRUE(exists("Chain"));
  EXPECT_TRUE(exists("A/B"));
  EXPECT_FALSE(exists("_recycled_/Sport"));
  EXPECT_TRUE(exists("_recycled_/Old/programme.ini"));
  EXPECT_EQ(mainwindow::sweep_empty_folders(labels), 2);  // Chain, B
  EXPECT_EQ(mainwindow::sweep_empty_folders(labels), 1);  // A
  EXPECT_EQ(mainwindow::sweep_empty_folders(labels), 0);
  EXPECT_TRUE(exists("Notes/readme.txt"));
  EXPECT_TRUE(exists("Hidden/.keep"));
  EXPECT_TRUE(exists("Overlay/programme.ini"));
  EXPECT_TRUE(QFileInfo::exists(labels));

  // With nothing removed the hint stands alone; otherwise a second line gives the count in
  // brackets.
  EXPECT_EQ(mainwindow::tree_info_text(workspace::owner().state().messages, 0), MSG(msg::kOverlaysTreeHint));
  EXPECT_EQ(mainwindow::tree_info_text(workspace::owner().state().messages, 3),
            "Right-click, and use context menu to manage overlays and folders\r\nEmpty folders were removed (3)");
}

TEST_F(TreeLogicTest, NodesArePathsFoundWithoutRegardToCase) {
  make({"Sport/Scores/programme.ini", "Promo/programme.ini", "promo/programme.ini",
        "Mein Ordner/Übersicht/programme.ini"});
  mainwindow::WorkspaceTree tree = mainwindow::read_workspace_tree(labels, MSG(msg::kAllOverlays));
  const QString R = tree.root_key();
  // The root key has 13 characters and the result is 14, the position of the first character
  // behind the root key when counting from 1.
  EXPECT_EQ(tree.root_key_length(), QString("All Overlays/").size() + 1);
  // An exact match comes before one that ignores case, so "promo" and "Promo" each find their own
  // node, while "PROMO" matches neither exactly and gets the first in sort order, "Promo".
  // Backslashes and a closing separator are accepted. ".." is not resolved, and a path without a
  // node gives an empty key. The empty path is the root.
  const struct {
    const char* path;
    QString key;
  } finds[] = {
      {"", R},
      {"Sport/Scores", R + "Sport/Scores/"},
      {"sport/SCORES", R + "Sport/Scores/"},
      {"SPORT\\scores\\", R + "Sport/Scores/"},
      {"sport", R + "Sport/"},
      {"promo", R + "promo/"},
      {"Promo", R + "Promo/"},
      {"PROMO", R + "Promo/"},
      {"mein ordner/ÜBERSICHT", R + "Mein Ordner/Übersicht/"},
      {"Sport/Nothing", ""},
      {"../LABELS/Sport", ""},
  };
  // The paths hold non-ASCII letters as UTF-8 bytes, hence the explicit conversion.
  for (const auto& f : finds) EXPECT_EQ(tree.find_path(QString::fromUtf8(f.path)), f.key) << f.path;

  // The overlay path drops the root part and the closing slash, while the folder keeps its slash
  // so that file names can be appended. For the root these are the empty path and the labels
  // folder itself.
  EXPECT_EQ(tree.node_overlay_path(R + "Sport/Scores/"), "Sport/Scores");
  EXPECT_EQ(tree.node_overlay_path(R), "");
  EXPECT_EQ(tree.node_folder(labels, R + "Sport/Scores/"), labels + "Sport/Scores/");
  EXPECT_EQ(tree.node_folder(labels, R), labels);

  // Adding keeps an existing key's node and refuses an unknown parent or a
  // name that is no single folder name; removing takes the branch.
  EXPECT_FALSE(tree.add(R, "Sport", mainwindow::kOverlayNode));
  // The refused add() asked for an overlay node; the existing one keeps its folder tag, so add()
  // cannot be used to change a node's kind.
  EXPECT_EQ(tree.node(R + "Sport/")->tag, mainwindow::kFolderNode);
  EXPECT_FALSE(tree.add(R + "Nowhere/", "X", mainwindow::kFolderNode));
  EXPECT_FALSE(tree.add(R, "a/b", mainwindow::kFolderNode));
  EXPECT_TRUE(tree.add(R + "Sport/", "New", mainwindow::kFolderNode));
  // Takes along both the node read from the disk and the one just added, but leaves the siblings
  // of "Sport" alone.
  tree.remove(R + "Sport/");
  EXPECT_EQ(tree.node(R + "Sport/Scores/"), nullptr);
  EXPECT_EQ(tree.node(R + "Sport/New/"), nullptr);
  EXPECT_NE(tree.node(R + "Promo/"), nullptr);
  // The root cannot be removed: its node is still there afterwards, so code that starts from
  // root_key() keeps finding one.
  tree.remove(R);
  EXPECT_NE(tree.node(R), nullptr);
  // A removed node's key still names its folder (the commands keep keys).
  EXPECT_EQ(tree.node_overlay_path(R + "Sport/Scores/"), "Sport/Scores");
}

// An overlay counts at any depth: "Sport" qualifies through Deep/Scores, while a folder with only
// a readme does not. The recycled path is given relative to "_recycled_", and is empty once that
// folder is gone.
TEST_F(TreeLogicTest, FolderScansOfTheMenu) {
  make({"Sport/Deep/Scores/programme.ini", "Empty/", "Plain/readme.txt", "_recycled_/Sport/Scores/programme.ini"});
  EXPECT_TRUE(templates::holds_template(labels + "Sport"));
  EXPECT_FALSE(templates::holds_template(labels + "Empty"));
  EXPECT_FALSE(templates::holds_template(labels + "Plain"));
  EXPECT_EQ(templates::RecyclingFolder(labels).last_recycled(), "Sport/Scores");
  QDir(labels + "_recycled_").removeRecursively();
  EXPECT_EQ(templates::RecyclingFolder(labels).last_recycled(), "");
}

TEST_F(TreeLogicTest, ContextMenuRules) {
  // The facts are filled by position: node is an overlay, node is the root, something is copied, a
  // template is there, an overlay lies below, and the path last recycled. Paste needs a copied
  // overlay and a target that is no overlay. Delete is offered on overlays and on folders without
  // an overlay below. Rename is offered everywhere but on the root, Undo only on the root.
  struct Case {
    const char* name;
    mainwindow::TreeMenuFacts facts;
    // copy paste dup edit rename delete undo
    const char* states;
    // Only the last part of the recycled path is named: "Sport/Scores" gives "Undo, restore
    // Scores".
    QString undoCaption;
  } cases[] = {
      {"root", {false, true, false, false, false, ""}, "-------", ""},
      {"root, copied, recycled", {false, true, true, false, true, "Sport/Scores"}, "-P----U", "Undo, restore Scores"},
      {"folder with an overlay below", {false, false, false, false, true, ""}, "----R--", ""},
      {"empty folder, copied", {false, false, true, false, false, ""}, "-P--RD-", ""},
      {"overlay with template, copied, recycled", {true, false, true, true, false, "Old"}, "C-DERD-", ""},
      {"overlay without template", {true, false, false, false, false, ""}, "C-D-RD-", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const mainwindow::TreeMenuStates s = mainwindow::tree_menu_states(workspace::owner().state().messages, c.facts);
    // Spells the states as seven places so that one string shows a whole row. "D" stands for
    // Duplicate in the third place and for Delete in the sixth.
    const QString got = QString(s.copy ? "C" : "-") + (s.paste ? "P" : "-") + (s.duplicate ? "D" : "-") +
                        (s.editTemplate ? "E" : "-") + (s.rename ? "R" : "-") + (s.del ? "D" : "-") +
                        (s.undoVisible ? "U" : "-");
    EXPECT_EQ(got, c.states);
    EXPECT_EQ(s.undoCaption, c.undoCaption);
    // The whole path is kept for the restore, but only while Undo is shown. In the "Old" row
    // something is recycled, yet the node is an overlay, so the path stays empty.
    EXPECT_EQ(s.undoPath, s.undoVisible ? c.facts.recycled : QString());
    EXPECT_TRUE(s.makeFolder && s.addOverlay && s.addOverlayFromScratch);
    // Shortcuts reach commands without the menu, so this query has to agree with the states the
    // menu shows.
    EXPECT_EQ(mainwindow::tree_command_enabled(s, TreeCommand::kRename), s.rename);
    EXPECT_EQ(mainwindow::tree_command_enabled(s, TreeCommand::kUndo), s.undoVisible);
    EXPECT_FALSE(mainwindow::tree_command_enabled(s, TreeCommand::kNone));
  }

  // Letters need Ctrl; Delete works with and without it. An unassigned key gives kNone.
  const struct {
    int key;
    bool ctrl;
    TreeCommand command;
  } keys[] = {{Qt::Key_Delete, false, TreeCommand::kDelete}, {Qt::Key_Delete, true, TreeCommand::kDelete},
              {Qt::Key_F2, false, TreeCommand::kRename},     {Qt::Key_C, true, TreeCommand::kCopy},
              {Qt::Key_C, false, TreeCommand::kNone},        {Qt::Key_V, true, TreeCommand::kPaste},
              {Qt::Key_D, true, TreeCommand::kDuplicate},    {Qt::Key_X, true, TreeCommand::kNone},
              {Qt::Key_Down, false, TreeCommand::kNone}};
  for (const auto& k : keys) EXPECT_EQ(mainwindow::tree_shortcut(k.key, k.ctrl), k.command) << k.key;
}

// Keys as people and input tools type them: Ctrl is often let go before
// the letter.
TEST_F(TreeLogicTest, ALetterTypedWithCtrlCountsAlsoWhenCtrlIsLetGoFirst) {
  // The command comes with the release, but the Ctrl state at the press decides. For Ctrl+C with
  // Ctrl let go first, C is released with Ctrl up and still copies. A later press of D without
  // Ctrl must not inherit the earlier one, and typing X in between must not make a held D forget
  // its Ctrl.
  const struct {
    const char* name;
    std::vector<std::tuple<bool, int, bool>> keys;  // down, key, Ctrl held
    TreeCommand command;                            // of the last release
  } cases[] = {
      {"Ctrl let go first",
       {{true, Qt::Key_Control, true},
        {true, Qt::Key_C, true},
        {false, Qt::Key_Control, true},
        {false, Qt::Key_C, false}},
       TreeCommand::kCopy},
      {"the letter let go first", {{true, Qt::Key_V, true}, {false, Qt::Key_V, true}}, TreeCommand::kPaste},
      {"D without Ctrl", {{true, Qt::Key_D, false}, {false, Qt::Key_D, false}}, TreeCommand::kNone},
      {"D again without Ctrl",
       {{true, Qt::Key_D, true}, {false, Qt::Key_D, false}, {true, Qt::Key_D, false}, {false, Qt::Key_D, false}},
       TreeCommand::kNone},
      {"Ctrl+D, then another letter",
       {{true, Qt::Key_D, true}, {true, Qt::Key_X, false}, {false, Qt::Key_X, false}, {false, Qt::Key_D, false}},
       TreeCommand::kDuplicate},
      {"a letter of no shortcut", {{true, Qt::Key_X, true}, {false, Qt::Key_X, false}}, TreeCommand::kNone},
      {"F2", {{true, Qt::Key_F2, false}, {false, Qt::Key_F2, false}}, TreeCommand::kRename},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Carries the presses from one event to the next, so each case needs a new one.
    mainwindow::TreeShortcutKeys keys;
    TreeCommand last = TreeCommand::kNone;
    for (const auto& [down, key, ctrl] : c.keys) {
      if (down) {
        keys.key_down(key, ctrl);
      } else {
        // Each release overwrites the result of the one before; only the last is compared.
        last = keys.key_up(key, ctrl);
      }
    }
    EXPECT_EQ(last, c.command);
  }
}

// ---- overlay panel ----

class PanelLogicTest : public TreeLogicTest {
 protected:
  // Appends machines, so a second call adds to the first, and its names start at M1 again.
  void machines(int count) {
    workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      for (int i = 1; i <= count; ++i) {
        workspace::KXmach k;
        k.Machine = QString("M%1").arg(i);
        k.Comment = QString("comment %1").arg(i);
        w.machines.KXmachs.append(k);
      }
    });
  }
  // Takes machine numbers counted from 1, in the order in which they are to be bound. Neither
  // range nor duplicates are checked here.
  void bind(std::initializer_list<int> indexes) {
    workspace::owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      for (int i : indexes) w.machines.BoundMachines.append(i);
    });
  }
  // The four lists run in parallel: the same position in each belongs to one machine's load, so
  // they must grow together. The fixed time is the one the summaries expect as "2017-03-05
  // 07:04:09".
  void result(int machine, const QString& errors, const QString& note = QString()) {
    workspace::owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
      w.results.ResultMachines.append(machine);
      w.results.ResultTimes.append(QDateTime(QDate(2017, 3, 5), QTime(7, 4, 9)));
      w.results.ResultErrors.append(errors);
      w.results.ResultNotes.append(note);
    });
  }
};

TEST_F(PanelLogicTest, BoundMachineLabels) {
  // There are nine labels. The first eight carry names; the ninth has no caption and only shows
  // that more machines are bound. With 9 bound, labels 0 to 7 read M1 to M8 and label 8 appears;
  // with 10 the picture is the same.
  const struct {
    int bound;
    int shownNames;  // labels 0 .. shownNames-1 carry names
    bool more;       // label 8 shown
  } cases[] = {{0, 0, false}, {3, 3, false}, {8, 8, false}, {9, 8, true}, {10, 8, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bound);
    // Declared before the owner that is given it, so it is destroyed after it.
    testsupport::FakeServices services;
    const testsupport::CurrentStateOwner owner(workspace::system_environment(), services);  // a fresh state per case
    // SetUp() filled the messages of the owner current at that time; the new one needs its own.
    workspace::load_default_MSG(workspace::owner());
    machines(10);
    for (int i = 1; i <= c.bound; ++i) bind({i});
    const mainwindow::OverlayPanel p =
        mainwindow::overlay_panel(workspace::owner().state(), mainwindow::WorkMode::kOverlays);
    for (int i = 0; i < 8; ++i) {
      EXPECT_EQ(p.bound[i].visible, i < c.shownNames) << i;
      // Labels count from 0 and machines from 1, hence i + 1.
      EXPECT_EQ(p.bound[i].caption, i < c.shownNames ? QString("M%1").arg(i + 1) : QString()) << i;
      EXPECT_EQ(p.bound[i].toolTip, i < c.shownNames ? QString("comment %1").arg(i + 1) : QString()) << i;
    }
    EXPECT_EQ(p.bound[8].visible, c.more);
    EXPECT_TRUE(p.bound[8].caption.isEmpty());
    EXPECT_EQ(p.runLink, c.bound > 0);
  }
}

TEST_F(PanelLogicTest, TheOnlyMachineIsBoundInMemoryAndPolledInTheOverlaysModeOnly) {
  machines(1);
  // The binding goes through change(), as every write to the workspace state does here.
  const auto bind_only_machine = [] {
    workspace::owner().change(workspace::Aspect::kMachines,
                              [](workspace::Workspace& ws) { mainwindow::bind_only_machine(ws); });
  };
  // A reference to the live state, not a copy: the checks below see each later change through it.
  const workspace::Workspace& w = workspace::owner().state();
  bind_only_machine();
  ASSERT_EQ(w.machines.BoundMachines.count(), 1);
  // The workspace's lists count from 1, so [1] is the first entry.
  EXPECT_EQ(w.machines.BoundMachines[1], 1);
  // A repeated call must not bind the same machine twice.
  bind_only_machine();
  EXPECT_EQ(w.machines.BoundMachines.count(), 1);
  EXPECT_TRUE(mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays).runLink);
  EXPECT_FALSE(mainwindow::overlay_panel(w, mainwindow::WorkMode::kScheduling).runLink);
  EXPECT_EQ(mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays).bound[0].caption, "M1");

  machines(1);  // two machines now, none bound: nothing is chosen
  // The binding made above has to go first, otherwise the list would not be empty whatever the
  // call did.
  workspace::owner().change(workspace::Aspect::kMachines,
                            [](workspace::Workspace& ws) { ws.machines.BoundMachines.clear(); });
  bind_only_machine();
  EXPECT_TRUE(w.machines.BoundMachines.is_empty());
}

TEST_F(PanelLogicTest, TemplateNoticeSamplePictureAndProgrammeSelection) {
  const workspace::Workspace& w = workspace::owner().state();
  // An expected template without a found one: the notice names it on a second line, and the
  // tooltip repeats that line alone. Once the expected name is cleared, the plain notice remains
  // and the tooltip is empty.
  workspace::owner().change(workspace::Aspect::kOverlay, [](workspace::Workspace& ws) {
    ws.overlay.OverlayName = "Scores";
    ws.overlay.ExpectedTemplate = "Sport/Lower third";
  });
  workspace::owner().change(workspace::Aspect::kFields,
                            [](workspace::Workspace& ws) { ws.fields.OverlayComment = "Evening scores"; });
  mainwindow::OverlayPanel p = mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays);
  EXPECT_EQ(p.name, "Scores");
  EXPECT_EQ(p.comment, "Evening scores");
  EXPECT_EQ(p.templateName, "");
  EXPECT_EQ(p.notFound, "Can't find the template.\r\nExpected is: Sport/Lower third");
  EXPECT_EQ(p.notFoundToolTip, "Expected is: Sport/Lower third");
  EXPECT_FALSE(p.templateInfo);
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [](workspace::Workspace& ws) { ws.overlay.ExpectedTemplate.clear(); });
  p = mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays);
  EXPECT_EQ(p.notFound, MSG(msg::kCantFindTemplate));
  EXPECT_EQ(p.notFoundToolTip, "");

  // Lies beside the labels folder, not in it.
  const QString templ = tmp.path() + "/T/Lower third/";
  workspace::owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& ws) {
    ws.overlay.TemplateName = "Lower third";
    ws.overlay.TemplateFolder = templ;
  });
  ASSERT_TRUE(QDir().mkpath(templ));
  p = mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays);
  EXPECT_EQ(p.templateName, "Lower third");
  EXPECT_EQ(p.notFound, "");
  EXPECT_TRUE(p.templateInfo);
  EXPECT_EQ(p.samplePicture, "");
  // The file holds just the six-byte GIF signature, so the panel has to find it by name alone, and
  // returns the name as written on the disk. The next call finds it without any change of state in
  // between, so the folder is looked up anew.
  ASSERT_TRUE(testsupport::write_file(templ + "Sample.GIF", "GIF89a"));
  EXPECT_EQ(mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays).samplePicture, templ + "Sample.GIF");

  // Two programmes and every bound machine with a result of its last load.
  machines(2);
  // The selection needs more than one programme and a result for every bound machine. With two
  // programmes but a result for machine 1 only, it stays off.
  bind({1, 2});
  const auto add_programme = [] {
    workspace::owner().change(workspace::Aspect::kProgrammes, [](workspace::Workspace& ws) {
      ws.programmes.Programmes.append(workspace::Programme());
    });
  };
  add_programme();
  EXPECT_FALSE(mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays).programmeSelection);
  add_programme();
  result(1, "");
  EXPECT_FALSE(mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays).programmeSelection);
  // A failed load counts as a result too, so this switches the selection on.
  result(2, "4");
  EXPECT_TRUE(mainwindow::overlay_panel(w, mainwindow::WorkMode::kOverlays).programmeSelection);
}

TEST_F(PanelLogicTest, PictureFitsThePreviewArea) {
  // The picture keeps its proportions and is scaled to the first side that fills up. 400x100 takes
  // the width 200 and the height 50, and stays at the top. 100x400 takes the height 150 and the
  // width 37.5, rounded to 38, and is centred: 100 + (200 - 38) / 2 = 181. An invalid size gives
  // an empty rectangle.
  const QRect area(100, 10, 200, 150);
  EXPECT_EQ(mainwindow::fit_preview(QSize(400, 100), area), QRect(100, 10, 200, 50));   // wider: full width
  EXPECT_EQ(mainwindow::fit_preview(QSize(100, 400), area), QRect(181, 10, 38, 150));   // taller: centred
  EXPECT_EQ(mainwindow::fit_preview(QSize(400, 300), area), QRect(100, 10, 200, 150));  // the same shape
  EXPECT_EQ(mainwindow::fit_preview(QSize(), area), QRect());
}

TEST_F(PanelLogicTest, LoadSummary) {
  const QString ts = " - 2017-03-05 07:04:09";
  const QString kNoStart = "playback not started, no reply to the start request 2017-03-05 07:04:09";
  const QString kRefused = "playback not started, the machine refused the start request: \"ERR 4\" 2017-03-05 07:04:09";
  const QString kRunReason = "the load failed: M1: no load result was written";
  // Only bound machines count, and their lines follow the order of binding, not that of the
  // results. If none of them has a result, the summary is "Not loaded" and not a failure. As soon
  // as one has, a machine without a result counts as failed: one good, one with "4" and one
  // missing give "Loaded 1, failed to load to 2 devices".
  struct Case {
    const char* name;
    std::vector<int> bound;
    struct Result {
      int machine;
      // Empty means a good load. With several codes one text is chosen: "3 2" reads as cancelled,
      // though "2" alone is a communication error.
      QString errors;
      QString note = QString();
    };
    std::vector<Result> results;
    QString done;
    bool toFailed;
    QStringList lines;
  } cases[] = {
      {"nothing bound", {}, {{1, ""}}, MSG(msg::kNoZebDevicesBound), false, {}},
      {"never loaded", {1, 2}, {}, "Not loaded", false, {}},
      {"all loaded",
       {1, 2, 3},
       {{1, ""}, {2, ""}, {3, ""}},
       "Loaded OK\r\nto 3 devices",
       false,
       {"M1 - Loaded OK" + ts, "M2 - Loaded OK" + ts, "M3 - Loaded OK" + ts}},
      // One loaded, one failed, one never tried: the failed one is no loaded one.
      {"ok, memory failure, no result",
       {1, 2, 3},
       {{1, ""}, {2, "4"}},
       "Loaded 1, failed to load to 2 devices",
       true,
       {"M1 - Loaded OK" + ts, "M2 - FAILED\r\nhardware memory failure" + ts, "M3 - Not loaded"}},
      {"cancelled and communication errors",
       {1, 2, 3},
       {{3, "2"}, {1, ""}, {2, "3 2"}},
       "Loaded 1, failed to load to 2 devices",
       true,
       {"M1 - Loaded OK" + ts, "M2 - FAILED\r\nloading cancelled" + ts, "M3 - FAILED\r\ncommunication error" + ts}},
      {"unreadable state file",
       {2},
       {{2, "-1"}},
       "Loaded 0, failed to load to 1 devices",
       true,
       {"M2 - FAILED\r\ncommunication error" + ts}},
      {"results of other machines only", {1}, {{2, ""}}, "Not loaded", false, {"M1 - Not loaded"}},
      // Pellam's note follows the machine's line; the load still counts as good.
      {"loaded, playback not started",
       {1, 2},
       {{1, "", kNoStart}, {2, ""}},
       "Loaded OK\r\nto 2 devices",
       false,
       {"M1 - Loaded OK" + ts + "\r\n" + kNoStart, "M2 - Loaded OK" + ts}},
      {"failed with a note",
       {1},
       {{1, "2", "first; second"}},
       "Loaded 0, failed to load to 1 devices",
       true,
       {"M1 - FAILED\r\ncommunication error" + ts + "\r\nfirst; second"}},
      // A machine that refused the playback start: the refusal, then its line.
      {"playback refused",
       {1, 2},
       {{1, "-2", kRefused}, {2, ""}},
       "Loaded 1, failed to load to 1 devices",
       true,
       {"M1 - FAILED\r\nplayback start refused" + ts + "\r\n" + kRefused, "M2 - Loaded OK" + ts}},
      // The last run did not load it (an older result): the run's reason follows.
      {"not loaded by the last run",
       {1},
       {{1, "-3", kRunReason}},
       "Loaded 0, failed to load to 1 devices",
       true,
       {"M1 - FAILED\r\nNot loaded" + ts + "\r\n" + kRunReason}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testsupport::FakeServices services;
    const testsupport::CurrentStateOwner owner(workspace::system_environment(), services);  // a fresh state per case
    workspace::load_default_MSG(workspace::owner());
    // Three machines exist in every case, so that results and bindings can name one that the other
    // list lacks.
    machines(3);
    for (int b : c.bound) bind({b});
    for (const auto& r : c.results) result(r.machine, r.errors, r.note);
    const mainwindow::LoadSummary s = mainwindow::load_summary(workspace::owner().state());
    EXPECT_EQ(s.done, c.done);
    EXPECT_EQ(s.toFailed, c.toFailed);
    // Every line is closed with a line break, the last one too, which join() does not add; without
    // lines the text is wholly empty.
    EXPECT_EQ(s.text.toStdString(), (c.lines.isEmpty() ? QString() : c.lines.join("\r\n") + "\r\n").toStdString());
  }
}

}  // namespace
