// The main window's workspace tree on the offscreen platform: filled at the
// start-up, nodes opened with the mouse and the keyboard (a folder empties
// the overlay panel, an overlay is loaded once and fills it), the context
// menu's states and its one dispatch point, the shortcuts, selection by
// path for the other parts, scheduled execution, and the overlay panel.

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "setup/mainwindow/widgets/devices_part.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/packages_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/mainwindow/workspace_tree.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/startup_settings.h"
#include "tests/setup/mainwindow/main_window_fixture.h"
#include "tests/support/caption_fit.h"
#include "tests/support/current_owner.h"
#include "tests/support/gif_fixture.h"

namespace {

using mainwindow::TreeCommand;
using workspace::MSG;
namespace msg = workspace::msg;

// The real tree among the stand-ins, its signals followed as in the
// program. The load frame, which shows the opened overlay's load summary,
// is the load part's.
void with_tree(mainwindow::frmMAIN& w, program::SubsystemStates& subsystems, mainwindow::MainParts& parts) {
  auto* tree = new mainwindow::TreePart(w, workspace::owner(), *parts.devices);
  parts.tree = tree;
  program::connect_tree_part(*tree, w, *parts.treeCommands, *parts.fields);
  mainwindow_test::add_load_part(w, subsystems, parts);
}
// The same with the parts that build widgets of the overlay's frames, so
// that the window looks as the program's.
void with_tree_and_panels(mainwindow::frmMAIN& w, program::SubsystemStates& subsystems, mainwindow::MainParts& parts) {
  parts.devices = new mainwindow::DevicesPart(w, w.state_owner(), subsystems.devices, w.dialog_busy());
  with_tree(w, subsystems, parts);
  // The field panel's widgets (its operations stay the stand-in's).
  new mainwindow::FieldsPart(w, w.state_owner(), subsystems.programmeEditor, subsystems.pipeline, w.render_service());
  parts.packages = new mainwindow::PackagesPart(w, w.state_owner(), subsystems.packages, *parts.tree,
                                                *mainwindow::load_part(w), w.dialog_busy());
}
using workspace::owner;

class TreeWindowTest : public mainwindow_test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    write_machine_list();
    for (const char* o : {"Sport/Scores", "Sport/Live", "News", "Promo Ä"}) {
      ASSERT_TRUE(write(labels() + o + "/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
    }
    ASSERT_TRUE(QDir().mkpath(labels() + "Empty/Inner"));
    ASSERT_TRUE(write(labels() + "Kept/notes.txt", "x"));  // no overlay: no node
    fakes.overlayOpening = [this] { ++built; };
    fakes.fieldPanelOpened = [this](bool overlay) { opened << overlay; };
    fakes.treeCommand = [this](TreeCommand c) { commands << c; };
    fakes.startOnlineLink = [this] { links << "start"; };
    fakes.stopOnlineLink = [this] { links << "stop"; };
    ASSERT_TRUE(start_with(with_tree));
    tree = mainwindow::tree_part(*window)->TreeView1;
    window->show();
  }

  QTreeWidgetItem* item(const QString& path) const {
    const QString key = mainwindow::tree_part(*window)->workspace_tree().find_path(path);
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
      if ((*it)->data(0, Qt::UserRole).toString() == key && !key.isEmpty()) return *it;
    return nullptr;
  }
  void click(const QString& path, Qt::MouseButton button = Qt::LeftButton) {
    QTreeWidgetItem* i = item(path);
    ASSERT_NE(i, nullptr) << qPrintable(path);
    tree->scrollToItem(i);
    QTest::mouseClick(tree->viewport(), button, Qt::NoModifier, tree->visualItemRect(i).center());
  }
  // Right-clicks and picks the entry of the menu as soon as it is up
  // (nothing: the menu closed with Escape); the menu's entry states.
  QString right_click(const QString& path, QAction* pick) {
    QString states;
    QTimer::singleShot(50, [&] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (menu == nullptr) return;
      for (QAction* a : menu->actions()) {
        if (a->isSeparator()) continue;
        states += a->isVisible() ? (a->isEnabled() ? "+" : "-") : ".";
      }
      if (pick != nullptr) {
        pick->trigger();
        menu->close();
      } else {
        menu->close();
      }
    });
    click(path, Qt::RightButton);
    return states;
  }
  QString current() const {
    return mainwindow::tree_part(*window)->workspace_tree().node_overlay_path(
        mainwindow::tree_part(*window)->workspace_tree().CurrentNode);
  }
  QStringList topLevel() const {
    QStringList out;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) out << root->child(i)->text(0);
    return out;
  }

  QTreeWidget* tree = nullptr;
  int built = 0;
  QList<bool> opened;
  QList<TreeCommand> commands;
  QStringList links;
};

