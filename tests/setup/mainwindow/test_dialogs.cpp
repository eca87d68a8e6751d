// The small shared dialogs and the bind-overlay dialog on their request
// values, driven through their controls; the Qt message boxes.

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "setup/forms/widgets/frm_calendar.h"
#include "setup/forms/widgets/frm_info_small.h"
#include "setup/forms/widgets/frm_inputbox.h"
#include "setup/forms/widgets/message_boxes.h"
#include "setup/forms/widgets/shared_dialogs.h"
#include "setup/mainwindow/overlay_panels.h"
#include "setup/mainwindow/widgets/frm_bind_overlay.h"
#include "setup/workspace/machines_file.h"
#include "setup/workspace/messages.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/window_support.h"

namespace {

using namespace mainwindow;
using namespace forms;
using workspace::owner;

// Adds the default message texts to the workspace fixture, so that the tests can compare captions
// and messages with literal English text such as "Online device status".
class DialogTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    workspace::load_default_MSG(workspace::owner());
  }
};

// The default text has 25 letters, a to y, and the limit is 20, so the box opens with a to t. The
// information line warns while the text stands at the limit and is empty again one character below
// it. Spaces at the ends stay in the box while it is open and are taken off in the text handed
// back.
TEST_F(DialogTest, InputBoxCutsTypesUpToTheLimitAndTrims) {
  frmINPUTBOX box(nullptr, stateOwner->state(),
                  {QStringLiteral("Rename"), QStringLiteral("New name:"), QStringLiteral("abcdefghijklmnopqrstuvwxy"),
                   20});
  EXPECT_EQ(box.windowTitle(), "Rename");
  EXPECT_EQ(box.labHEAD->text(), "New name:");
  EXPECT_EQ(box.txtINPUT->text(), "abcdefghijklmnopqrst");
  EXPECT_EQ(box.txtINFO->text(), "Maximum 20 characters are allowed for this text.");
  QTest::keyClicks(box.txtINPUT, "zz");
  EXPECT_EQ(box.txtINPUT->text().size(), 20);  // typing more does nothing
  // Leaves 19 characters, one below the limit, which is enough to clear the warning.
  QTest::keyClick(box.txtINPUT, Qt::Key_Backspace);
  EXPECT_EQ(box.txtINFO->text(), "");
  box.txtINPUT->setText(QStringLiteral("  word  "));
  box.cmdOK->click();
  EXPECT_EQ(box.text(), QString("word"));
  EXPECT_EQ(box.result(), QDialog::Accepted);
}

// Leaving without OK gives an optional with no value, not the default text and not an empty
// string, so a caller can tell a cancelled box from a name the operator cleared.
TEST_F(DialogTest, InputBoxCancelAndEscapeGiveNoText) {
  for (bool escape : {false, true}) {
    frmINPUTBOX box(nullptr, stateOwner->state(), {QString(), QStringLiteral("Name:"), QStringLiteral("default"), 50});
    EXPECT_EQ(box.windowTitle(), "Enter a text");  // no title: its own caption
    if (escape)
      QTest::keyClick(&box, Qt::Key_Escape);
    else
      box.cmdCANCEL->click();
    EXPECT_FALSE(box.text().has_value()) << escape;
  }
}

TEST_F(DialogTest, CalendarReturnsTheDateOnlyOnOk) {
  {
    // The third argument is the date selected at the start, the fourth the one the Today button
    // jumps to. The fixture's fixed clock supplies the latter, so the result does not depend on
    // the day of the run.
    frmCALENDAR picker(nullptr, stateOwner->state().language, QDate(2016, 2, 14), workspace_test::fixed_clock().date());
    EXPECT_EQ(picker.Calendar1->selectedDate(), QDate(2016, 2, 14));
    // The selection is changed before Cancel, so the check below covers a date that was picked and
    // then given up.
    picker.Calendar1->setSelectedDate(QDate(2016, 3, 1));
    picker.cmdCANCEL->click();
    EXPECT_FALSE(picker.date().has_value());
  }
  {
    frmCALENDAR picker(nullptr, stateOwner->state().language, QDate(2016, 2, 14), workspace_test::fixed_clock().date());
    // Today moves the selection and leaves the dialog undecided; the date is handed back after OK.
    picker.cmdTODAY->click();
    EXPECT_EQ(picker.Calendar1->selectedDate(), workspace_test::fixed_clock().date());
    EXPECT_FALSE(picker.date().has_value());  // nothing returned yet
    picker.cmdOK->click();
    EXPECT_EQ(picker.date(), workspace_test::fixed_clock().date());
  }
}

