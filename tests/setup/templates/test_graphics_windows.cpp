#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>

#include "setup/templates/widgets/frm_sel_image.h"
#include "setup/templates/widgets/frm_templ_wizard.h"
#include "tests/setup/templates/graphics_fixture.h"
#include "tests/setup/templates/image_fixtures.h"

namespace {

using namespace templates;
using templates_test::GraphicsTest;
using workspace::MSG;

class GraphicsWindowTest : public GraphicsTest {
 protected:
  // The window on step 7 of the template `name`.
  void openOn(frmTEMPL_WIZARD& w, const QString& name) {
    w.wizard().TreeView1_NodeClick("All Templates/" + name + "/");
    w.wizard().mnuEDITTEMPL_Click();
    w.cmdNEXT_EDIT0->click();
  }
  static QGroupBox* current(frmTEMPL_WIZARD& w) {
    return static_cast<QGroupBox*>(w.findChild<QStackedWidget*>()->currentWidget());
  }
  static void shoot(QWidget& w, const QString& name) {
    const QString dir = testsupport::binDir() + "/../screenshots/";
    QDir().mkpath(dir);
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(dir + name + ".png"));
  }
  void makeGraphics() {
    makeTemplate("Sport");
    const QString t = templatesFolder + "Sport/";
    write(t + "scores.psd", "psd");
    write(t + "ticker.gif", "gif");
    write(t + "logo.png", templates_test::flatPng(4, 4));
    write(t + "fonts-dic.used", "");
    analysis.times["scores.psd"] = "1920 1080\r\n40\r\n40\r\n40\r\n";
    analysis.times["ticker.gif"] = "320 240\r\n100\r\n100\r\n";
    analysis.fontsUsed["scores.psd"] = "ArialMT=\r\n";
  }
};

TEST_F(GraphicsWindowTest, TheGraphicsListShowsEachKindWithItsSizeAndTheFonts) {
  makeGraphics();
  frmTEMPL_WIZARD w(nullptr, services);
  w.resize(900, 640);
  w.show();
  openOn(w, "Sport");
  ASSERT_EQ(current(w), w.stepFrame(kStepGraphics));
  EXPECT_TRUE(w.frameGRAPHIC->isVisible());
  EXPECT_FALSE(w.labANALYSING_GRAPHIC->isVisible());
  EXPECT_TRUE(w.cmdNEXT_EDIT1->isEnabled());
  ASSERT_EQ(w.lstGRAPHIC->count(), 3);
  EXPECT_EQ(w.lstGRAPHIC->item(0)->text(), "scores");
  EXPECT_EQ(w.lstGRAPHIC->item(0)->toolTip(), MSG(120) + " - 1920 x 1080");
  EXPECT_EQ(w.lstGRAPHIC->item(1)->toolTip(), MSG(122) + " - 320 x 240");
  EXPECT_FALSE(w.lstGRAPHIC->item(2)->icon().isNull());
  ASSERT_EQ(w.lstFONTS->count(), 1);
  EXPECT_EQ(w.lstFONTS->item(0)->text(), "***\tArialMT");
  w.lstGRAPHIC->setCurrentRow(1);
  emit w.lstGRAPHIC->itemClicked(w.lstGRAPHIC->item(1));
  EXPECT_EQ(w.txtGRAPHICINFO->text(), MSG(122) + " - 320 x 240 - Animation, 2 frames.  Total time 0.20 sec.");
  shoot(w, "wizard-graphics-list");
}

