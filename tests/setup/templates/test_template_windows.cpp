/*
 * Tests the wizard's Qt windows: the frame shown for each step, the steady window size, the way
 * mouse presses reach the tree, and the layout and result of the details dialog. Most tests build
 * a window directly on the fixture's state and services and work its widgets. Windows opened
 * through a blocking call are driven by a step queued beforehand, which has to close them so that
 * the call returns. The last test saves a picture of each step.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <iterator>

#include "setup/templates/widgets/frm_templ_info.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "setup/templates/widgets/open_template_wizard.h"
#include "setup/templates/widgets/wizard_widget_services.h"
#include "setup/workspace/startup_settings.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/image_fixture.h"

namespace {

using namespace templates;
using templates_test::crlf;
using templates_test::WizardTest;

// Runs `step` once the next modal window is up.
void when_modal(const std::function<void(QWidget*)>& step) {
  // The timer fires once an event loop runs, which here is the loop of the modal window opened
  // next, so this must be called before the blocking call. The step is captured by copy because
  // the caller's temporary is gone by then. Without a modal window the step is silently skipped,
  // so a test should check something the step changes.
  QTimer::singleShot(0, [step] {
    QWidget* w = QApplication::activeModalWidget();
    if (w != nullptr) step(w);
  });
}

class WindowTest : public WizardTest {
 protected:
  // Writes a list with a single resolution and then loads it into the state. The order matters,
  // and the one entry is why the resolution list below is expected to have one row.
  void SetUp() override {
    WizardTest::SetUp();
    ASSERT_TRUE(write(programFolder() + "tv_resolutions.ini",
                      crlf({"resolution = 1920x1080 Full HD *", "pixels = 1920 1080", "framerate = 60", "fps = 60"})));
    workspace::restore_tv_resolutions_ini(*stateOwner);
  }
  static QWidget* current(frmTEMPL_WIZARD& w) { return w.shown_frame(); }
};

TEST_F(WindowTest, EveryStepHasItsFrameAndManagementStartsOnTheTree) {
  make_template("Sport");
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  // The steps' numbers and their frames.
  const struct {
    // Spells out the number and object name of each step apart from the code under test. The
    // numbers have gaps, from 1 to 6 and from 12 to 20, so a step's number cannot serve as an
    // index.
    int number;
    const char* name;
  } frames[] = {{1, "frameTEMPL_LIST"}, {6, "frameEDIT0"},   {7, "frameEDIT1"},  {8, "frameEDIT2"},
                {9, "frameEDIT3"},      {10, "frameEDIT4"},  {11, "frameEDIT5"}, {12, "frameEDIT6"},
                {20, "frameEDIT10"},    {21, "frameEDIT11"}, {22, "frameEDIT12"}};
  // Checked with ASSERT because the loop uses one index for both tables and would run past the end
  // of the shorter one.
  ASSERT_EQ(std::size(kWizardSteps), std::size(frames));
  for (size_t i = 0; i < std::size(frames); ++i) {
    EXPECT_EQ(static_cast<int>(kWizardSteps[i]), frames[i].number);
    QGroupBox* frame = w.step_frame(kWizardSteps[i]);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->objectName(), frames[i].name);
  }
  // A step without a frame gives a null pointer, so callers must be ready for it.
  EXPECT_EQ(w.step_frame(WizardStep::kNone), nullptr);
  EXPECT_EQ(w.step_frame(WizardStep::kTemplates)->title(), "Welcome to Template Wizard");
  EXPECT_EQ(current(w), w.step_frame(WizardStep::kTemplates));
  EXPECT_EQ(w.windowTitle(), "Template Wizard");
  ASSERT_EQ(w.TreeView1->topLevelItemCount(), 1);
  EXPECT_EQ(w.TreeView1->topLevelItem(0)->text(0), "All Templates");
  ASSERT_EQ(w.TreeView1->topLevelItem(0)->childCount(), 1);
  EXPECT_EQ(w.TreeView1->topLevelItem(0)->child(0)->text(0), "Sport");
  EXPECT_EQ(w.txtLISTINFO->text(), workspace::MSG(messages(), workspace::msg::kTemplatesTreeHint));
  // At the start the root is selected, where a template can be made but nothing deleted.
  EXPECT_TRUE(w.mnuMKTEMPL->isEnabled());
  EXPECT_FALSE(w.mnuDEL->isEnabled());
  // A menu command from the window: "Create template here" opens step 6.
  typed.push_back("Fresh");
  w.mnuMKTEMPL->trigger();
  EXPECT_EQ(current(w), w.step_frame(WizardStep::kResolution));
  // The name is shown on the first editing step and already on the last one too, though that step
  // has not been opened.
  EXPECT_EQ(w.findChild<QLineEdit*>("txtEDITING0")->text(), "Fresh");
  EXPECT_EQ(w.findChild<QLineEdit*>("txtEDITING12")->text(), "Fresh");
  EXPECT_EQ(w.listRESOLUTION->count(), 1);
  EXPECT_EQ(w.listRESOLUTION->currentRow(), 0);
  w.cmdNEXT_EDIT0->click();
  EXPECT_EQ(current(w), w.step_frame(WizardStep::kGraphics));
  // Back from the second editing step leads to the first, and from there to the tree, so it takes
  // two clicks to return.
  w.cmdBACK_EDIT1->click();
  w.cmdBACK_EDIT0->click();
  EXPECT_EQ(current(w), w.step_frame(WizardStep::kTemplates));
}

// Every step takes the same room: the window's size comes from its largest
// step, the hidden ones included, whichever is shown.
TEST_F(WindowTest, EveryStepKeepsTheWizardsSize) {
  make_template("Sport");
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  // The window is shown and its events handled before measuring, as the layout has no final sizes
  // until then.
  w.show();
  QApplication::processEvents();
  const QSize hint = w.sizeHint();
  const QSize size = w.size();
  // The frame's place inside the window is compared as well, since a step could shift or shrink
  // while the outer size stays the same.
  const QRect place = w.step_frame(WizardStep::kTemplates)->geometry();
  for (const WizardStep step : kWizardSteps) {
    const int number = static_cast<int>(step);
    // Switches the frame on the window directly, so the steps can be walked in any order without a
    // template being edited.
    w.show_step(step);
    QApplication::processEvents();
    ASSERT_EQ(current(w), w.step_frame(step));
    EXPECT_TRUE(w.step_frame(step)->isVisible()) << number;
    EXPECT_EQ(w.sizeHint(), hint) << number;
    EXPECT_EQ(w.size(), size) << number;
    EXPECT_EQ(w.step_frame(step)->geometry(), place) << number;
  }
}

TEST_F(WindowTest, TheWizardOpensThroughOneCallWithTheUserActive) {
  // Starts with a value other than the expected one, so the test fails if the queued step did not
  // run.
  workspace::AppStateCode stateWhileOpen = workspace::AppStateCode::kReady;
  // Runs while open_template_wizard() below is waiting. It notes the state, then cancels, which
  // closes the window and lets the call return.
  when_modal([&](QWidget* window) {
    stateWhileOpen = workspace::owner().state().control.AppState;
    auto* wizardWindow = static_cast<frmTEMPL_WIZARD*>(window);
    EXPECT_EQ(wizardWindow->wizard().step(), WizardStep::kResolution);
    wizardWindow->cmdCANCEL->click();
  });
  templates::TemplateWizardRequest request;
  // In this mode the wizard skips the tree and opens on the resolution step. After a cancel the
  // returned path is empty, and no folder for the new template remains under Automatic Templates.
  request.WizardMode = templates::kWizardNewForOverlay;
  request.TemplatePath = "Evening News";
  const templates::TemplateWizardRequest out =
      open_template_wizard(request, nullptr, *stateOwner, wizardState, services);
  EXPECT_EQ(stateWhileOpen, workspace::AppStateCode::kUserActive);
  EXPECT_EQ(workspace::owner().state().control.AppState, workspace::AppStateCode::kReady);
  EXPECT_TRUE(out.TemplatePath.isEmpty());
  EXPECT_FALSE(QDir(templatesFolder + "Automatic Templates/Evening News").exists());

  // A name that can name no template ends the wizard before it shows.
  request.TemplatePath = "..";
  EXPECT_TRUE(open_template_wizard(request, nullptr, *stateOwner, wizardState, services).TemplatePath.isEmpty());
  EXPECT_TRUE(QDir(templatesFolder).exists());
}

// A right-click selects the node under the pointer, as a left click does,
// before its menu opens: the menu acts on the node pointed at, not on the
// one clicked before.
TEST_F(WindowTest, ARightClickSelectsTheNodeItsMenuActsOn) {
  make_template("News");
  make_template("Sport");
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  w.show();
  QApplication::processEvents();
  QTreeWidgetItem* root = w.TreeView1->topLevelItem(0);
  ASSERT_EQ(root->childCount(), 2);
  // Child items have no visible rectangle while the root is collapsed, and the presses are aimed
  // at the centre of that rectangle.
  w.TreeView1->expandItem(root);
  QApplication::processEvents();
  const auto press = [&](QTreeWidgetItem* item, Qt::MouseButton button) {
    // The events go to the viewport, because visualItemRect() is given in its coordinates.
    QTest::mousePress(w.TreeView1->viewport(), button, Qt::NoModifier, w.TreeView1->visualItemRect(item).center());
  };
  // Sport is selected with a full left click first, so that the right press on News has a
  // different selection to replace.
  press(root->child(1), Qt::LeftButton);
  QTest::mouseRelease(w.TreeView1->viewport(), Qt::LeftButton, Qt::NoModifier,
                      w.TreeView1->visualItemRect(root->child(1)).center());
  EXPECT_TRUE(w.wizard().tree_step().selected_node().endsWith("Sport/"));
  press(root->child(0), Qt::RightButton);  // the release would open the menu
  EXPECT_TRUE(w.wizard().tree_step().selected_node().endsWith("News/"));
  EXPECT_EQ(workspace::owner().state().overlay.TemplateName, "News");
  EXPECT_EQ(w.TreeView1->currentItem(), root->child(0));
}

TEST_F(WindowTest, EscapeActsAsCloseWizard) {
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  // A QDialog answers the Escape key by calling reject(), so calling it stands for the key press.
  // The wizard behind the window must end too, not just the window.
  w.reject();
  EXPECT_TRUE(w.wizard().closed());
}

TEST_F(WindowTest, TheInformationDialogShowsTheTemplateAndReturnsItsChoice) {
  // The readme starts with a UTF-8 byte order mark, which must not show up in the text, and holds
  // two-byte characters. The literal is split before the last "e" because that letter would
  // otherwise be read as a further digit of the hex escape.
  make_template("Wide", {{"sample.gif", testsupport::png_of_size(800, 100)},
                         {"readme.txt",
                          "\xEF\xBB\xBF"
                          "Gr\xC3\xBC\xC3\x9F"
                          "e"}});
  workspace::set_current_template(*stateOwner, "Wide");
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.OverlayFolder = templatesFolder + "Wide/"; });
  // With no fields in the state the properties text has one line; the second dialog below gets one
  // field and so a second line with the count.
  workspace::owner().change(workspace::Aspect::kFields,
                            [&](workspace::Workspace& w) { w.fields.OverlayFields.clear(); });
  workspace::owner().change(workspace::Aspect::kStartup,
                            [](workspace::Workspace& w) { workspace::set_screen_format(w.startup, 1280, 720, 50); });
  {
    // The result is already OK before a button is used, and the Edit button changes it.
    frmTEMPL_INFO dialog(nullptr, *stateOwner);
    EXPECT_EQ(dialog.windowTitle(), "Template details");
    EXPECT_EQ(dialog.result(), templates::kTemplateInfoOk);
    EXPECT_EQ(dialog.txtTEMPLPROPERTIES->text(), "Optimal for screen: 1280 x 720 /50");
    EXPECT_EQ(dialog.txtTEMPLDESCR->toPlainText(), QString::fromUtf8("Grüße"));
    // The picture is fitted into 400 x 225 with its proportions kept: 800 x 100 is halved to 400 x
    // 50, and the top is (225 - 50) / 2 = 87.5, rounded to 88.
    EXPECT_EQ(dialog.pictPREVIEWT->geometry(), QRect(0, 88, 400, 50));  // full width, centred
    dialog.cmdEDIT->click();
    EXPECT_EQ(dialog.result(), templates::kTemplateInfoEdit);
  }
  make_template("Tall", {{"sample.gif", testsupport::png_of_size(100, 450)}});
  workspace::set_current_template(*stateOwner, "Tall");
  workspace::owner().change(workspace::Aspect::kFields,
                            [&](workspace::Workspace& w) { w.fields.OverlayFields.append(workspace::OverlayField()); });
  frmTEMPL_INFO dialog(nullptr, *stateOwner);
  // Here the height is the limit: 100 x 450 becomes 50 x 225, with the left edge at (400 - 50) / 2
  // = 175.
  EXPECT_EQ(dialog.pictPREVIEWT->geometry(), QRect(175, 0, 50, 225));  // full height, centred
  EXPECT_EQ(dialog.txtTEMPLPROPERTIES->text(),
            "Optimal for screen: 1280 x 720 /50\r\nHas 1 user-editable texts and/or settings");
  EXPECT_TRUE(dialog.txtTEMPLDESCR->toPlainText().isEmpty());
  // Queued before the call, which blocks until the OK button is clicked.
  when_modal([](QWidget* w) { static_cast<frmTEMPL_INFO*>(w)->cmdOK->click(); });
  EXPECT_EQ(open_template_info(nullptr, *stateOwner), templates::kTemplateInfoOk);
}

TEST(DialogFilter, TheCommonFilterFormBecomesQts) {
  // The input is a row of label|pattern pairs. Each becomes "label (pattern)", the semicolons
  // inside a pattern turn into blanks, and pairs are joined with ";;" as Qt expects.
  EXPECT_EQ(dialog_filter("*.psd|*.psd"), "*.psd (*.psd)");
  EXPECT_EQ(dialog_filter("*.jpg;*.jpeg|*.jpg;*.jpeg"), "*.jpg;*.jpeg (*.jpg *.jpeg)");
  EXPECT_EQ(dialog_filter("*.0000.png|*.0000.png|*.png|*.png"), "*.0000.png (*.0000.png);;*.png (*.png)");
}

}  // namespace

namespace {

// A picture of each step so far, for a look at the layout.
TEST_F(WindowTest, ScreenshotsOfTheSteps) {
  make_template("Sport",
                {{"sample.gif", testsupport::png_of_size(640, 360)}, {"readme.txt", "Sport scores, lower third."}});
  make_template("News/Evening");
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  w.show();
  // Selects Sport so that the edit command at the end of the first round has a template to open.
  w.wizard().tree_step().TreeView1_NodeClick("All Templates/Sport/");
  w.TreeView1->expandAll();
  const QString dir = testsupport::bin_dir() + "/../screenshots/";
  // The folder has to exist first, as saving a picture does not create it.
  QDir().mkpath(dir);
  for (const WizardStep step : kWizardSteps) {
    if (step != WizardStep::kTemplates) w.wizard().show_wizard_step(step);
    QApplication::processEvents();
    const int number = static_cast<int>(step);
    // The number is padded to two digits, step 6 giving wizard-step-06.png, so that the files sort
    // in step order. The picture is grabbed after the pending events, when the new frame has been
    // laid out.
    EXPECT_TRUE(w.grab().save(dir + QStringLiteral("wizard-step-%1.png").arg(number, 2, 10, QLatin1Char('0'))));
    // Done after the tree's own picture is taken. The tree is the first step in the table, so the
    // template is open before the editing steps are shown.
    if (step == WizardStep::kTemplates) w.wizard().tree_step().mnuEDITTEMPL_Click();
  }
}

}  // namespace
