/*
 * Drives the real wizard window, the image selection dialog and the frame rate dialog through
 * their widgets, and checks what they show, what reaches the shared state and what is written to
 * the template folder. Each test prepares a template, builds the window on the fixture's state and
 * services, and walks from the tree to the step it needs. File choices, typed names and analysis
 * results come from the fixture and must be set before the click that uses them. Signals that Qt
 * sends only for user input are emitted by hand after a value is set in code. The tests also save
 * screenshots along the way.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <QCheckBox>
#include <QComboBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSlider>
#include <QToolButton>

#include <utility>

#include "setup/templates/widgets/frm_fps_duration.h"
#include "setup/templates/widgets/frm_sel_image.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "tests/setup/templates/graphics_fixture.h"
#include "tests/setup/templates/image_fixtures.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::GraphicsTest;
using workspace::MSG;
namespace msg = workspace::msg;

class GraphicsWindowTest : public GraphicsTest {
 protected:
  // The window on step 7 of the template `name`.
  void open_on(frmTEMPL_WIZARD& w, const QString& name) {
    // The tree path needs its trailing slash and a template that already exists. Selecting it
    // comes first, as the edit command and the Next button then work on the selected template.
    w.wizard().tree_step().TreeView1_NodeClick("All Templates/" + name + "/");
    w.wizard().tree_step().mnuEDITTEMPL_Click();
    w.cmdNEXT_EDIT0->click();
  }
  static QGroupBox* current(frmTEMPL_WIZARD& w) { return w.shown_frame(); }
  static void shoot(QWidget& w, const QString& name) {
    const QString dir = testsupport::bin_dir() + "/../screenshots/";
    QDir().mkpath(dir);
    // Lets pending layout and paint events run first, so that the picture shows the state just
    // checked. A failed save fails the test but does not stop it.
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(dir + name + ".png"));
  }
  void make_graphics() {
    make_template("Sport");
    const QString t = templatesFolder + "Sport/";
    write(t + "scores.psd", "psd");
    write(t + "ticker.gif", "gif");
    write(t + "logo.png", templates_test::flat_png(4, 4));
    write(t + "fonts-dic.used", "");
    // One delay line per frame after the size: three for the PSD and two for the GIF, so both
    // count as animated.
    analysis.times["scores.psd"] = "1920 1080\r\n40\r\n40\r\n40\r\n";
    analysis.times["ticker.gif"] = "320 240\r\n100\r\n100\r\n";
    // A font name with nothing after the equals sign has no file, which gives the "***" line in
    // the list of fonts.
    analysis.fontsUsed["scores.psd"] = "ArialMT=\r\n";
  }
};

TEST_F(GraphicsWindowTest, TheGraphicsListShowsEachKindWithItsSizeAndTheFonts) {
  make_graphics();
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  w.resize(900, 640);
  // The window has to be shown before the checks below, because isVisible() is false for any child
  // of a hidden window.
  w.show();
  open_on(w, "Sport");
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kGraphics));
  EXPECT_TRUE(w.frameGRAPHIC->isVisible());
  EXPECT_FALSE(w.labANALYSING_GRAPHIC->isVisible());
  EXPECT_TRUE(w.cmdNEXT_EDIT1->isEnabled());
  ASSERT_EQ(w.lstGRAPHIC->count(), 3);
  // The list shows the name without its extension. Rows in the widget count from 0, while the
  // entries in the wizard state count from 1.
  EXPECT_EQ(w.lstGRAPHIC->item(0)->text(), "scores");
  EXPECT_EQ(w.lstGRAPHIC->item(0)->toolTip(), MSG(messages(), msg::kPhotoshopDocumentAnimated) + " - 1920 x 1080");
  EXPECT_EQ(w.lstGRAPHIC->item(1)->toolTip(), MSG(messages(), msg::kGifFileAnimated) + " - 320 x 240");
  EXPECT_FALSE(w.lstGRAPHIC->item(2)->icon().isNull());
  ASSERT_EQ(w.lstFONTS->count(), 1);
  EXPECT_EQ(w.lstFONTS->item(0)->text(), "***\tArialMT");
  // The lists' frame holds the step's three texts and no others.
  const std::pair<const char*, const char*> texts[] = {{"labGRAPHIC", "Template comprises the graphic files:"},
                                                       {"labFONTS", "Template uses the fonts:"},
                                                       {"labFONTS_LEGEND", "Legend:"}};
  for (const auto& t : texts) {
    const QLabel* label = w.frameGRAPHIC->findChild<QLabel*>(QString::fromLatin1(t.first));
    ASSERT_NE(label, nullptr) << t.first;
    EXPECT_EQ(label->text(), QString::fromLatin1(t.second));
  }
  EXPECT_EQ(w.frameGRAPHIC->findChildren<QLabel*>().size(), 3);
  w.lstGRAPHIC->setCurrentRow(1);
  // Setting the current row does not send itemClicked, so the click is emitted separately. Two
  // frames of 100 ms make the 0.20 sec. expected next.
  emit w.lstGRAPHIC->itemClicked(w.lstGRAPHIC->item(1));
  EXPECT_EQ(w.txtGRAPHICINFO->text(),
            MSG(messages(), msg::kGifFileAnimated) + " - 320 x 240 - Animation, 2 frames.  Total time 0.20 sec.");
  shoot(w, "wizard-graphics-list");
}

TEST_F(GraphicsWindowTest, TheImportStepFollowsTheFormatAndNamesThePsd) {
  make_template("Sport");
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  w.resize(900, 640);
  w.show();
  open_on(w, "Sport");
  w.cmdGRAPHIC_ADD->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kAddGraphic));
  EXPECT_TRUE(w.optPSD->isChecked());
  EXPECT_TRUE(w.formatLabels[0]->isVisible());
  EXPECT_FALSE(w.formatLabels[4]->isVisible());
  EXPECT_FALSE(w.imgHOURGLASS->isVisible());
  w.optJPG->click();
  // The chosen format goes to the workspace's startup settings at the click, before any file is
  // picked.
  EXPECT_EQ(workspace::owner().state().startup.LastFileTypeToAdd, templates::kAddJpg);
  EXPECT_TRUE(w.formatLabels[4]->isVisible());
  EXPECT_FALSE(w.formatLabels[0]->isVisible());
  // The name fits the chosen format but the content is no picture, so Next shows a message in the
  // analysis text.
  chosen.push_back(source("bad.jpg", "no picture"));
  w.cmdNEXT_EDIT2->click();
  EXPECT_EQ(w.txtANALYSING->text(), MSG(messages(), msg::kFileTooBigErratic));
  shoot(w, "wizard-add-graphic");

  w.optPSD->click();
  analysis.times["scores.psd"] = "640 360\r\n0\r\n";
  // ArialMT comes with a path and Fancy-Bold without one. Only the second is marked with "** ",
  // and that one font is enough to show the alert and keep Next disabled.
  analysis.fontsUsed["scores.psd"] = "ArialMT=\\usr\\fonts\\arial.ttf\r\nFancy-Bold=\r\n";
  chosen.push_back(source("Scores.psd", "psd"));
  w.cmdNEXT_EDIT2->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kNameFonts));
  // The proposed name is the source name in lower case, with the extension in a box of its own:
  // Scores.psd becomes "scores" and ".psd".
  EXPECT_EQ(w.txtEDIT3_CHOOSEN_RENAME->text(), "scores");
  EXPECT_EQ(w.txtEDIT3_CHOOSEN_RENAME_EXT->text(), ".psd");
  EXPECT_EQ(w.txtCHOOSEN_PROP[0]->text(), MSG(messages(), msg::kPhotoshopDocumentStatic) + "  -  640 x 360");
  ASSERT_EQ(w.lstEDIT3_FONTS->count(), 2);
  EXPECT_EQ(w.lstEDIT3_FONTS->item(1)->text(), "** Fancy-Bold");
  EXPECT_TRUE(w.labEDIT3_FONTS_ALERT->isVisible());
  EXPECT_FALSE(w.cmdNEXT_EDIT3->isEnabled());
  shoot(w, "wizard-name-fonts");
  w.cmdBACK_EDIT3->click();
  EXPECT_EQ(current(w), w.step_frame(WizardStep::kAddGraphic));

  // Without the font entries the next import has nothing to warn about, so the font list stays
  // hidden and Next is enabled.
  analysis.fontsUsed.clear();
  analysis.times["ticker.gif"] = "48 24\r\n100\r\n100\r\n";
  w.optGIF->click();
  chosen.push_back(source("ticker.gif", "gif"));
  w.cmdNEXT_EDIT2->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kNameFonts));
  EXPECT_FALSE(w.lstEDIT3_FONTS->isVisible());
  EXPECT_TRUE(w.cmdNEXT_EDIT3->isEnabled());
  // The new name replaces the proposed one when Next is pressed, so ticker.gif is listed as
  // "crawl".
  w.txtEDIT3_CHOOSEN_RENAME->setText("crawl");
  w.cmdNEXT_EDIT3->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kGraphics));
  ASSERT_EQ(w.lstGRAPHIC->count(), 1);
  EXPECT_EQ(w.lstGRAPHIC->item(0)->text(), "crawl");
}

TEST_F(GraphicsWindowTest, TheSelectionDialogListsTheGraphicsAndReturnsTheClickedOne) {
  make_graphics();
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  // The main window is never shown here. It is opened on the template only to fill the graphics
  // list handed to the dialog.
  open_on(w, "Sport");
  frmSEL_IMAGE dialog(nullptr, *stateOwner, services, state().TemplateGraphics);
  EXPECT_EQ(dialog.windowTitle(), "Select a graphic for preview");
  EXPECT_EQ(dialog.dialog().chosen().GraphicFile, QString());
  ASSERT_EQ(dialog.lstGRAPHIC->count(), 3);
  // isVisibleTo() tells whether the label would show once the dialog does. The dialog is not up
  // yet, so isVisible() would be false in either case.
  EXPECT_FALSE(dialog.labWARNING->isVisibleTo(&dialog));
  emit dialog.lstGRAPHIC->itemClicked(dialog.lstGRAPHIC->item(1));
  dialog.show();
  shoot(dialog, "wizard-select-image");
  dialog.cmdOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  ASSERT_TRUE(dialog.dialog().result().has_value());
  EXPECT_EQ(dialog.dialog().result()->GraphicFile, "ticker.gif");

  frmSEL_IMAGE empty(nullptr, *stateOwner, services, common::List<templates::TemplateGraphic>());
  EXPECT_TRUE(empty.labWARNING->isVisibleTo(&empty));
  // Cancelling closes the dialog with no result, in contrast to the accepted dialog above, whose
  // result holds the clicked file.
  empty.reject();
  EXPECT_TRUE(empty.dialog().closed());
  EXPECT_FALSE(empty.dialog().result().has_value());
}

void mouse(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
  // `at` is relative to the widget. `button` is the one that changed and `held` those still down
  // afterwards, so a move passes no button with the left one held, and a release passes the left
  // one with none held.
  QMouseEvent e(type, at, w->mapToGlobal(at), button, held, Qt::NoModifier);
  QApplication::sendEvent(w, &e);
}

// Runs `step` once the next modal window is up.
void when_modal(const std::function<void(QWidget*)>& step) {
  // The zero timer fires when events are next handled, which is inside the dialog's own loop. It
  // must therefore be set before the click that opens the dialog, as that click does not return
  // until the dialog closes.
  QTimer::singleShot(0, [step] {
    if (QWidget* w = QApplication::activeModalWidget()) step(w);
  });
}

TEST_F(GraphicsWindowTest, AStillImageIsEditedCroppedAndResizedInTheWindow) {
  make_template("Sport");
  // Splits the 160 x 128 picture into four blocks of 80 x 64: near white and red above, green and
  // blue below.
  const auto quarters = [](int x, int y) {
    return y < 64 ? (x < 80 ? QColor(250, 250, 250) : QColor(200, 40, 40))
                  : (x < 80 ? QColor(40, 200, 40) : QColor(40, 40, 200));
  };
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  w.resize(900, 640);
  w.show();
  open_on(w, "Sport");
  w.cmdGRAPHIC_ADD->click();
  w.optJPG->click();
  chosen.push_back(source("Quarters.jpg", templates_test::jpg_picture(160, 128, quarters)));
  w.cmdNEXT_EDIT2->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kImageEdit));
  EXPECT_TRUE(w.pictPREVIEWJ->isVisible());
  EXPECT_TRUE(w.chkUSE_TRANSP->isVisible());
  EXPECT_FALSE(w.scrollTRANSP_FUZZ->isVisible());
  EXPECT_TRUE(w.cmdNEXT_EDIT5->isEnabled());
  EXPECT_FALSE(w.findChild<QLabel*>("labLOADING")->isVisible());
  // A reference to the live settings, so the checks below see each change without fetching the
  // state again.
  const templates::ImageEditSettings& e = state().edit;
  // Drag the left handle 30 units to the right.
  QFrame* left = w.imgHANDLE[0];
  const int before = left->x();
  mouse(left, QEvent::MouseButtonPress, QPoint(6, 6), Qt::LeftButton, Qt::LeftButton);
  // Going from 6 to 36 within the handle moves it by 30. The handle then lies under the pointer
  // again, so the release is sent at 6.
  mouse(left, QEvent::MouseMove, QPoint(36, 6), Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(left->x(), before + 30);
  EXPECT_EQ(e.CropLeft, 0);  // only at the release
  mouse(left, QEvent::MouseButtonRelease, QPoint(6, 6), Qt::LeftButton, Qt::NoButton);
  EXPECT_GT(e.CropLeft, 0);
  // Dragging the left edge leaves the right one in place, so left and width still add up to the
  // full 160.
  EXPECT_EQ(e.CropLeft + e.CropWidth, 160);
  EXPECT_EQ(w.boxCROP[0]->width(), left->x() + 6 - w.pictPREVIEWJ->x() + 1);
  w.chkUSE_TRANSP->setChecked(true);
  EXPECT_TRUE(w.scrollTRANSP_FUZZ->isVisible());
  EXPECT_EQ(w.txtTRANSP_FUZZ->text(), "25%");
  // Pick the red quarter as the key colour.
  mouse(w.pictPREVIEWJ, QEvent::MouseButtonPress, QPoint(w.pictPREVIEWJ->width() * 7 / 8, 10), Qt::LeftButton,
        Qt::LeftButton);
  EXPECT_NEAR(e.KeyRed, 200, 3);
  EXPECT_NEAR(e.KeyGreen, 40, 3);
  w.cmdEDIT_IMG_ROT->click();
  EXPECT_EQ(e.QuarterTurns, 1);
  // A quarter turn swaps the sides, so the 160 x 128 picture is now 128 wide.
  EXPECT_EQ(e.ViewWidth, 128);
  shoot(w, "wizard-image-edit");

  w.cmdNEXT_EDIT5->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kResize));
  EXPECT_EQ(w.txtEDIT6_CHOOSEN_RENAME->text(), "quarters");
  EXPECT_EQ(w.scrollRESIZE->value(), 100);
  EXPECT_TRUE(w.labEDITING6_CURRENT->text().startsWith("Current screen resolution 1920 x 1080"));
  w.scrollRESIZE->setValue(150);
  EXPECT_EQ(w.txtRESIZE_FACTOR->text(), "150%");
  // On the graphic's rectangle, or below it where the rectangle is too
  // small for it (here, in the test's font).
  const bool inside = w.labPREVIEWFACTOR->isHidden();
  EXPECT_EQ((inside ? w.labPREVIEWIMAGE : w.labPREVIEWFACTOR)->text(), "150%");
  // The factor goes on the rectangle only if its text plus 2 units fits the width. Testing the
  // rule itself keeps the check independent of the font in use.
  EXPECT_EQ(inside, w.labPREVIEWIMAGE->fontMetrics().horizontalAdvance("150%") + 2 <= w.labPREVIEWIMAGE->width());
  shoot(w, "wizard-resize");
  w.txtEDIT6_CHOOSEN_RENAME->setText("Corner");
  w.cmdNEXT_EDIT6->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kGraphics));
  ASSERT_EQ(w.lstGRAPHIC->count(), 1);
  EXPECT_EQ(w.lstGRAPHIC->item(0)->text(), "corner");
  // The name is put in lower case, and even a still image is stored as a numbered frame with the
  // number 0000.
  EXPECT_TRUE(QFile::exists(templateFolder() + "corner.0000.png"));
}

TEST_F(GraphicsWindowTest, FrameTimesAreSetInTheListAndThroughTheRateDialog) {
  make_template("Sport");
  for (int i = 0; i < 5; ++i)
    source(QStringLiteral("spin.%1.png").arg(i, 4, 10, QLatin1Char('0')), templates_test::flat_png(64, 32));
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  // Set after the window is built and before the rate button is pressed. The function holds a
  // reference to `w`, so it may be called only while the window exists.
  services.askFpsDuration = [this, &w](int frames, const common::LongList& times) {  // the window's own dialog
    return templates::open_fps_duration(&w, *stateOwner, frames, times);
  };  // the window's own dialog
  w.resize(900, 640);
  w.show();
  open_on(w, "Sport");
  w.cmdGRAPHIC_ADD->click();
  w.optPNG_A->click();
  // Picking the first frame brings in the whole run, hence the five rows below.
  chosen.push_back(sources + "spin.0000.png");
  w.cmdNEXT_EDIT2->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kFrameTimes));
  EXPECT_TRUE(w.cmdNEXT_EDIT4_ADD->isVisible());
  EXPECT_FALSE(w.cmdNEXT_EDIT4_EDIT->isVisible());
  ASSERT_EQ(w.lstPNG_SEQ->count(), 5);
  EXPECT_FALSE(w.txtPNG_SEQ_TIME->isEnabled());
  emit w.lstPNG_SEQ->itemClicked(w.lstPNG_SEQ->item(2));
  EXPECT_TRUE(w.txtPNG_SEQ_TIME->isEnabled());
  // A decimal comma is accepted and shown as a point. setText() alone does not send
  // editingFinished, so the signal is emitted after it.
  w.txtPNG_SEQ_TIME->setText("0,25");
  emit w.txtPNG_SEQ_TIME->editingFinished();
  EXPECT_EQ(w.lstPNG_SEQ->item(2)->text(), "0.25 - spin.0002.png");
  // Held, the arrow steps at once, again after 500 ms, then every 100 ms.
  emit w.cmdPNG_SEQ_TIME_UP->pressed();
  EXPECT_EQ(w.txtPNG_SEQ_TIME->text(), "0.26");
  EXPECT_TRUE(w.Timer_autorepeat->isActive());
  EXPECT_EQ(w.Timer_autorepeat->interval(), 500);
  // Runs the event loop until the first repeat changes the text, for at most 5 seconds. One step
  // of 0.01 takes 0.26 to 0.27, and the timer then changes to its shorter interval.
  ASSERT_TRUE(testsupport::pump_until([&] { return w.txtPNG_SEQ_TIME->text() != "0.26"; }, 5000));
  EXPECT_EQ(w.txtPNG_SEQ_TIME->text(), "0.27");
  EXPECT_EQ(w.Timer_autorepeat->interval(), 100);
  emit w.cmdPNG_SEQ_TIME_UP->released();
  EXPECT_FALSE(w.Timer_autorepeat->isActive());
  emit w.cmdPNG_SEQ_TIME_DN->pressed();
  emit w.cmdPNG_SEQ_TIME_DN->released();
  EXPECT_EQ(w.txtPNG_SEQ_TIME->text(), "0.26");
  // The edited frame is back at 0.26, and the other four have 0.10 each, which makes 0.66.
  EXPECT_EQ(w.txtPNG_SEQ_ALLTIME->text(), "0.66");
  shoot(w, "wizard-frame-times");

  when_modal([this](QWidget* window) {
    auto* d = dynamic_cast<frmFPS_DURATION*>(window);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->txtFRAMES->text(), "5");
    EXPECT_EQ(d->txtMODE->text(), "50 (25.000)");
    EXPECT_EQ(d->txtDURATION->text(), "0:00.66");
    // A typed value counts at the press; held, the arrow repeats.
    d->txtFPS->setText("24.5");
    emit d->cmdPNG_FPS_DN->pressed();
    EXPECT_EQ(d->txtFPS->text(), "23.000");
    EXPECT_EQ(d->Timer_autorepeat->interval(), 500);
    ASSERT_TRUE(testsupport::pump_until([&] { return d->txtFPS->text() != "23.000"; }, 5000));
    EXPECT_EQ(d->txtFPS->text(), "22.000");
    EXPECT_EQ(d->Timer_autorepeat->interval(), 100);
    emit d->cmdPNG_FPS_DN->released();
    EXPECT_FALSE(d->Timer_autorepeat->isActive());
    // At 20 frames per second the five frames last 5 / 20 = 0.25 seconds.
    d->txtFPS->setText("20");
    emit d->txtFPS->editingFinished();
    EXPECT_EQ(d->txtDURATION->text(), "0:00.25");
    shoot(*d, "wizard-fps-duration");
    // Accepting the dialog ends its loop and lets the click on cmdFPS below return, with the new
    // times already in the window.
    d->cmdOK->click();
  });
  w.cmdFPS->click();
  EXPECT_EQ(w.txtPNG_SEQ_ALLTIME->text(), "0.25");
  EXPECT_EQ(w.lstPNG_SEQ->item(0)->text(), "0.05 - spin.0000.png");
  w.cmdNEXT_EDIT4_ADD->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kGraphics));
  // The file starts with the frame size, followed by one delay per frame in milliseconds: 0.25
  // seconds over five frames is 50 each.
  EXPECT_EQ(read(templateFolder() + "spin.times"), QByteArray("64 32\r\n50\r\n50\r\n50\r\n50\r\n50\r\n"));
}

}  // namespace

namespace {

TEST_F(GraphicsWindowTest, FieldsProgrammeAndFinishAreWorkedInTheWindow) {
  make_graphics();
  write(templatesFolder + "Sport/logo.times", "100 50\r\n0\r\n");
  analysis.fontsUsed.clear();  // a font without a file would keep the finish open
  // Used in order: "score" answers the prompt for the new field, "home" the one for its option.
  typed = {"score", "home"};
  frmTEMPL_WIZARD w(nullptr, *stateOwner, wizardState, services);
  w.resize(900, 640);
  w.show();
  open_on(w, "Sport");
  w.findChild<QPushButton*>("cmdNEXT_EDIT1")->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kFields));
  EXPECT_TRUE(w.framePSD_FIELDS_SETUP->isVisible());
  // The options appear only once there is a field to set, and the user name of an option only
  // after the list kind is chosen.
  EXPECT_FALSE(w.framePSD_OPTIONS->isVisible());
  w.cmdPSD_FIELD_ADD->click();
  EXPECT_EQ(w.lstPSD_FIELDS->currentText(), "score");
  EXPECT_TRUE(w.framePSD_OPTIONS->isVisible());
  EXPECT_FALSE(w.txtPSD_OPTION_USERNAME->isVisible());
  w.optPSD_FIELD_LIST->click();
  EXPECT_TRUE(w.txtPSD_OPTION_USERNAME->isVisible());
  w.cmdPSD_OPTION_ADD->click();
  EXPECT_EQ(w.lstPSD_FIELD_OPTIONS->currentText(), "home");
  w.txtPSD_FIELD_USERNAME->setText("Score");
  // setText() does not send textEdited, so the edit is reported by hand. The field's comment
  // follows at once, with no button press.
  emit w.txtPSD_FIELD_USERNAME->textEdited("Score");
  EXPECT_EQ(workspace::owner().state().fields.OverlayFields[1].Comment, "Score");
  // A stored name of any length is shown whole, and an edit keeps it whole.
  const QString longName = QString(100, 'n');
  workspace::owner().change(workspace::Aspect::kFields,
                            [&](workspace::Workspace& ws) { ws.fields.OverlayFields[1].Comment = longName; });
  // The comment was changed in the workspace directly, so the field is clicked again to load it
  // into the box.
  w.wizard().fields().lstPSD_FIELDS_Click(1);
  EXPECT_EQ(w.txtPSD_FIELD_USERNAME->text(), longName);
  // The box itself still holds the old text here, so the stored comment must come from the text
  // the signal carries.
  emit w.txtPSD_FIELD_USERNAME->textEdited(w.txtPSD_FIELD_USERNAME->text() + "!");
  EXPECT_EQ(workspace::owner().state().fields.OverlayFields[1].Comment, longName + "!");
  w.txtPSD_FIELD_USERNAME->setText("Score");
  emit w.txtPSD_FIELD_USERNAME->textEdited("Score");
  shoot(w, "wizard-fields");
  w.findChild<QPushButton*>("cmdNEXT_EDIT10")->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kProgramme));
  shoot(w, "wizard-programme");
  w.findChild<QPushButton*>("cmdNEXT_EDIT11")->click();
  ASSERT_EQ(current(w), w.step_frame(WizardStep::kFinish));
  EXPECT_FALSE(w.labEDIT12_ADDING->isVisible());
  w.txtDESCRIPTION->setPlainText("Scores");
  shoot(w, "wizard-finish");
  w.findChild<QPushButton*>("cmdNEXT_EDIT12")->click();
  EXPECT_EQ(current(w), w.step_frame(WizardStep::kTemplates));
  // The description is saved as UTF-8, with a byte order mark in front and no line end after it.
  EXPECT_EQ(read(templatesFolder + "Sport/readme.txt"), QByteArray("\xEF\xBB\xBF"
                                                                   "Scores"));
}

}  // namespace
