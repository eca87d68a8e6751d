// The wizard's import of a PSD and a GIF through the real analysis: the
// batch runner, KX-Pictor and Framesplit of the build on files made by our
// PSD writer and GIF fixture. The times files, the field and the font the
// analysis finds reach the wizard's steps and the template.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/process.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/templates/graphics_steps.h"
#include "tests/setup/pipeline/e2e_template.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/state_access.h"
#include "tools/psdwriter/psd_writer.h"

namespace {

using namespace templates;
using workspace::MSG;
namespace msg = workspace::msg;

class PsdImportEndToEnd : public templates_test::WizardTest {
 protected:
  void SetUp() override {
    WizardTest::SetUp();
    ASSERT_TRUE(write(programFolder() + "tv_resolutions.ini",
                      templates_test::crlf({"resolution = 1920x1080 Full HD *", "pixels = 1920 1080", "framerate = 50", "fps = 50"})));
    workspace::restore_tv_resolutions_ini(*stateOwner);
    // The build's own programs from here on.
    workspace::workspace().env.programFolder = testsupport::bin_dir() + "/";
    workspace::workspace().env.dataFolder = workspace::workspace().env.programFolder;
    platform::set_batch_runner_path(testsupport::bin_dir() + "/cmdrun");
    // The system font dictionary, as the program's start-up makes it.
    pipeline::run_Typeready(stateOwner->env(), root());
    services.askOpenFile = [this](const QString&, const QString&, const QString&) { return chosen; };
    sources = base + "sources/";
    QDir().mkpath(sources);
  }
  void TearDown() override {
    platform::set_batch_runner_path(QString());
    WizardTest::TearDown();
  }
  TemplateWizard& editTemplate() {
    make_template("Sport");
    TemplateWizard& w = start(workspace::kWizardManage);
    w.tree_step().TreeView1_NodeClick("All Templates/Sport/");
    w.tree_step().mnuEDITTEMPL_Click();
    w.resolution().cmdNEXT_EDIT0_Click();
    return w;
  }
  void import(TemplateWizard& w, int format, const QString& file) {
    w.graphics().cmdGRAPHIC_ADD_Click();
    w.add_graphic().optFORMAT_Click(format);
    chosen = file;
    w.add_graphic().cmdNEXT_EDIT2_Click();
  }
  const workspace::TemplatesState& state() const { return workspace::workspace().templates; }

  QString sources;
  QString chosen;
};

TEST_F(PsdImportEndToEnd, APsdAndAGifAreAnalysedMeasuredAndJoinTheTemplate) {
  TemplateWizard& w = editTemplate();
  const QString t = workspace::overlay().TemplateFolder;
  ASSERT_TRUE(psdwriter::write_psd_file(pipeline_test::label_template(320, 120, 3),
                                      QFile::encodeName(sources + "Label.psd").toStdString()));
  import(w, workspace::kAddPsd, sources + "Label.psd");
  ASSERT_EQ(w.step(), kStepNameFonts) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
  EXPECT_EQ(state().TimesFileName, "Label.times");
  EXPECT_EQ(w.chosen_text(0).properties, MSG(messages(), msg::kPhotoshopDocumentAnimated) + "  -  320 x 120\r\nAnimation, 3 frames.\r\nTotal time 0.30 sec.");
  EXPECT_EQ(w.name_fonts().shown().name, "label");
  EXPECT_TRUE(w.name_fonts().shown().fontsVisible);
  // The type layer's font, found through the system font dictionary.
  EXPECT_EQ(w.name_fonts().shown().fontLines, QStringList{"      ArialMT"}) << qPrintable(w.name_fonts().shown().fontLines.join('|'));
  EXPECT_FALSE(w.name_fonts().shown().missing);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(w.step(), kStepGraphics) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
  EXPECT_EQ(read(t + "label.psd"), read(sources + "Label.psd"));
  // The font file is copied beside it and named in the template's dictionary.
  const QByteArray dictionary = read(t + "fonts-dic.ini");
  EXPECT_TRUE(dictionary.startsWith("\xEF\xBB\xBF")) << dictionary.constData();
  const int at = dictionary.indexOf("\r\nArialMT=");
  ASSERT_GE(at, 0) << dictionary.constData();
  const QByteArray file = dictionary.mid(at + 10, dictionary.indexOf("\r\n", at + 2) - at - 10);
  EXPECT_TRUE(QFile::exists(t + QString::fromUtf8(file))) << file.constData();

  ASSERT_TRUE(write(sources + "Ticker.gif", pipeline_test::gif_animation({20, 30, 50})));
  import(w, workspace::kAddGif, sources + "Ticker.gif");
  ASSERT_EQ(w.step(), kStepNameFonts);
  EXPECT_EQ(w.chosen_text(0).properties, MSG(messages(), msg::kGifFileAnimated) + "  -  48 x 24\r\nAnimation, 3 frames.\r\nTotal time 1.00 sec.");
  EXPECT_FALSE(w.name_fonts().shown().fontsVisible);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(w.step(), kStepGraphics);

  ASSERT_EQ(state().TemplateGraphics.count(), 2);
  QStringList kinds;
  for (const workspace::TemplateGraphic& g : state().TemplateGraphics) kinds << g.FileName + ":" + QString::number(g.Kind);
  kinds.sort();
  EXPECT_EQ(kinds, QStringList({"label.psd:" + QString::number(workspace::kGraphicPsdAnimated),
                                "ticker.gif:" + QString::number(workspace::kGraphicGifAnimated)}));
  // With a PSD in the template its fields are set up next.
  w.graphics().cmdNEXT_EDIT1_Click();
  ASSERT_EQ(w.step(), kStepFields);
  EXPECT_TRUE(w.fields().shown().setupVisible);
}

}  // namespace
