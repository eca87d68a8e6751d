// The tree's commands in the main window on the offscreen platform: the
// menu's and the shortcuts' commands change the labels folder and the tree
// together (copy and paste, delete and its undo).

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "setup/mainwindow/tree_commands.h"
#include "setup/mainwindow/widgets/new_overlay_part.h"
#include "setup/mainwindow/widgets/tree_commands_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/workspace/owner.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::MSG;
namespace msg = workspace::msg;

class TreeCommandsWindowTest : public mainwindow_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_machine_list();
    for (const char* o : {"Sport/Scores", "News"}) {
      ASSERT_TRUE(write(labels() + o + "/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
    }
    ASSERT_TRUE(
        start_with([](mainwindow::frmMAIN& w, program::SubsystemStates& subsystems, mainwindow::MainParts& parts) {
          auto* treePart = new mainwindow::TreePart(w, workspace::owner(), *parts.devices);
          parts.tree = treePart;
          auto* newOverlays = new mainwindow::NewOverlayPart(w, w.state_owner(), subsystems.templates, *parts.tree,
                                                             *parts.wizard, *parts.load, w.dialog_busy());
          parts.treeCommands = new mainwindow::TreeCommandsPart(w, w.state_owner(), subsystems.templates, *treePart,
                                                                *parts.wizard, *newOverlays);
          program::connect_tree_part(*treePart, w, *parts.treeCommands, *parts.fields);
        }));
    tree = mainwindow::tree_part(*window)->TreeView1;
    window->show();
  }

  void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier) {
    tree->setFocus();
    QTest::keyClick(tree, static_cast<Qt::Key>(k), m);
  }
  QString current() const {
    return mainwindow::tree_part(*window)->workspace_tree().node_overlay_path(
        mainwindow::tree_part(*window)->workspace_tree().CurrentNode);
  }
  bool in_tree(const QString& path) const {
    return !mainwindow::tree_part(*window)->workspace_tree().find_path(path).isEmpty();
  }
  bool overlay_on_disk(const QString& path) const { return QFileInfo::exists(labels() + path + "/programme.ini"); }

  QTreeWidget* tree = nullptr;
};

TEST_F(TreeCommandsWindowTest, CopiedOverlayPastesIntoAFolderAndOpens) {
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node("Sport/Scores"));
  key(Qt::Key_V, Qt::ControlModifier);  // nothing copied yet, and an overlay is no target
  key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node(""));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(overlay_on_disk("Scores"));
  EXPECT_TRUE(overlay_on_disk("Sport/Scores"));
  EXPECT_TRUE(in_tree("Scores"));
  EXPECT_EQ(current(), "Scores");
  EXPECT_EQ(workspace::owner().state().overlay.OverlayName, "Scores");
  // A second paste into the same folder takes the next free name.
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node(""));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(overlay_on_disk("Scores(1)"));
  EXPECT_EQ(current(), "Scores(1)");
}

// A paste into a folder the tree shows without an overlay in it (as a new
// folder shows until the next rebuild) turns its node into an overlay's,
// which opens.
TEST_F(TreeCommandsWindowTest, APasteIntoAFolderShownEmptyOpensItAsAnOverlay) {
  mainwindow::TreePart& part = *mainwindow::tree_part(*window);
  ASSERT_TRUE(QDir().mkpath(labels() + "Scores"));
  ASSERT_FALSE(part.add_tree_node(part.workspace_tree().root_key(), "Scores", mainwindow::kFolderNode).isEmpty());
  ASSERT_TRUE(part.select_tree_node("Sport/Scores"));
  key(Qt::Key_C, Qt::ControlModifier);
  ASSERT_TRUE(part.select_tree_node(""));
  key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(overlay_on_disk("Scores"));
  EXPECT_EQ(current(), "Scores");
  EXPECT_TRUE(part.current_node_is_overlay());
  EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, labels() + "Scores/");
  EXPECT_FALSE(part.framePROPERTIES->isHidden());
}

// The copied overlay stays remembered when it is deleted: Paste is still
// offered on a folder.
TEST_F(TreeCommandsWindowTest, DeletingTheCopiedOverlayLeavesPasteOffered) {
  mainwindow::TreePart& part = *mainwindow::tree_part(*window);
  ASSERT_TRUE(part.select_tree_node("News"));
  key(Qt::Key_C, Qt::ControlModifier);
  key(Qt::Key_Delete);
  ASSERT_FALSE(overlay_on_disk("News"));
  ASSERT_TRUE(part.select_tree_node("Sport"));
  EXPECT_TRUE(part.mnuPASTE->isEnabled());
}

TEST_F(TreeCommandsWindowTest, DeletedOverlayGoesToTheRecycleFolderAndTheMenuBringsItBack) {
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node("News"));
  answer = workspace::Answer::kCancel;
  key(Qt::Key_Delete);
  EXPECT_TRUE(overlay_on_disk("News"));
  answer = workspace::Answer::kOk;
  asked.clear();
  key(Qt::Key_Delete);
  EXPECT_EQ(asked, QStringList({mainwindow::delete_question(stateOwner->state().messages, "News")}));
  EXPECT_FALSE(overlay_on_disk("News"));
  EXPECT_FALSE(in_tree("News"));
  EXPECT_EQ(current(), "");

  // The root's menu offers the undo; picking it restores the overlay.
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_node(""));
  ASSERT_TRUE(mainwindow::tree_part(*window)->mnuUNDO->isVisible());
  QTimer::singleShot(50, [&] {
    if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
      mainwindow::tree_part(*window)->mnuUNDO->trigger();
      menu->close();
    }
  });
  QTreeWidgetItem* root = tree->topLevelItem(0);
  QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, tree->visualItemRect(root).center());
  EXPECT_TRUE(overlay_on_disk("News"));
  EXPECT_TRUE(in_tree("News"));
  EXPECT_EQ(current(), "News");
}

}  // namespace