TEST_F(TreeWindowTest, FilledAtStartUpAndOpenedWithTheMouse) {
  ASSERT_EQ(tree->topLevelItemCount(), 1);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "All Overlays");
  EXPECT_EQ(topLevel(), QStringList({"Example", "News", "Promo Ä", "Sport"}));
  EXPECT_FALSE(QFileInfo::exists(labels() + "Empty/Inner"));
  EXPECT_TRUE(QFileInfo::exists(labels() + "Empty"));
  EXPECT_EQ(mainwindow::tree_part(*window)->txtLISTINFO->text(),
            MSG(msg::kOverlaysTreeHint) + "\r\n" + MSG(msg::kEmptyFoldersRemoved) + " (1)");
  EXPECT_EQ(mainwindow::tree_part(*window)->workspace_tree().CurrentNode,
            mainwindow::tree_part(*window)->workspace_tree().root_key());
  EXPECT_TRUE(mainwindow::tree_part(*window)->framePROPERTIES->isHidden());
  EXPECT_TRUE(tree->isEnabled());

  click("Sport/Scores");
  EXPECT_EQ(current(), "Sport/Scores");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Sport/Scores/");
  EXPECT_EQ(owner().state().overlay.OverlayName, "Scores");
  EXPECT_FALSE(mainwindow::tree_part(*window)->framePROPERTIES->isHidden());
  EXPECT_FALSE(mainwindow::load_part(*window)->frameLOAD->isHidden());
  EXPECT_TRUE(mainwindow::tree_part(*window)->labANALYSING->isHidden());
  EXPECT_EQ(mainwindow::tree_part(*window)->txtITEM_NAME->text(), "Scores");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtTEMPLATE_NOTFOUND->text(), MSG(msg::kCantFindTemplate));
  // The only machine is bound in memory and shown; the link polls it.
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[0]->text(), "studio");
  EXPECT_FALSE(mainwindow::tree_part(*window)->txtBOUND[0]->isHidden());
  EXPECT_TRUE(mainwindow::tree_part(*window)->txtBOUND[1]->isHidden());
  EXPECT_EQ(links.last(), "start");
  EXPECT_EQ(mainwindow::load_part(*window)->txtDONE->text(), "Not loaded");
  EXPECT_EQ(built, 1);
  EXPECT_EQ(opened.last(), true);

  // The open overlay clicked again is not loaded again.
  owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayName = "marker"; });
  click("Sport/Scores");
  EXPECT_EQ(built, 1);
  EXPECT_EQ(owner().state().overlay.OverlayName, "marker");

  // The expand mark of the folder around it only closes and opens the
  // folder's branch: the overlay stays current and open.
  QTreeWidgetItem* sport = item("Sport");
  ASSERT_NE(sport, nullptr);
  ASSERT_TRUE(sport->isExpanded());
  const QRect row = tree->visualItemRect(sport);
  const QPoint mark(row.left() - tree->indentation() / 2, row.center().y());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, mark);
  EXPECT_FALSE(sport->isExpanded());
  EXPECT_EQ(current(), "Sport/Scores");
  EXPECT_EQ(built, 1);
  EXPECT_FALSE(mainwindow::tree_part(*window)->framePROPERTIES->isHidden());
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, mark);
  EXPECT_TRUE(sport->isExpanded());
  EXPECT_EQ(current(), "Sport/Scores");

  // A folder empties the panel and stops the link.
  click("Sport");
  EXPECT_TRUE(mainwindow::tree_part(*window)->framePROPERTIES->isHidden());
  EXPECT_EQ(mainwindow::tree_part(*window)->txtITEM_NAME->text(), "");
  EXPECT_TRUE(mainwindow::tree_part(*window)->txtBOUND[0]->isHidden());
  EXPECT_EQ(links.last(), "stop");
  EXPECT_EQ(opened.last(), false);
  EXPECT_TRUE(commands.isEmpty());
}

