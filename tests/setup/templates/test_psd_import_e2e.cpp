// The wizard's import of a PSD and a GIF through the real analysis: the
// batch runner, KX-Pictor and Framesplit of the build on files made by our
// PSD writer and GIF fixture. The times files, the field and the font the
// analysis finds reach the wizard's steps and the template.

#include <gtest/gtest.h>

#include <QFile>

#include "platform/fonts.h"
#include "platform/process.h"
#include "setup/pipeline/template_fonts.h"
#include "setup/templates/graphics_steps.h"
#include "tests/setup/pipeline/e2e_template.h"
#include "tests/setup/templates/templates_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/font_fixture.h"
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
                      templates_test::crlf(
                          {"resolution = 1920x1080 Full HD *", "pixels = 1920 1080", "framerate = 50", "fps = 50"})));
    workspace::restore_tv_resolutions_ini(*stateOwner);
    // The build's own programs from here on.
    workspace::owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) {
      w.env.programFolder = testsupport::bin_dir() + "/";
      w.env.dataFolder = w.env.programFolder;
    });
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
    TemplateWizard& w = start(templates::kWizardManage);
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
  const templates::TemplatesState& state() const { return wizardState.state(); }
  // A PSD of the label template with its type layer in `font`.
  QString psd_in_font(const QString& name, const std::u16string& font) {
    const QString path = sources + name;
    EXPECT_TRUE(psdwriter::write_psd_file(pipeline_test::label_template(320, 120, 3, font),
                                          QFile::encodeName(path).toStdString()));
    return path;
  }
  QString way_out(const QString& fonts) const {
    return MSG(messages(), workspace::MessageText(msg::kFontsMissingWayOut, {fonts, platform::user_font_folder()}));
  }

  QString sources;
  QString chosen;
};

TEST_F(PsdImportEndToEnd, APsdAndAGifAreAnalysedMeasuredAndJoinTheTemplate) {
  TemplateWizard& w = editTemplate();
  const QString t = workspace::owner().state().overlay.TemplateFolder;
  ASSERT_TRUE(psdwriter::write_psd_file(pipeline_test::label_template(320, 120, 3),
                                        QFile::encodeName(sources + "Label.psd").toStdString()));
  import(w, templates::kAddPsd, sources + "Label.psd");
  ASSERT_EQ(w.step(), WizardStep::kNameFonts) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
  EXPECT_EQ(state().TimesFileName, "Label.times");
  EXPECT_EQ(w.chosen_text(0).properties, MSG(messages(), msg::kPhotoshopDocumentAnimated) +
                                             "  -  320 x 120\r\nAnimation, 3 frames.\r\nTotal time 0.30 sec.");
  EXPECT_EQ(w.name_fonts().shown().name, "label");
  EXPECT_TRUE(w.name_fonts().shown().fontsVisible);
  // The type layer's font, found through the system font dictionary.
  EXPECT_EQ(w.name_fonts().shown().fontLines, QStringList{"      ArialMT"})
      << qPrintable(w.name_fonts().shown().fontLines.join('|'));
  EXPECT_FALSE(w.name_fonts().shown().missing);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(w.step(), WizardStep::kGraphics) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
  EXPECT_EQ(read(t + "label.psd"), read(sources + "Label.psd"));
  // The font file is copied beside it and named in the template's dictionary.
  const QByteArray dictionary = read(t + "fonts-dic.ini");
  EXPECT_TRUE(dictionary.startsWith("\xEF\xBB\xBF")) << dictionary.constData();
  const int at = dictionary.indexOf("\r\nArialMT=");
  ASSERT_GE(at, 0) << dictionary.constData();
  const QByteArray file = dictionary.mid(at + 10, dictionary.indexOf("\r\n", at + 2) - at - 10);
  EXPECT_TRUE(QFile::exists(t + QString::fromUtf8(file))) << file.constData();

  ASSERT_TRUE(write(sources + "Ticker.gif", pipeline_test::gif_animation({20, 30, 50})));
  import(w, templates::kAddGif, sources + "Ticker.gif");
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  EXPECT_EQ(w.chosen_text(0).properties,
            MSG(messages(), msg::kGifFileAnimated) + "  -  48 x 24\r\nAnimation, 3 frames.\r\nTotal time 1.00 sec.");
  EXPECT_FALSE(w.name_fonts().shown().fontsVisible);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(w.step(), WizardStep::kGraphics);

  ASSERT_EQ(state().TemplateGraphics.count(), 2);
  QStringList kinds;
  for (const templates::TemplateGraphic& g : state().TemplateGraphics)
    kinds << g.FileName + ":" + QString::number(g.Kind);
  kinds.sort();
  EXPECT_EQ(kinds, QStringList({"label.psd:" + QString::number(templates::kGraphicPsdAnimated),
                                "ticker.gif:" + QString::number(templates::kGraphicGifAnimated)}));
  // With a PSD in the template its fields are set up next.
  w.graphics().cmdNEXT_EDIT1_Click();
  ASSERT_EQ(w.step(), WizardStep::kFields);
  EXPECT_TRUE(w.fields().shown().setupVisible);
}