// The ticks are made by calling the timer's handler directly, so the test need not wait through
// the 30 counts.
TEST_F(DialogTest, InformationBoxCountsDownRestartsOnClickAndCloses) {
  frmINFO_SMALL box(nullptr, {workspace::MSG(workspace::msg::kOnlineDeviceStatus), QStringLiteral("one\r\ntwo"), 30});
  box.show();
  EXPECT_EQ(box.windowTitle(), "Online device status");
  EXPECT_EQ(box.txtOTHER->toPlainText(), "one\ntwo");
  EXPECT_EQ(box.cmdOK->text(), "OK (30)");
  EXPECT_TRUE(box.Timer1->isActive());
  for (int i = 0; i < 10; ++i) box.Timer1_Timer();
  EXPECT_EQ(box.cmdOK->text(), "OK (20)");
  // A text box of this kind receives its mouse events in the viewport, so the click is sent there.
  // It puts the count back from 20 to 30.
  QTest::mouseClick(box.txtOTHER->viewport(), Qt::LeftButton);
  EXPECT_EQ(box.count_down().count(), 30);
  // Thirty ticks bring the count from 30 to 0 with the box still open; it takes one more tick, the
  // 31st, to close it.
  for (int i = 0; i < 30; ++i) box.Timer1_Timer();
  EXPECT_EQ(box.cmdOK->text(), "OK (0)");
  EXPECT_TRUE(box.isVisible());
  box.Timer1_Timer();
  EXPECT_FALSE(box.isVisible());
}

// The loaded-overlay box with the load summary of two machines, one whose
// load carries Pellam's note that the playback may not have started: the
// note follows its machine's line and wraps in the box.
TEST_F(DialogTest, TheLoadSummaryWithAMachinesNoteShowsInTheInformationBox) {
  const QString note = "playback not started, no reply to the start request 2017-03-05 07:04:09";
  owner().change(workspace::Aspect::kMachines, [](workspace::Workspace& w) {
    for (const char* name : {"Studio 1", "Studio 2"}) {
      workspace::KXmach m;
      m.Machine = QString::fromLatin1(name);
      w.machines.KXmachs.append(m);
    }
    // Bound machines are held as positions in the machine list, counted from 1: here 1 is "Studio
    // 1" and 2 is "Studio 2".
    w.machines.BoundMachines.append(1);
    w.machines.BoundMachines.append(2);
  });
  owner().change(workspace::Aspect::kResults, [&](workspace::Workspace& w) {
    // The four result lists run side by side, and the same index in them describes one load. Every
    // pass therefore appends to all four, even where there is no error or note to tell; the note
    // goes to machine 1 alone.
    for (int m = 1; m <= 2; ++m) {
      w.results.ResultMachines.append(m);
      w.results.ResultTimes.append(QDateTime(QDate(2017, 3, 5), QTime(7, 4, 9)));
      w.results.ResultErrors.append(QString());
      w.results.ResultNotes.append(m == 1 ? note : QString());
    }
  });
  frmINFO_SMALL box(nullptr,
                    {workspace::MSG(workspace::msg::kLoadedDeviceStatus), load_summary(owner().state()).text, 30});
  box.show();
  // Runs the event loop for a moment so that the box is laid out before its scroll bar is looked
  // at.
  QTest::qWait(50);
  const QStringList lines = box.txtOTHER->toPlainText().split('\n');
  // value() returns an empty string past the end of the list, so a summary with too few lines
  // fails the comparison instead of reading out of range.
  EXPECT_EQ(lines.value(0), "Studio 1 - Loaded OK - 2017-03-05 07:04:09");
  EXPECT_EQ(lines.value(1), note);
  EXPECT_EQ(lines.value(2), "Studio 2 - Loaded OK - 2017-03-05 07:04:09");
  // The box wraps a long note: nothing is cut at the right.
  EXPECT_FALSE(box.txtOTHER->horizontalScrollBar()->isVisible());
  EXPECT_FALSE(testsupport::save_window_shot(&box, "zeb-setup-load-summary-note").isEmpty());
}

// A count of 0 turns the count down off: the caption carries no number, the timer does not run,
// and the box stays until OK is pressed.
TEST_F(DialogTest, InformationBoxWithoutCountDownWaitsForOk) {
  frmINFO_SMALL box(nullptr, {QStringLiteral("Title"), QStringLiteral("text"), 0});
  box.show();
  EXPECT_EQ(box.cmdOK->text(), "OK");
  EXPECT_FALSE(box.Timer1->isActive());
  box.cmdOK->click();
  EXPECT_FALSE(box.isVisible());
}

