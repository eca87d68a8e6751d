// The editor's windows on the offscreen platform: opened from the template
// wizard's services in the template's mode, the closing question, and the
// management dialog's Cancel.

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "setup/program/install_programme_editor.h"
#include "setup/programmes/widgets/frm_manage_programs.h"
#include "setup/programmes/widgets/frm_programme.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "tests/setup/programmes/programme_fixture.h"
#include "tests/support/caption_fit.h"
#include "tests/support/current_owner.h"
#include "tests/support/window_support.h"

namespace {

using workspace::owner;

using ProgrammeWindows = programme_test::ProgrammeTest;

TEST_F(ProgrammeWindows, TheWizardOpensTheEditorOnItsFolderInTheTemplatesMode) {
  programme_file({"Program=Main", "File=logo.times", "Delay=1000"});
  QWidget main;
  pipeline::PipelineOwner pipelineState;
  templates::WindowWizardServices services(&main, *stateOwner, pipelineState,
                                           program::template_programme_editor(*stateOwner, editorState));
  bool shown = false;
  testsupport::on_next_modal([&](QWidget* modal) {
    ASSERT_NE(modal, nullptr);
    auto* w = static_cast<programmes::frmPROGRAMME*>(modal);
    ASSERT_EQ(modal->objectName(), "frmPROGRAMME");
    EXPECT_TRUE(w->cmdRESTOREPROG->isHidden());
    EXPECT_FALSE(testsupport::control<QComboBox>(modal, "listRESOLUTION")->isEnabled());
    EXPECT_EQ(w->lstPROGR->count(), 1);
    // An unsaved change: Cancel asks, Cancel in the question keeps it open.
    w->editor().input().delayText = "3";
    w->editor().txtDELAY_Validate();
    w->refresh();
    EXPECT_FALSE(w->imgUPDATE_PROG->isHidden());
    answers = {workspace::Answer::kCancel};
    w->cmdEXIT->click();
    EXPECT_TRUE(modal->isVisible());
    w->cmdSAVEPROGR_EXIT->click();
    shown = true;
  });
  services.edit_programme(folder);
  EXPECT_TRUE(shown);
  EXPECT_EQ(editorState.state().ProgrammeEditorMode, programmes::ProgrammeEditorModeCode::kTemplateProgramme);
  EXPECT_EQ(asked, QStringList({workspace::MSG(messages(), workspace::msg::kProgrammeNotSavedYet)}));
  EXPECT_EQ(workspace::read_programme_ini(folder).Programmes[1].Entries[1].Delay, 3000);
}

// Every caption shows whole at the program's font, in each state of the
// entry's panel: an animated image played once, the same repeated and
// moving, a still image; and the management dialog's buttons.
TEST_F(ProgrammeWindows, EveryCaptionShowsWholeInEachStateOfTheEditor) {
  QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
  // The last entry's frames are gone: it reads "<not found>" and its file.
  programme_file({"Program=Main", "ProgramRepeat=3", "File=logo.times", "MoveFromPrevious=1", "File=card.times",
                  "File=logo.times", "Repeat=4", "NoAnimation=1", "File=lower third.times"});
  workspace::restore_programme_ini(*stateOwner, folder);
  programmes::frmPROGRAMME w(nullptr, *stateOwner, editorState);
  w.show();
  ASSERT_EQ(w.lstPROGR->count(), 4);
  EXPECT_EQ(w.lstPROGR->item(3)->text(), "<not found>lower third.times");
  struct Case {
    const char* what;
    int entry;
    const char* shownLabel;  // the label only this state shows
  };
  const Case cases[] = {
      {"animated, moving, played once", 0, "labNOREPT_OFF"},
      {"still", 1, "labNOREPT_STATIC"},
      {"animated, repeated", 2, "labREPETITION"},
  };
  for (const Case& c : cases) {
    w.lstPROGR->setCurrentRow(c.entry);
    QApplication::processEvents();
    ASSERT_TRUE(testsupport::control<QLabel>(&w, c.shownLabel)->isVisibleTo(&w)) << c.what;
    EXPECT_EQ(testsupport::clipped_captions(&w, {"labPREVIEWIMAGE"}).join(" | ").toStdString(), "") << c.what;
  }
  EXPECT_FALSE(testsupport::save_window_shot(&w, QStringLiteral("programme-editor-entry-not-found")).isEmpty());
  // Each screen of the list chosen (the image's drawing on the screen is
  // scaled with it).
  auto* screens = testsupport::control<QComboBox>(&w, "listRESOLUTION");
  for (int i = 0; i < screens->count(); ++i) {
    screens->setCurrentIndex(i);
    EXPECT_EQ(testsupport::clipped_captions(&w, {"labPREVIEWIMAGE"}).join(" | ").toStdString(), "")
        << qPrintable(screens->currentText());
  }

  programmes::frmMANAGE_PROGRAMS dialog(nullptr, *stateOwner);
  dialog.show();
  EXPECT_EQ(testsupport::clipped_captions(&dialog).join(" | ").toStdString(), "");
}

// A box stores what the operator typed, and only that: Enter in a box left
// as it was keeps the stored milliseconds; an arrow starts from the typed
// text. The preview's texts go with its picture, and a click on a button's
// picture is the button's.
TEST_F(ProgrammeWindows, BoxesStoreWhatWasTypedAndThePreviewTextsGoWithThePicture) {
  programme_file({"Program=Main", "File=logo.times", "Delay=1234", "Transparency=20", "File=<blank>", "Delay=500"});
  workspace::restore_programme_ini(*stateOwner, folder);
  programmes::frmPROGRAMME w(nullptr, *stateOwner, editorState);
  w.show();
  ASSERT_EQ(w.lstPROGR->currentRow(), 0);
  EXPECT_EQ(w.txtDELAY->text(), "1.23");
  QTest::keyClick(w.txtDELAY, Qt::Key_Return);
  EXPECT_EQ(programme(1).Entries[1].Delay, 1234);
  EXPECT_TRUE(w.imgUPDATE_PROG->isHidden());

  w.txtTRANSP->selectAll();
  QTest::keyClicks(w.txtTRANSP, "50");
  auto* up = testsupport::control<QPushButton>(&w, "cmdTRANSP_UP");
  QTest::mousePress(up, Qt::LeftButton);
  QTest::mouseRelease(up, Qt::LeftButton);
  EXPECT_EQ(programme(1).Entries[1].Transparency, 51);
  EXPECT_EQ(w.txtTRANSP->text(), "51");
  EXPECT_FALSE(w.imgUPDATE_PROG->isHidden());

  EXPECT_EQ(w.labIMGINFO->text(), "animation = 2.4 s\r\n60 frames");
  w.lstPROGR->setCurrentRow(1);  // the blank: no picture, no texts of one
  EXPECT_TRUE(w.pictPREVIEW->pixmap(Qt::ReturnByValue).isNull());
  EXPECT_EQ(w.labPARAM->text(), "");
  EXPECT_EQ(w.labIMGINFO->text(), "");

  auto* icon = testsupport::control<QLabel>(&w, "imgNOSAVE_EXIT");
  EXPECT_EQ(icon->toolTip(), "Omit changes.");
  EXPECT_EQ(testsupport::control<QLabel>(&w, "imgSAVE_EXIT")->toolTip(),
            "Click to accept changes and exit the editor.");
  answers = {workspace::Answer::kCancel};
  QTest::mouseClick(icon, Qt::LeftButton);
  EXPECT_EQ(asked, QStringList({workspace::MSG(messages(), workspace::msg::kProgrammeNotSavedYet)}));
  EXPECT_TRUE(w.isVisible());

  // A frame set chosen by the keys is previewed, and appended.
  QTest::keyClick(w.lstFILES, Qt::Key_Up);  // from logo to card
  ASSERT_EQ(w.lstFILES->currentRow(), 0);
  EXPECT_EQ(w.labPARAM->text(), "300 x 150");
  w.cmdADDIMAGE->click();
  EXPECT_EQ(programme(1).Entries[3].File, "card.times");

  // A full box refuses another character; with its text selected, typing
  // replaces it.
  w.lstPROGR->setCurrentRow(0);
  for (const auto& [box, most] :
       std::vector<std::pair<QLineEdit*, int>>{{w.txtDELAY, 8}, {w.txtTRANSP, 3}, {w.txtLEFT, 5}, {w.txtTOP, 5}}) {
    box->clear();
    QTest::keyClicks(box, "1234567890");
    EXPECT_EQ(box->text(), QString("1234567890").left(most)) << qPrintable(box->objectName());
    box->selectAll();
    QTest::keyClicks(box, "7");
    EXPECT_EQ(box->text(), "7") << qPrintable(box->objectName());
  }
}

TEST_F(ProgrammeWindows, CancelInTheManagementDialogGivesTheTableBack) {
  programme_file({"Program=Main", "File=logo.times", "Program=Second", "File=card.times"});
  workspace::restore_programme_ini(*stateOwner, folder);
  programmes::frmMANAGE_PROGRAMS dialog(nullptr, *stateOwner);
  ASSERT_EQ(dialog.lstPROGRAMS->count(), 2);
  dialog.lstPROGRAMS->setCurrentRow(1);
  dialog.cmdDELETE->click();
  EXPECT_EQ(dialog.lstPROGRAMS->count(), 1);
  dialog.cmdCANCEL->click();
  EXPECT_EQ(owner().state().programmes.Programmes.count(), 2);
  EXPECT_EQ(programme(2).Program, "Second");
}

}  // namespace