// A PSD whose font this computer lacks cannot join the template until the
// font is there; installed for the user (in a folder of the user's fonts
// folder), "Look again" finds it, the name typed stays, and the font file
// joins the template with the PSD.
TEST_F(PsdImportEndToEnd, APsdWhoseFontIsMissingJoinsOnceTheFontIsInstalledForTheUser) {
  const QByteArray font = testsupport::font_no_computer_has("Kx Look Again", "KxLookAgain-Regular");
  ASSERT_FALSE(font.isEmpty());
  TemplateWizard& w = editTemplate();
  const QString t = workspace::owner().state().overlay.TemplateFolder;
  import(w, templates::kAddPsd, psd_in_font("Lower.psd", u"KxLookAgain-Regular"));
  ASSERT_EQ(w.step(), WizardStep::kNameFonts) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
  EXPECT_EQ(w.name_fonts().shown().fontLines, QStringList{"** KxLookAgain-Regular"});
  EXPECT_TRUE(w.name_fonts().shown().missing);
  EXPECT_EQ(w.name_fonts().shown().wayOut, way_out("KxLookAgain-Regular"));
  w.name_fonts().cmdNEXT_EDIT3_Click();
  EXPECT_EQ(w.step(), WizardStep::kNameFonts);
  w.name_fonts().txtEDIT3_CHOOSEN_RENAME_Change("lower third");
  w.name_fonts().cmdEDIT3_FONTS_AGAIN_Click();
  EXPECT_TRUE(w.name_fonts().shown().missing) << "not installed yet";

  const QString installed = platform::user_font_folder() + "/kx-tests/KxLookAgain.ttf";
  ASSERT_TRUE(QDir().mkpath(platform::user_font_folder() + "/kx-tests"));
  ASSERT_TRUE(write(installed, font));
  w.name_fonts().cmdEDIT3_FONTS_AGAIN_Click();
  EXPECT_EQ(w.name_fonts().shown().fontLines, QStringList{"      KxLookAgain-Regular"});
  EXPECT_FALSE(w.name_fonts().shown().missing);
  EXPECT_EQ(w.name_fonts().shown().wayOut, "");
  EXPECT_EQ(w.name_fonts().shown().name, "lower third");
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(w.step(), WizardStep::kGraphics) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
  EXPECT_TRUE(QFile::exists(t + "lower third.psd"));
  EXPECT_TRUE(read(t + "fonts-dic.ini").endsWith("\r\nKxLookAgain-Regular=KxLookAgain.ttf\r\n"))
      << read(t + "fonts-dic.ini").constData();
  EXPECT_EQ(read(t + "KxLookAgain.ttf"), font);
  QDir(platform::user_font_folder() + "/kx-tests").removeRecursively();
}

// A font file given for the missing font in the step goes into the template
// with the PSD and is named in its dictionary; a file that is no font is
// refused, and what was given for a PSD that does not join stays out of the
// template.
TEST_F(PsdImportEndToEnd, APsdWhoseFontIsMissingJoinsWithTheFontFileGivenForIt) {
  const QString given = sources + "Given Bold.ttf";
  ASSERT_TRUE(write(given, testsupport::font_no_computer_has("Kx Given", "KxGiven-Bold")));
  ASSERT_TRUE(write(sources + "notes.ttf", "not a font at all"));
  TemplateWizard& w = editTemplate();
  const QString t = workspace::owner().state().overlay.TemplateFolder;
  const QString psd = psd_in_font("Promo.psd", u"KxGiven-Bold");
  std::deque<QString> files;
  QStringList titles;
  QStringList filters;
  auto give = [&](const QString& file) {
    files = {file};
    services.askOpenFile = [&](const QString& title, const QString& filter, const QString&) {
      titles << title;
      filters << filter;
      const QString f = files.empty() ? QString() : files.front();
      if (!files.empty()) files.pop_front();
      return f;
    };
    w.name_fonts().cmdEDIT3_FONT_FILE_Click();
  };

  import(w, templates::kAddPsd, psd);
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  give(given);
  EXPECT_FALSE(w.name_fonts().shown().missing);
  w.name_fonts().cmdBACK_EDIT3_Click();
  EXPECT_FALSE(QFile::exists(t + "Given Bold.ttf"));
  EXPECT_FALSE(QFile::exists(t + "fonts-dic.ini"));

  files = {psd};
  w.add_graphic().cmdNEXT_EDIT2_Click();
  ASSERT_EQ(w.step(), WizardStep::kNameFonts);
  EXPECT_TRUE(w.name_fonts().shown().missing) << "a new import starts without the file given before";
  boxes.clear();
  give(sources + "notes.ttf");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, MSG(messages(), workspace::MessageText(msg::kNotAFontFile, {"notes.ttf", "KxGiven-Bold"})));
  EXPECT_TRUE(w.name_fonts().shown().missing);
  give(QString());  // the dialog cancelled
  EXPECT_TRUE(w.name_fonts().shown().missing);
  give(given);
  EXPECT_EQ(titles.last(), MSG(messages(), workspace::MessageText(msg::kFontFileFor, {"KxGiven-Bold"})));
  EXPECT_EQ(filters.last(), "*.ttf;*.otf|*.ttf;*.otf");
  EXPECT_EQ(w.name_fonts().shown().fontLines, QStringList{"      KxGiven-Bold"});
  EXPECT_FALSE(w.name_fonts().shown().missing);
  w.name_fonts().cmdNEXT_EDIT3_Click();
  ASSERT_EQ(w.step(), WizardStep::kGraphics) << (boxes.empty() ? std::string() : boxes.back().text.toStdString());
  EXPECT_TRUE(read(t + "fonts-dic.ini").endsWith("\r\nKxGiven-Bold=Given Bold.ttf\r\n"))
      << read(t + "fonts-dic.ini").constData();
  EXPECT_EQ(read(t + "Given Bold.ttf"), read(given));
  // The template's own analysis finds it there.
  EXPECT_EQ(w.graphics().shown().fontLines, QStringList{"++\tKxGiven-Bold"});
}

}  // namespace