TEST_F(DialogTest, AboutBoxShowsItsLinesAndOkHasTheAccessKeyOne) {
  frmABOUT box(nullptr, stateOwner->state().language,
               {QStringLiteral("Top line"), QStringLiteral("Second line"), QStringLiteral("Paths:\r\nApp: x\r\n"), 30});
  box.show();
  EXPECT_EQ(box.labTOP->text(), "Top line");
  EXPECT_EQ(box.labMID->text(), "Second line");
  EXPECT_EQ(box.txtOTHER->toPlainText(), "Paths:\nApp: x\n");
  EXPECT_EQ(box.cmdOK->text(), "&1. OK (30)");
  // Setting a button's text also replaces its shortcut with the one in the new text. The caption
  // written by a tick must therefore contain "&1" again, or Alt+1 would stop working after the
  // first count; the shortcut is checked after a tick for that reason.
  box.Timer1_Timer();
  EXPECT_EQ(box.cmdOK->text(), "&1. OK (29)");
  EXPECT_EQ(box.cmdOK->shortcut(), QKeySequence(Qt::ALT | Qt::Key_1));  // "&1": Alt+1 presses OK
  box.cmdOK->click();
  EXPECT_FALSE(box.isVisible());
  EXPECT_TRUE(box.closed());
}

// Each call blocks until its dialog closes, so the handler that operates the dialog has to be
// registered before the call. A failed ASSERT inside a handler ends that handler, not the test.
TEST_F(DialogTest, DialogCallsHandTheirResultsBack) {
  testsupport::on_next_modal([](QWidget* modal) {
    auto* box = dynamic_cast<frmINPUTBOX*>(modal);
    ASSERT_NE(box, nullptr);
    box->txtINPUT->setText(QStringLiteral(" Evening news "));
    box->cmdOK->click();
  });
  // " Evening news " has 14 characters. The first 10 are " Evening n", and trimming the leading
  // space leaves the 9 of "Evening n". Trimming first would have kept "Evening ne".
  EXPECT_EQ(show_input_box(nullptr, stateOwner->state(), {"Title", "Name:", "old", 10}),
            QString("Evening n"));  // cut to 10, then trimmed
  testsupport::on_next_modal([](QWidget* modal) {
    auto* box = dynamic_cast<frmINPUTBOX*>(modal);
    ASSERT_NE(box, nullptr);
    box->cmdCANCEL->click();
  });
  EXPECT_FALSE(show_input_box(nullptr, stateOwner->state(), {"Title", "Name:", "old", 10}).has_value());

  // The picker must open on this date, a leap day, and not on the other date passed to the call.
  // Both handlers then select 1 March, so the difference between the two results comes from the
  // button alone.
  QDate date(2016, 2, 29);
  testsupport::on_next_modal([](QWidget* modal) {
    auto* picker = dynamic_cast<frmCALENDAR*>(modal);
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->Calendar1->selectedDate(), QDate(2016, 2, 29));
    picker->Calendar1->setSelectedDate(QDate(2016, 3, 1));
    picker->cmdCANCEL->click();
  });
  EXPECT_FALSE(pick_date(nullptr, stateOwner->state().language, date, QDate(2016, 1, 5)).has_value());
  testsupport::on_next_modal([](QWidget* modal) {
    auto* picker = dynamic_cast<frmCALENDAR*>(modal);
    ASSERT_NE(picker, nullptr);
    picker->Calendar1->setSelectedDate(QDate(2016, 3, 1));
    picker->cmdOK->click();
  });
  EXPECT_EQ(pick_date(nullptr, stateOwner->state().language, date, QDate(2016, 1, 5)), QDate(2016, 3, 1));

  testsupport::on_next_modal([](QWidget* modal) {
    auto* box = dynamic_cast<frmINFO_SMALL*>(modal);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->cmdOK->text(), "OK (50)");
    box->cmdOK->click();
  });
  show_info_small(nullptr, {"Event log", "details", 50});
}

