/*
 * Checks the wizard step that chooses a template's screen size and frame rate, along with the
 * picture fitting and readme lookup used for template previews. The fixture writes a table of
 * resolutions and rates, loads it into the workspace and opens template "T" on this step. Tests
 * then select rows by index, press Next and read the stored values from the workspace state.
 * Because rows are addressed by index, the order of the table is part of each expectation.
 */
#include <gtest/gtest.h>

#include "setup/templates/resolution_step.h"
#include "setup/templates/template_preview.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace templates;
using templates_test::crlf;
using templates_test::WizardTest;

class ResolutionTest : public WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    // Resolutions have the indices 0 to 8 and rates 0 to 3, in this order. The "*" marks the
    // defaults, here index 1 in both lists. Two entries share 1920 x 1080, and the name "Studio
    // monitor" contains no size; both are there for particular cases below.
    ASSERT_TRUE(write(programFolder() + "tv_resolutions.ini", crlf({"resolution = 1920x1080 Full HD",
                                                                    "pixels = 1920 1080",
                                                                    "resolution = 1280x720 HD *",
                                                                    "pixels = 1280 720",
                                                                    "resolution = 1920x1080 again",
                                                                    "pixels = 1920 1080",
                                                                    "resolution = 3840x2160 UHD",
                                                                    "pixels = 3840 2160",
                                                                    "resolution = 1280x1024 SXGA",
                                                                    "pixels = 1280 1024",
                                                                    "resolution = 2560x1080 wide",
                                                                    "pixels = 2560 1080",
                                                                    "resolution = 1366x768 laptop",
                                                                    "pixels = 1366 768",
                                                                    "resolution = 1920x1200 WUXGA",
                                                                    "pixels = 1920 1200",
                                                                    "resolution = Studio monitor",
                                                                    "pixels = 1024 768",
                                                                    "framerate = 50",
                                                                    "fps = 50",
                                                                    "framerate = 60 *",
                                                                    "fps = 60",
                                                                    "framerate = 59.94",
                                                                    "fps = 59",
                                                                    "framerate = 23.976",
                                                                    "fps = 24"})));
    // The file is read into the workspace here, so a test that changes or removes it has to call
    // this again before opening the wizard.
    workspace::restore_tv_resolutions_ini(*stateOwner);
    make_template("T");
  }
  void fields(const QString& screen) {
    ASSERT_TRUE(write(templatesFolder + "T/fields.ini", crlf({";f", "", "Screen = " + screen}, true)));
  }
  TemplateWizard& open_t() {
    // Starts from a different value, so the 1 expected below must have been set by this very
    // opening, also when a test opens the wizard repeatedly.
    services.editedProgramme = 3;
    TemplateWizard& w = start(templates::kWizardEditTemplate, "T", 1);
    EXPECT_EQ(view.last(), WizardStep::kResolution);
    EXPECT_EQ(services.editedProgramme, 1);
    return w;
  }
};

TEST_F(ResolutionTest, TheTemplatesScreenIsPreselected) {
  struct Case {
    QString screen;  // "" for no fields.ini
    int resolution;
    int rate;
  };
  // The size and the rate are looked up separately. For "1366 768 24" the rate matches the entry
  // "23.976", whose fps is 24, so the index is 3.
  const Case cases[] = {
      {"1920 1080 50", 2, 0},  // the later of two equal entries
      {"1366 768 24", 6, 3},
      {"800 600 30", 1, 1},  // no entry: the defaults marked "*"
      {"", 2, 1},            // no fields.ini: 1920 x 1080 at 60
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.screen.toStdString());
    // The file of the previous case would otherwise still be there for the case without one.
    QFile::remove(templatesFolder + "T/fields.ini");
    if (!c.screen.isEmpty()) fields(c.screen);
    TemplateWizard& w = open_t();
    EXPECT_EQ(w.resolution().shown().resolution, c.resolution);
    EXPECT_EQ(w.resolution().shown().rate, c.rate);
    EXPECT_EQ(w.resolution().shown().resolutions.size(), 9);
    EXPECT_EQ(w.resolution().shown().resolutions[1], "1280x720 HD *");
    EXPECT_EQ(workspace::owner().state().overlay.OverlayFolder, templatesFolder + "T/");
  }
}

