// The template's fonts: read from the analysis run's list, written as the
// template's own dictionary; Typeready's start-up run.

#include <QFile>

#include "setup/pipeline/template_fonts.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

class TemplateFontsTest : public pipeline_test::PipelineTest {};

TEST_F(TemplateFontsTest, ReadAndWrittenBack) {
  // Of these six lines three become fonts. The two that start with ";" are dropped, even the one
  // that holds "=", and so is the line whose name is empty.
  const QByteArray used =
      "\xEF\xBB\xBF;fonts-dic.ini created automatically\r\n"
      "ArialMT = C:/Windows/Fonts/ArialBD.TTF\r\n"
      "Liberation = LiberationSans.ttf\r\n"
      "; a comment = x\r\n"
      " = no name\r\n"
      "Grüße=/usr/share/fonts/truetype/Grüße.otf\r\n";
  ASSERT_TRUE(write(templ + "fonts-dic.used", used));
  // The file was written in lower case and is asked for in upper case, so on a case-sensitive file
  // system this passes only if the name is looked up without regard to case.
  pipeline::restore_template_fonts(pipelineState, templ + "FONTS-DIC.USED");
  const auto& fonts = pipelineState.state().TemplateFonts;
  ASSERT_EQ(fonts.upper_bound(), 3);
  EXPECT_EQ(fonts[1].FontName, "ArialMT");
  // The path keeps its letter case and gets backslashes, while FontFile is its last part in lower
  // case.
  EXPECT_EQ(fonts[1].FontPath, "C:\\Windows\\Fonts\\ArialBD.TTF");
  EXPECT_EQ(fonts[1].FontFile, "arialbd.ttf");
  EXPECT_EQ(fonts[2].FontFile, "liberationsans.ttf");
  EXPECT_EQ(fonts[3].FontName, "Grüße");
  EXPECT_EQ(fonts[3].FontFile, "grüße.otf");

  ASSERT_TRUE(
      pipeline::save_template_fonts(stateOwner->env(), templ + "fonts-dic.ini", pipelineState.state().TemplateFonts));
  const QByteArray saved = read(templ + "fonts-dic.ini");
  ASSERT_TRUE(saved.startsWith("\xEF\xBB\xBF;"));
  EXPECT_TRUE(saved.contains("fonts used in this template"));
  // The folder is dropped on saving, but the file name comes out as it was spelled in the path:
  // "ArialBD.TTF", not the "arialbd.ttf" of FontFile.
  EXPECT_TRUE(saved.endsWith("\r\nArialMT=ArialBD.TTF\r\nLiberation=LiberationSans.ttf\r\nGrüße=Grüße.otf\r\n"));
}

TEST_F(TemplateFontsTest, AnsiFilesAndMissingFiles) {
  // Without a byte-order mark, and with a lone E9 byte that is not valid UTF-8, the text has to be
  // read as ANSI, where E9 is "é".
  ASSERT_TRUE(write(templ + "fonts-dic.used", ";x\r\nCaf\xE9=caf\xE9.ttf\r\n"));
  pipeline::restore_template_fonts(pipelineState, templ + "fonts-dic.used");
  ASSERT_EQ(pipelineState.state().TemplateFonts.upper_bound(), 1);
  EXPECT_EQ(pipelineState.state().TemplateFonts[1].FontName, "Café");
  pipeline::restore_template_fonts(pipelineState, templ + "missing.used");
  // The font read just before must be gone: a missing file empties the list instead of leaving the
  // last template's fonts in it.
  EXPECT_TRUE(pipelineState.state().TemplateFonts.is_empty());
}

TEST_F(TemplateFontsTest, TypereadyRunsInTheGivenFolderWithItsOwnPathAlone) {
  use_fake_programs({"Typeready"});
  const QString root = workspace::owner().state().settings.RootFolder;
  pipeline::run_Typeready(stateOwner->env(), root);
  // A logged call is the program's name and its arguments joined by tabs, so the bare name means
  // that no argument was passed.
  EXPECT_EQ(calls(root), QStringList({"Typeready"}));
  QFile::remove(programFolder() + "Typeready");
  pipeline::run_Typeready(stateOwner->env(), root);  // a missing tool is passed over
  EXPECT_EQ(calls(root).size(), 1);
}

TEST_F(TemplateFontsTest, TheWorkaroundNeedsATemplateFolder) {
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.TemplateFolder.clear(); });
  EXPECT_FALSE(pipeline::open_template_folder(workspace::owner().state().overlay.TemplateFolder));
}

}  // namespace
