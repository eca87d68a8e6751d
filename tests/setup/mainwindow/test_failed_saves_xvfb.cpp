// ZEB-Setup as a whole program under a real X server, on a workspace whose
// disk (a small one of its own) fills up: a machine list or a binding that
// cannot be written is said in the program's message for a write error
// (message 42 with the file, under "Your data is not saved"), shown in the
// real message box, and the file saved before stays. The machine list then
// counts as unsaved: the close asks before it is lost. A binding that
// cannot be written is not taken: the overlay keeps the binding its file
// holds. Needs root to mount the small disk; skipped otherwise.

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "setup/forms/widgets/form_controls.h"
#include "setup/forms/widgets/message_boxes.h"
#include "setup/mainwindow/widgets/fields_part.h"
#include "setup/mainwindow/widgets/tree_part.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "tests/setup/mainwindow/program_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/small_disk.h"

namespace {

using mainwindow_test::click;
using mainwindow_test::on_modal;
using mainwindow_test::shot;
using workspace::owner;

constexpr qint64 kDisk = 24 << 20;

// A click on the entry of a list box that begins with `text`.
void click_entry(QListWidget* list, const QString& text) {
  ASSERT_NE(list, nullptr);
  for (int i = 0; i < list->count(); ++i) {
    if (!list->item(i)->text().startsWith(text)) continue;
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(i)).center());
    return;
  }
  ADD_FAILURE() << "no entry " << text.toStdString();
}

class FailedSaveProgramTest : public mainwindow_test::ProgramTest {
 protected:
  // The messages go to the real message box, where the first one's
  // screenshot is taken as `name` and OK pressed.
  void show_messages(const QString& name) {
    fakeServices.on_inform = [this, name](const QString& text, const QString& title) {
      informed << text;
      titles << title;
      const bool first = informed.size() == 1;
      testsupport::on_next_modal([name, first](QWidget* box) {
        ASSERT_NE(box, nullptr);
        testsupport::pump_for(150);
        if (first) {
          EXPECT_FALSE(testsupport::save_screen_shot(name).isEmpty());
        }
        QTest::keyClick(box, Qt::Key_Return);
      });
      forms::QtMessageBoxes().inform(text, title);
    };
  }
  // Two devices of one output each, as the wizard names them.
  void two_devices() {
    write(labels() + "machines.ini",
          workspace_test::crlf({";machines", "", "Machine = LOBBY01", "Comment = Lobby wall",
                                "IP Settings = 127.0.0.2:5000 TCP 0", "Group = KX-100_20260105101500", "",
                                "Machine = STAGE01", "Comment = Stage screen", "IP Settings = 127.0.0.3:5000 TCP 0",
                                "Group = KX-100_20260105101600"}));
  }
  // What the program says of a file it could not write.
  static QString unwritten(const QString& path) {
    return workspace::MSG(workspace::msg::kDiskFileReadWrite) + "\r\n\r\n" + path;
  }

  QStringList informed;
  QStringList titles;
};

// The operator deletes a machine in the wizard; the list cannot be written.
// The table keeps the wizard's list and the close asks; once there is room
// again, the wizard's next close writes it and the close asks nothing.
TEST_F(FailedSaveProgramTest, AMachineListThatCannotBeWrittenIsSaidAndTheCloseAsksBeforeItIsLost) {
  testsupport::SmallDisk disk(root(), kDisk);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  two_devices();
  ASSERT_TRUE(open());
  const QString list = labels() + "machines.ini";
  const QByteArray before = read(list);
  ASSERT_TRUE(disk.leave_free("filler", 0));
  click(window->btnSETUP);
  bool shown = false;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        click_entry(modal->findChild<QListWidget*>("lstMACHINES"), "LOBBY");
        click(modal->findChild<QPushButton*>("cmdMACHINE_DEL"));  // its questions answered OK
        shot(modal, "zeb-setup-machine-deleted-on-full-disk");
        click(modal->findChild<QPushButton*>("cmdCLOSE"));
      },
      shown);
  show_messages("zeb-setup-machine-list-not-written");
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(shown);
  ASSERT_EQ(informed.size(), 1);
  EXPECT_EQ(informed[0], unwritten(list));
  EXPECT_EQ(titles[0], workspace::MSG(workspace::msg::kDataNotSaved));
  EXPECT_EQ(read(list), before);
  ASSERT_EQ(owner().state().machines.KXmachs.count(), 1);
  EXPECT_EQ(owner().state().machines.KXmachs[1].Machine, "STAGE01");

  // The close asks; Cancel keeps the program and the list.
  answer = workspace::Answer::kCancel;
  asked.clear();
  EXPECT_FALSE(window->close());
  ASSERT_EQ(asked.size(), 1) << qPrintable(asked.join(" | "));
  EXPECT_EQ(asked[0], workspace::MSG(workspace::msg::kChangedButNotSaved));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(ended, 0);

  ASSERT_TRUE(QFile::remove(root() + "filler"));
  on_modal(
      "frmMACHINE_WIZARD", [&](QWidget* modal) { click(modal->findChild<QPushButton*>("cmdCLOSE")); }, shown);
  informed.clear();
  click(window->cmdMANAG_MACH);
  ASSERT_TRUE(shown);
  EXPECT_TRUE(informed.isEmpty()) << qPrintable(informed.join(" | "));
  EXPECT_TRUE(read(list).contains("STAGE01"));
  EXPECT_FALSE(read(list).contains("LOBBY01"));
  answer = workspace::Answer::kOk;
  asked.clear();
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(asked.isEmpty()) << qPrintable(asked.join(" | "));
}