TEST_F(ResolutionTest, NextStoresTheScreenItsDesignSizeAndTheOutline) {
  struct Case {
    int resolution;
    int rate;
    int width, height, design_w, design_h, fps;
    QSize outline;  // of a 320 x 180 box
  };
  // In these rows screens wider than 1920 get half their size as design size (2560 x 1080 gives
  // 1280 x 540), the others keep theirs. The outline is the largest area of the same shape in the
  // 320 x 180 box: 1280 x 1024 fills the height and is 180 * 1280 / 1024 = 225 wide. Rate 2 stores
  // 60 although its table entry says 59, as the name "59.94" is rounded.
  const Case cases[] = {
      {3, 1, 3840, 2160, 1920, 1080, 60, QSize(320, 180)},
      {4, 0, 1280, 1024, 1280, 1024, 50, QSize(225, 180)},  // W' 1350
      {5, 2, 2560, 1080, 1280, 540, 60, QSize(320, 135)},   // H' 810
      {6, 3, 1366, 768, 1366, 768, 24, QSize(320, 180)},    // H' 1079: 179.83
      {7, 1, 1920, 1200, 1920, 1200, 60, QSize(288, 180)},  // W' 1728
      {8, 1, 1024, 768, 1024, 768, 60, QSize(240, 180)},    // no size in the name: the table's
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resolution);
    TemplateWizard& w = open_t();
    w.resolution().listRESOLUTION_Click(c.resolution);
    w.resolution().listFRAMERATE_Click(c.rate);
    w.resolution().cmdNEXT_EDIT0_Click();
    EXPECT_EQ(view.last(), WizardStep::kGraphics);
    const workspace::StartupSettings& s = workspace::owner().state().startup;
    EXPECT_EQ(s.ScreenWidth, c.width);
    EXPECT_EQ(s.ScreenHeight, c.height);
    EXPECT_EQ(s.PreviewWidth, c.design_w);
    EXPECT_EQ(s.PreviewHeight, c.design_h);
    EXPECT_EQ(s.ScreenFps, c.fps);
    EXPECT_EQ(w.screen_outline(), c.outline);
  }
  // 1366 x 768 is slightly wider than 16:9, so the width is filled and the height becomes 1920 *
  // 768 / 1366, about 1079.5.
  EXPECT_EQ(screen_outline_size(QSize(1920, 1080), 1366, 768), QSize(1920, 1079));
  EXPECT_EQ(screen_outline_size(QSize(1920, 1080), 1280, 1024), QSize(1350, 1080));
  EXPECT_EQ(parse_rate_name("59.94"), 60);
  // Text after the number is ignored, and the number is rounded to the nearest whole rate.
  EXPECT_EQ(parse_rate_name("29.97 NTSC"), 30);
  EXPECT_EQ(parse_rate_name("23.976"), 24);
}

TEST_F(ResolutionTest, NextWithoutAChoiceStaysOnTheStep) {
  TemplateWizard& w = open_t();
  // An index of -1 means that no row is selected.
  w.resolution().listRESOLUTION_Click(-1);
  w.resolution().cmdNEXT_EDIT0_Click();
  EXPECT_EQ(view.last(), WizardStep::kResolution);
  // With the file gone and the table read again there is nothing to preselect, so Next has to hold
  // even though the user did nothing wrong.
  QFile::remove(programFolder() + "tv_resolutions.ini");
  workspace::restore_tv_resolutions_ini(*stateOwner);
  TemplateWizard& empty = open_t();
  EXPECT_EQ(empty.resolution().shown().resolution, -1);
  empty.resolution().cmdNEXT_EDIT0_Click();
  EXPECT_EQ(view.last(), WizardStep::kResolution);
  EXPECT_EQ(workspace::owner().state().startup.ScreenWidth, 1920);
}

// A picture wider in shape than the area takes its full width: 800 x 200 becomes 400 x 100, at y
// 50 when set at the top or at 50 + (200 - 100) / 2 = 100 when centred. A taller one takes the
// full height and is centred sideways, so both alignments give x = 100 + (400 - 100) / 2 = 250. An
// empty size yields the whole area.
TEST(PictureFit, WidePicturesFillTheWidthTallOnesTheHeight) {
  const QRect area(100, 50, 400, 200);  // ratio 2
  EXPECT_EQ(fit_picture(QSize(800, 200), area, FitAlign::kWideAtTop), QRect(100, 50, 400, 100));
  EXPECT_EQ(fit_picture(QSize(800, 200), area, FitAlign::kCentred), QRect(100, 100, 400, 100));
  EXPECT_EQ(fit_picture(QSize(100, 200), area, FitAlign::kWideAtTop), QRect(250, 50, 100, 200));
  EXPECT_EQ(fit_picture(QSize(100, 200), area, FitAlign::kCentred), QRect(250, 50, 100, 200));
  EXPECT_EQ(fit_picture(QSize(400, 200), area, FitAlign::kCentred), area);
  EXPECT_EQ(fit_picture(QSize(), area, FitAlign::kCentred), area);
}

TEST_F(ResolutionTest, ReadmesFollowTheLanguageAndTheirByteOrderMark) {
  const QString t = templatesFolder + "T/";
  ASSERT_TRUE(write(t + "readme.txt", "Caf\xE9 plain"));  // ANSI
  // The literal is split after the mark because the "C" of "Caf" is a hex digit and would be read
  // as part of the last escape.
  ASSERT_TRUE(write(t + "readme_EN.txt",
                    "\xEF\xBB\xBF"
                    "Caf\xC3\xA9 EN"));  // UTF-8 with BOM
  EXPECT_EQ(read_template_readme(stateOwner->state(), t), QString::fromUtf8("Café EN"));
  // There is no readme_DE.txt, so the lookup falls back to the plain readme.txt. That file has no
  // mark and is decoded as ANSI, where the single byte E9 is "é".
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) { w.startup.Tongue = "DE"; });
  EXPECT_EQ(read_template_readme(stateOwner->state(), t), QString::fromUtf8("Café plain"));
  workspace::owner().change(workspace::Aspect::kStartup, [&](workspace::Workspace& w) {
    w.startup.Tongue = "../EN";  // not a language code: never part of a path
  });
  EXPECT_EQ(read_template_readme(stateOwner->state(), t), QString::fromUtf8("Café plain"));
  EXPECT_EQ(read_template_readme(stateOwner->state(), QString()), QString());
}

}  // namespace