TEST_F(GraphicsWindowTest, TheImportStepFollowsTheFormatAndNamesThePsd) {
  makeTemplate("Sport");
  frmTEMPL_WIZARD w(nullptr, services);
  w.resize(900, 640);
  w.show();
  openOn(w, "Sport");
  w.cmdGRAPHIC_ADD->click();
  ASSERT_EQ(current(w), w.stepFrame(kStepAddGraphic));
  EXPECT_TRUE(w.optPSD->isChecked());
  EXPECT_TRUE(w.formatLabels[0]->isVisible());
  EXPECT_FALSE(w.formatLabels[4]->isVisible());
  EXPECT_FALSE(w.imgHOURGLASS->isVisible());
  w.optJPG->click();
  EXPECT_EQ(workspace::startup().LastFileTypeToAdd, workspace::kAddJpg);
  EXPECT_TRUE(w.formatLabels[4]->isVisible());
  EXPECT_FALSE(w.formatLabels[0]->isVisible());
  chosen.push_back(source("bad.jpg", "no picture"));
  w.cmdNEXT_EDIT2->click();
  EXPECT_EQ(w.txtANALYSING->text(), MSG(138));
  shoot(w, "wizard-add-graphic");

  w.optPSD->click();
  analysis.times["scores.psd"] = "640 360\r\n0\r\n";
  analysis.fontsUsed["scores.psd"] = "ArialMT=\\usr\\fonts\\arial.ttf\r\nFancy-Bold=\r\n";
  chosen.push_back(source("Scores.psd", "psd"));
  w.cmdNEXT_EDIT2->click();
  ASSERT_EQ(current(w), w.stepFrame(kStepNameFonts));
  EXPECT_EQ(w.txtEDIT3_CHOOSEN_RENAME->text(), "scores");
  EXPECT_EQ(w.txtEDIT3_CHOOSEN_RENAME_EXT->text(), ".psd");
  EXPECT_EQ(w.txtCHOOSEN_PROP[0]->text(), MSG(121) + "  -  640 x 360");
  ASSERT_EQ(w.lstEDIT3_FONTS->count(), 2);
  EXPECT_EQ(w.lstEDIT3_FONTS->item(1)->text(), "** Fancy-Bold");
  EXPECT_TRUE(w.labEDIT3_FONTS_ALERT->isVisible());
  EXPECT_FALSE(w.cmdNEXT_EDIT3->isEnabled());
  shoot(w, "wizard-name-fonts");
  w.cmdBACK_EDIT3->click();
  EXPECT_EQ(current(w), w.stepFrame(kStepAddGraphic));

  analysis.fontsUsed.clear();
  analysis.times["ticker.gif"] = "48 24\r\n100\r\n100\r\n";
  w.optGIF->click();
  chosen.push_back(source("ticker.gif", "gif"));
  w.cmdNEXT_EDIT2->click();
  ASSERT_EQ(current(w), w.stepFrame(kStepNameFonts));
  EXPECT_FALSE(w.lstEDIT3_FONTS->isVisible());
  EXPECT_TRUE(w.cmdNEXT_EDIT3->isEnabled());
  w.txtEDIT3_CHOOSEN_RENAME->setText("crawl");
  w.cmdNEXT_EDIT3->click();
  ASSERT_EQ(current(w), w.stepFrame(kStepGraphics));
  ASSERT_EQ(w.lstGRAPHIC->count(), 1);
  EXPECT_EQ(w.lstGRAPHIC->item(0)->text(), "crawl");
}

TEST_F(GraphicsWindowTest, TheSelectionDialogListsTheGraphicsAndReturnsTheClickedOne) {
  makeGraphics();
  frmTEMPL_WIZARD w(nullptr, services);
  openOn(w, "Sport");
  workspace::workspace().templates.selection.GraphicFile = "stale";
  frmSEL_IMAGE dialog(nullptr, services);
  EXPECT_EQ(dialog.windowTitle(), "Select a graphic for preview");
  EXPECT_EQ(workspace::workspace().templates.selection.GraphicFile, QString());
  ASSERT_EQ(dialog.lstGRAPHIC->count(), 3);
  EXPECT_FALSE(dialog.labWARNING->isVisibleTo(&dialog));
  emit dialog.lstGRAPHIC->itemClicked(dialog.lstGRAPHIC->item(1));
  dialog.show();
  shoot(dialog, "wizard-select-image");
  dialog.cmdOK->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(workspace::workspace().templates.selection.GraphicFile, "ticker.gif");

  workspace::workspace().templates.TemplateGraphics.clear();
  frmSEL_IMAGE empty(nullptr, services);
  EXPECT_TRUE(empty.labWARNING->isVisibleTo(&empty));
  empty.reject();
  EXPECT_TRUE(workspace::workspace().templates.selection.GraphicFile.isEmpty());
}

}  // namespace