// Prepares an open overlay folder, "News", and three machines at positions 1 to 3, none of them
// bound. The dialog lists a machine as its name and comment, for instance "alpha - out alpha".
class BindDialogTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    // The settings come first because the overlay's path is built from their labels folder.
    workspace::restore_settings_ini(workspace::owner());
    overlay = owner().state().settings.LabelsFolder + "News/";
    // The folder has to exist on disk, or bind.ini could not be created in it.
    QDir().mkpath(overlay);
    owner().change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.OverlayFolder = overlay; });
    for (const char* name : {"alpha", "beta", "gamma"}) {
      workspace::KXmach m;
      m.Machine = QString::fromLatin1(name);
      m.Comment = QStringLiteral("out ") + name;
      m.TypeKey = QStringLiteral("kx");
      m.IPSettings = QStringLiteral("127.0.0.1:5000 TCP 0");
      owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.KXmachs.append(m); });
    }
  }
  // Expects exactly one entry with the whole text. It sets the current item from code, so callers
  // run the list's click handler themselves afterwards. When the ASSERT fails it leaves this
  // helper and the caller carries on.
  static void select(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> items = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(items.size(), 1) << qPrintable(text);
    list->setCurrentItem(items.first());
  }
  QString bind_file() { return QString::fromUtf8(read(overlay + "bind.ini")); }
  QString overlay;
  mainwindow::MainWindowOwner mainState;  // the main window's own state, fresh for each test
};

// In the first row gamma is bound before alpha, yet the file gives alpha, gamma: the order is that
// of the machine list, not of the moves. The second row unbinds a machine and binds it back; the
// last one unbinds the sole machine and leaves an empty binding.
TEST_F(BindDialogTest, BindWritesTheBindingFileForATableOfMoves) {
  struct Move {
    bool bind;
    const char* entry;
  };
  // One row: the positions bound at the start, the moves made in the dialog, whether OK or Cancel
  // ends it, and the machine names expected when the file is read back.
  struct Case {
    std::vector<int> before;
    std::vector<Move> moves;
    bool ok;
    QStringList written;
  } cases[] = {
      {{}, {{true, "gamma - out gamma"}, {true, "alpha - out alpha"}}, true, {"alpha", "gamma"}},
      {{1}, {{false, "alpha - out alpha"}, {true, "alpha - out alpha"}}, true, {"alpha"}},
      {{1, 3}, {{false, "gamma - out gamma"}, {true, "beta - out beta"}}, false, {"alpha", "gamma"}},
      {{2}, {{false, "beta - out beta"}}, true, {}},
  };
  for (const Case& c : cases) {
    // Sets the starting binding in memory alone; bind.ini still holds what the previous row left.
    owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) {
      w.machines.BoundMachines.clear();
      for (int m : c.before) w.machines.BoundMachines.append(m);
    });
    testsupport::on_next_modal([&](QWidget* modal) {
      auto* dialog = dynamic_cast<frmBIND_OVERLAY*>(modal);
      ASSERT_NE(dialog, nullptr);
      for (const Move& m : c.moves) {
        // An entry changes lists when it is moved, so it is looked up in the list it leaves:
        // unbound machines in lstMACHINES, bound ones in lstBOUND.
        QListWidget* from = m.bind ? dialog->lstMACHINES : dialog->lstBOUND;
        select(from, QString::fromLatin1(m.entry));
        // The click handler enables the button that belongs to the list. Without it the button
        // would stay disabled, and click() does nothing on a disabled button.
        if (m.bind)
          dialog->lstMACHINES_Click();
        else
          dialog->lstBOUND_Click();
        (m.bind ? dialog->cmdBIND : dialog->cmdUNBIND)->click();
      }
      (c.ok ? dialog->cmdOK : dialog->cmdCANCEL)->click();
    });
    // The third row shows that a cancelled call writes the file too. The second row left alpha
    // alone in it, but after Cancel alpha and gamma are read back, which is the binding in memory
    // from before the dialog; the moves themselves are dropped.
    EXPECT_EQ(bind_current_overlay(nullptr, *stateOwner, mainState), c.ok);
    // Reads the binding back from disk, so the names compared below come from the file and not
    // from what the dialog left in memory.
    workspace::restore_bind_ini(workspace::owner());
    QStringList restored;
    for (int m : owner().state().machines.BoundMachines) restored << owner().state().machines.KXmachs[m].Machine;
    EXPECT_EQ(restored, c.written) << qPrintable(bind_file());
    EXPECT_TRUE(mainState.state().BindingsChanged);
  }
}