// The operator binds a second machine to the example overlay; "bind.ini"
// cannot be written. The overlay keeps the machine its file names, in the
// state and in the overlay panel.
TEST_F(FailedSaveProgramTest, ABindingThatCannotBeWrittenIsSaidAndTheOverlayKeepsItsBinding) {
  testsupport::SmallDisk disk(root(), kDisk);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  two_devices();
  const QString bind = labels() + "Example/bind.ini";
  write(bind, workspace_test::crlf({";binding", "", "Product = Example", "", "Machine = LOBBY01"}));
  ASSERT_TRUE(open());
  click(window->btnSELECT);
  mainwindow::TreePart& tree = *mainwindow::tree_part(*window);
  ASSERT_TRUE(tree.select_tree_node("Example"));
  ASSERT_EQ(tree.txtBOUND[0]->text(), "LOBBY01");
  const QByteArray before = read(bind);
  ASSERT_TRUE(disk.leave_free("filler", 0));
  bool shown = false;
  on_modal(
      "frmBIND_OVERLAY",
      [&](QWidget* modal) {
        click_entry(modal->findChild<QListWidget*>("lstMACHINES"), "STAGE01");
        click(modal->findChild<QPushButton*>("cmdBIND"));
        shot(modal, "zeb-setup-bind-on-full-disk");
        click(modal->findChild<QPushButton*>("cmdOK"));
      },
      shown);
  show_messages("zeb-setup-binding-not-written");
  click(mainwindow::fields_part(*window)->cmdBIND);
  ASSERT_TRUE(shown);
  ASSERT_EQ(informed.size(), 1);
  EXPECT_EQ(informed[0], unwritten(bind));
  EXPECT_EQ(titles[0], workspace::MSG(workspace::msg::kDataNotSaved));
  EXPECT_EQ(read(bind), before);
  const workspace::LongList& bound = owner().state().machines.BoundMachines;
  ASSERT_EQ(bound.count(), 1);
  EXPECT_EQ(owner().state().machines.KXmachs[bound[1]].Machine, "LOBBY01");
  EXPECT_EQ(tree.txtBOUND[0]->text(), "LOBBY01");
  EXPECT_TRUE(tree.txtBOUND[1]->isHidden());
  shot(window.get(), "zeb-setup-binding-kept-on-full-disk");
}

// The machine-list run ("/m:stub") whose list cannot be written: the
// message names the file, the file saved before stays, and the run ends.
TEST_F(FailedSaveProgramTest, AMachineListRunThatCannotWriteTheListSaysSoAndEnds) {
  testsupport::SmallDisk disk(root(), kDisk);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  restart("/m:stub");
  two_devices();
  const QString list = labels() + "machines.ini";
  const QByteArray before = read(list);
  bool shown = false;
  on_modal(
      "frmMACHINE_WIZARD",
      [&](QWidget* modal) {
        ASSERT_TRUE(disk.leave_free("filler", 0));
        click(modal->findChild<QPushButton*>("cmdCLOSE"));
      },
      shown);
  show_messages("zeb-setup-machine-list-run-not-written");
  ASSERT_TRUE(open());
  ASSERT_TRUE(testsupport::pump_until([&] { return ended > 0; }, 30000));
  EXPECT_TRUE(shown);
  ASSERT_GE(informed.size(), 1);
  EXPECT_EQ(informed[0], unwritten(list));
  EXPECT_EQ(titles[0], workspace::MSG(workspace::msg::kDataNotSaved));
  EXPECT_EQ(read(list), before);
}

}  // namespace