TEST_F(TreeWindowTest, ContextMenuStatesAndItsOneDispatchPoint) {
  // entries: copy paste mkdir mkitem mkitem-templ dup edit-templ rename delete undo
  ASSERT_TRUE(write(labels() + "_recycled_/Old Promo/programme.ini", "x"));
  click("Sport");
  // A right click makes the node under the pointer current, opens it and
  // shows the menu for it, so its command acts on that node.
  EXPECT_EQ(right_click("News", mainwindow::tree_part(*window)->mnuCOPY), "+-++++-++.");
  EXPECT_EQ(current(), "News");
  EXPECT_EQ(tree->currentItem(), item("News"));
  EXPECT_EQ(owner().state().overlay.OverlayName, "News");
  EXPECT_EQ(commands, QList<TreeCommand>({TreeCommand::kCopy}));
  // Below the last node there is none: the menu is the current node's.
  QTimer::singleShot(50, [] {
    if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
  });
  QTest::mouseClick(tree->viewport(), Qt::RightButton, Qt::NoModifier, QPoint(5, tree->viewport()->height() - 5));
  EXPECT_EQ(current(), "News");

  mainwindow::tree_part(*window)->workspace_tree().CopiedNode =
      mainwindow::tree_part(*window)->workspace_tree().find_path("News");
  click("Sport");
  EXPECT_EQ(right_click("Sport", mainwindow::tree_part(*window)->mnuUNDO), "-++++--+-+");
  EXPECT_EQ(mainwindow::tree_part(*window)->mnuUNDO->text(), "Undo, restore Old Promo");
  EXPECT_EQ(mainwindow::tree_part(*window)->workspace_tree().UndoPath, "Old Promo");
  // A folder without overlays, as a new folder shows until the next rebuild.
  mainwindow::tree_part(*window)->add_tree_node(mainwindow::tree_part(*window)->workspace_tree().root_key(), "Kept",
                                                mainwindow::kFolderNode);
  click("Kept");
  EXPECT_EQ(right_click("Kept", nullptr), "-++++--+++");
  click("");
  EXPECT_EQ(right_click("", mainwindow::tree_part(*window)->mnuDEL), "-++++----+");
  // Closed without a choice, or a disabled entry: no command.
  EXPECT_EQ(commands, QList<TreeCommand>({TreeCommand::kCopy, TreeCommand::kUndo}));
}

TEST_F(TreeWindowTest, KeyboardOpensEachNodeReachedAndRunsEnabledShortcuts) {
  mainwindow::tree_part(*window)->add_tree_node(mainwindow::tree_part(*window)->workspace_tree().root_key(), "Kept",
                                                mainwindow::kFolderNode);
  click("");
  tree->setFocus();
  QTest::keyClick(tree, Qt::Key_F2);      // rename is disabled on the root
  QTest::keyClick(tree, Qt::Key_Delete);  // so is delete
  EXPECT_TRUE(commands.isEmpty());
  QTest::keyClick(tree, Qt::Key_Down);  // Example
  QTest::keyClick(tree, Qt::Key_Down);  // Kept
  EXPECT_EQ(current(), "Kept");
  QTest::keyClick(tree, Qt::Key_Delete);                  // an empty folder can be deleted
  QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);  // copy is for overlays
  QTest::keyClick(tree, Qt::Key_Down);                    // News
  EXPECT_EQ(current(), "News");
  EXPECT_EQ(owner().state().overlay.OverlayName, "News");
  QTest::keyClick(tree, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(tree, Qt::Key_D, Qt::ControlModifier);
  QTest::keyClick(tree, Qt::Key_V, Qt::ControlModifier);  // paste is for folders
  QTest::keyClick(tree, Qt::Key_F2);
  EXPECT_EQ(commands, QList<TreeCommand>(
                          {TreeCommand::kDelete, TreeCommand::kCopy, TreeCommand::kDuplicate, TreeCommand::kRename}));
}