// A binding file that cannot be written (a folder stands under its name)
// is said, with its path; the binding counts as changed all the same.
TEST_F(BindDialogTest, ABindingFileThatCannotBeWrittenIsSaid) {
  ASSERT_TRUE(QDir().mkpath(overlay + "bind.ini"));
  testsupport::on_next_modal([&](QWidget* modal) {
    auto* dialog = dynamic_cast<frmBIND_OVERLAY*>(modal);
    ASSERT_NE(dialog, nullptr);
    select(dialog->lstMACHINES, "beta - out beta");
    dialog->lstMACHINES_Click();
    dialog->cmdBIND->click();
    dialog->cmdOK->click();
  });
  // The result tells that OK was pressed, not that the file was written; the failure reaches the
  // operator through the message checked below.
  EXPECT_TRUE(bind_current_overlay(nullptr, *stateOwner, mainState));
  const QStringList told = testsupport::fake_services().informed_texts();
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].startsWith(workspace::MSG(workspace::msg::kDiskFileReadWrite))) << qPrintable(told[0]);
  EXPECT_TRUE(told[0].contains("bind.ini")) << qPrintable(told[0]);
  EXPECT_TRUE(mainState.state().BindingsChanged);
}

// With beta bound, alpha and gamma are left to choose from. The dialog is used directly here,
// without the call that stores its result.
TEST_F(BindDialogTest, SelectionSwitchesButtonsAndShowsTheMachine) {
  owner().change(workspace::Aspect::kMachines, [&](workspace::Workspace& w) { w.machines.BoundMachines.append(2); });
  frmBIND_OVERLAY dialog(nullptr, owner().state());
  dialog.show();
  EXPECT_EQ(dialog.lstMACHINES->count(), 2);
  EXPECT_EQ(dialog.lstBOUND->count(), 1);
  EXPECT_FALSE(dialog.cmdBIND->isEnabled());
  EXPECT_FALSE(dialog.cmdUNBIND->isEnabled());
  select(dialog.lstMACHINES, "gamma - out gamma");
  dialog.lstMACHINES_Click();
  EXPECT_TRUE(dialog.cmdBIND->isEnabled());
  EXPECT_FALSE(dialog.cmdUNBIND->isEnabled());
  EXPECT_TRUE(dialog.txtMACHINE->text().startsWith("KX "));
  select(dialog.lstBOUND, "beta - out beta");
  dialog.lstBOUND_Click();
  EXPECT_FALSE(dialog.cmdBIND->isEnabled());
  EXPECT_TRUE(dialog.cmdUNBIND->isEnabled());
  // Choosing in one list clears the choice in the other, so Bind and Unbind are not enabled
  // together.
  EXPECT_TRUE(dialog.lstMACHINES->selectedItems().isEmpty());
  // The close box counts as Cancel.
  dialog.cmdUNBIND->click();
  EXPECT_EQ(dialog.lstBOUND->count(), 0);
  dialog.close();
  // Unbinding emptied the dialog's own list, but the workspace still has position 2, beta.
  EXPECT_EQ(owner().state().machines.BoundMachines.count(), 1);
  EXPECT_EQ(owner().state().machines.BoundMachines[1], 2);
}

// Return presses the default button, so the same pair of buttons answers OK or Cancel depending on
// which is the default. Escape gives Cancel where there is one, No for a plain Yes/No box, and OK
// where that is the sole button.
TEST_F(DialogTest, MessageBoxesAnswerWithTheButtonPressed) {
  QtMessageBoxes boxes;
  struct Case {
    workspace::Buttons buttons;
    int key;
    workspace::Answer answer;
  } cases[] = {
      {workspace::Buttons::kOkCancel, Qt::Key_Return, workspace::Answer::kOk},
      {workspace::Buttons::kOkCancelDefaultCancel, Qt::Key_Return, workspace::Answer::kCancel},
      {workspace::Buttons::kYesNo, Qt::Key_Escape, workspace::Answer::kNo},
      {workspace::Buttons::kYesNoCancel, Qt::Key_Escape, workspace::Answer::kCancel},
      {workspace::Buttons::kOk, Qt::Key_Escape, workspace::Answer::kOk},
  };
  for (const Case& c : cases) {
    // Copied by the handler while the box is open and compared after ask() has returned.
    QString shown_text;
    testsupport::on_next_modal([&](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      ASSERT_NE(box, nullptr);
      shown_text = box->text();
      QTest::keyClick(box, static_cast<Qt::Key>(c.key));
    });
    const workspace::Answer a = boxes.ask(QStringLiteral("line 1\r\nline 2"), QStringLiteral("Title"), c.buttons,
                                          workspace::BoxIcon::kQuestion);
    EXPECT_EQ(a, c.answer) << static_cast<int>(c.buttons);
    // The CR LF line end of the message reaches the box as a plain LF.
    EXPECT_EQ(shown_text, "line 1\nline 2");
  }
}

}  // namespace