TEST_F(TreeWindowTest, OtherPartsSelectByPathAndTheScheduleKeepsTheTreeDisabled) {
  EXPECT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("sport\\SCORES"));
  EXPECT_EQ(current(), "Sport/Scores");
  EXPECT_TRUE(mainwindow::tree_part(*window)->current_node_is_overlay());
  EXPECT_EQ(mainwindow::tree_part(*window)->current_node_path(), "Sport/Scores");
  EXPECT_EQ(tree->currentItem(), item("Sport/Scores"));
  EXPECT_FALSE(mainwindow::tree_part(*window)->select_tree_overlay("Sport"));
  EXPECT_FALSE(mainwindow::tree_part(*window)->select_tree_node("Sport/Nothing"));
  EXPECT_EQ(current(), "Sport/Scores");
  EXPECT_TRUE(mainwindow::tree_part(*window)->select_tree_node("SPORT"));
  EXPECT_FALSE(mainwindow::tree_part(*window)->current_node_is_overlay());

  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.SchedulingEnabled = true; });
  EXPECT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("News"));
  EXPECT_EQ(owner().state().overlay.OverlayName, "News");
  EXPECT_FALSE(tree->isEnabled());
  owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.SchedulingEnabled = false; });

  // A key not in the rebuilt tree: no node current, the panel hidden.
  mainwindow::tree_part(*window)->fill_tree("All Overlays/Gone/");
  EXPECT_EQ(mainwindow::tree_part(*window)->workspace_tree().CurrentNode, "");
  EXPECT_TRUE(mainwindow::tree_part(*window)->framePROPERTIES->isHidden());
  EXPECT_TRUE(tree->isEnabled());
  // A rebuild selecting an overlay opens it, then refreshes the information
  // panel: emptied, the link stopped, until the caller shows the overlay's
  // panel (as a rename does).
  links.clear();
  mainwindow::tree_part(*window)->fill_tree("All Overlays/Sport/Live/");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Sport/Live/");
  EXPECT_FALSE(mainwindow::tree_part(*window)->framePROPERTIES->isHidden());
  EXPECT_EQ(mainwindow::tree_part(*window)->txtITEM_NAME->text(), "");
  EXPECT_TRUE(mainwindow::tree_part(*window)->txtBOUND[0]->isHidden());
  ASSERT_FALSE(links.isEmpty());
  EXPECT_TRUE(links.contains("start"));  // the overlay opened
  EXPECT_EQ(links.last(), "stop");
  window->show_overlay_properties();
  EXPECT_EQ(mainwindow::tree_part(*window)->txtITEM_NAME->text(), "Live");
  EXPECT_FALSE(mainwindow::tree_part(*window)->txtBOUND[0]->isHidden());
  EXPECT_EQ(links.last(), "start");
}

TEST_F(TreeWindowTest, NodesAddedAndRemovedKeepTheirOrder) {
  const QString R = mainwindow::tree_part(*window)->workspace_tree().root_key();
  EXPECT_EQ(mainwindow::tree_part(*window)->add_tree_node(R, "Lobby", mainwindow::kFolderNode), R + "Lobby/");
  EXPECT_EQ(mainwindow::tree_part(*window)->add_tree_node(R, "alpha", mainwindow::kOverlayNode), R + "alpha/");
  EXPECT_EQ(mainwindow::tree_part(*window)->add_tree_node(R + "Nowhere/", "x", mainwindow::kFolderNode), "");
  EXPECT_EQ(topLevel(), QStringList({"alpha", "Example", "Lobby", "News", "Promo Ä", "Sport"}));
  click("Sport/Live");
  mainwindow::tree_part(*window)->remove_tree_node(R + "Sport/");
  EXPECT_EQ(item("Sport/Live"), nullptr);
  EXPECT_EQ(mainwindow::tree_part(*window)->workspace_tree().CurrentNode, "");
  EXPECT_EQ(topLevel(), QStringList({"alpha", "Example", "Lobby", "News", "Promo Ä"}));
  mainwindow::tree_part(*window)->select_node(R + "alpha/");
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "alpha/");
}

// A new overlay ("+", "++") joins the tree below its folder, selected and
// opened, without a rebuild: a folder shown empty stays, and so does the
// tree's information text. A folder node whose folder became the new
// overlay is shown and opened as an overlay.
TEST_F(TreeWindowTest, ANewOverlayJoinsItsFolderWithoutARebuild) {
  mainwindow::TreePart& part = *mainwindow::tree_part(*window);
  const QString R = part.workspace_tree().root_key();
  ASSERT_TRUE(QDir().mkpath(labels() + "Sport/Later"));
  ASSERT_FALSE(part.add_tree_node(R + "Sport/", "Later", mainwindow::kFolderNode).isEmpty());
  const QString info = part.txtLISTINFO->text();
  ASSERT_TRUE(write(labels() + "Sport/Fresh/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  EXPECT_TRUE(part.add_overlay_node("Sport", "Fresh"));
  EXPECT_EQ(current(), "Sport/Fresh");
  EXPECT_TRUE(part.current_node_is_overlay());
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Sport/Fresh/");
  EXPECT_EQ(part.txtITEM_NAME->text(), "Fresh");
  EXPECT_NE(item("Sport/Later"), nullptr);
  EXPECT_TRUE(QFileInfo::exists(labels() + "Sport/Later"));
  EXPECT_EQ(part.txtLISTINFO->text(), info);

  ASSERT_TRUE(write(labels() + "Sport/Later/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  EXPECT_TRUE(part.add_overlay_node("sport", "Later"));
  EXPECT_EQ(current(), "Sport/Later");
  EXPECT_TRUE(part.current_node_is_overlay());
  EXPECT_EQ(owner().state().overlay.OverlayFolder, labels() + "Sport/Later/");
  EXPECT_EQ(part.txtITEM_NAME->text(), "Later");
  // No node of the folder: nothing changes.
  EXPECT_FALSE(part.add_overlay_node("Nowhere", "x"));
  EXPECT_EQ(current(), "Sport/Later");
}

TEST_F(TreeWindowTest, OverlayPanelShowsTemplatePictureAndManyMachines) {
  const QString templ = root() + "_Templates_/Wide/";
  ASSERT_TRUE(write(templ + "programme.ini", "Program=Main\r\nProgramID=1\r\n"));
  testsupport::GifFrame frame;
  frame.width = 400;
  frame.height = 100;
  ASSERT_TRUE(write(templ + "sample.gif", testsupport::gif_animation({frame}, 400, 100)));
  QStringList list = {";machines", ""};
  QStringList bound = {";binding", "", "Product = Scores", ""};
  for (int i = 1; i <= 10; ++i) {
    list << QString("Machine = kx%1").arg(i) << QString("Comment = Output %1").arg(i)
         << "IP Settings = 127.0.0.1:5000 TCP 0";
    bound << QString("Machine = kx%1").arg(i);
  }
  ASSERT_TRUE(write(labels() + "machines.ini", workspace_test::crlf(list)));
  ASSERT_TRUE(write(labels() + "Sport/Scores/bind.ini", workspace_test::crlf(bound)));
  ASSERT_TRUE(write(labels() + "Sport/Scores/tv_descr.ini", workspace_test::crlf({"[DATA]", "Template = Wide"})));
  ASSERT_TRUE(workspace::save_startup_ini(workspace::owner()));  // the next start is no first run
  restart();
  fakes.startOnlineLink = [] {};
  ASSERT_TRUE(start_with(with_tree));
  tree = mainwindow::tree_part(*window)->TreeView1;
  window->show();
  ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("Sport/Scores"));
  ASSERT_EQ(owner().state().overlay.TemplateName, "Wide");

  EXPECT_EQ(mainwindow::tree_part(*window)->txtTEMPLATE->text(), "Wide");
  EXPECT_EQ(mainwindow::tree_part(*window)->txtTEMPLATE_NOTFOUND->text(), "");
  EXPECT_TRUE(mainwindow::tree_part(*window)->cmdTEMPL_INFO->isEnabled());
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[i]->text(), QString("kx%1").arg(i + 1));
    EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[i]->toolTip(), QString("Output %1").arg(i + 1));
    EXPECT_FALSE(mainwindow::tree_part(*window)->txtBOUND[i]->isHidden());
  }
  EXPECT_EQ(mainwindow::tree_part(*window)->txtBOUND[8]->text(), "....");
  EXPECT_FALSE(mainwindow::tree_part(*window)->txtBOUND[8]->isHidden());
  // The wide picture takes the preview's width and a height in proportion.
  EXPECT_FALSE(mainwindow::tree_part(*window)->pictPREVIEWT->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_EQ(mainwindow::tree_part(*window)->Picture1->size(), QSize(400, 100));
  const QRect shown = mainwindow::tree_part(*window)->pictPREVIEWT->geometry();
  EXPECT_EQ(shown.width(), 2220 / 15);
  EXPECT_EQ(shown.height(), (2220 / 15 + 2) / 4);
  EXPECT_EQ(mainwindow::load_part(*window)->txtDONE->text(), "Not loaded");
  EXPECT_TRUE(mainwindow::load_part(*window)->chkTOFAILED->isHidden());
}

// The template's name reads whole in the overlay panel, over two lines when
// it needs them; one too long for them is cut in its middle and shown whole
// in the tool tip.
TEST_F(TreeWindowTest, TheTemplatesNameReadsWholeInThePanel) {
  const QString longName = "Automatic Templates/" + QString("Evening news ").repeated(6).trimmed();
  const QStringList names = {"Automatic Templates/Promo", "Automatic Templates/Evening news lower", longName};
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(write(root() + "_Templates_/" + name + "/programme.ini", "Program=Main\r\nProgramID=1\r\n"));
    ASSERT_TRUE(write(labels() + "News/tv_descr.ini", workspace_test::crlf({"[DATA]", "Template = " + name})));
  }
  ASSERT_TRUE(workspace::save_startup_ini(workspace::owner()));
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    ASSERT_TRUE(write(labels() + "News/tv_descr.ini", workspace_test::crlf({"[DATA]", "Template = " + name})));
    restart();
    ASSERT_TRUE(start_with(with_tree_and_panels));
    window->show();
    ASSERT_TRUE(mainwindow::tree_part(*window)->select_tree_overlay("News"));
    ASSERT_EQ(owner().state().overlay.TemplateName, name);
    EXPECT_EQ(testsupport::clipped_captions(mainwindow::tree_part(*window)->framePROPERTIES), QStringList());
    if (name == longName) {
      EXPECT_TRUE(mainwindow::tree_part(*window)->txtTEMPLATE->text().contains(QChar(0x2026)));
      EXPECT_EQ(mainwindow::tree_part(*window)->txtTEMPLATE->toolTip(), name);
    } else {
      EXPECT_EQ(mainwindow::tree_part(*window)->txtTEMPLATE->text(), name);
      EXPECT_TRUE(mainwindow::tree_part(*window)->txtTEMPLATE->toolTip().isEmpty());
    }
  }
  // The playback panel as it is before the device link polls a machine.
  mainwindow::devices_part(*window)->stop_online_link();
  EXPECT_FALSE(testsupport::save_window_shot(window.get(), QStringLiteral("zeb-setup-template-name-long")).isEmpty());
}

}  // namespace
