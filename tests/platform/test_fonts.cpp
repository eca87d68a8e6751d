// Fonts as this computer has them: the user's own fonts folder, and what
// a font file is.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/fonts.h"
#include "tests/support/font_fixture.h"
#include "tests/support/test_support.h"

namespace {

TEST(FontsTest, TheUsersFontFolderLiesInItsDataFolder) {
  EXPECT_EQ(platform::user_font_folder(), qEnvironmentVariable("XDG_DATA_HOME") + "/fonts");
}

TEST(FontsTest, AFontFileGivesThePostScriptNameOfItsFirstFace) {
  const QString liberation = testsupport::installed_font_file("LiberationSans-Regular.ttf");
  ASSERT_FALSE(liberation.isEmpty()) << "the Liberation fonts are installed by the setup";
  EXPECT_EQ(platform::font_postscript_name(liberation), "LiberationSans");
  QTemporaryDir dir;
  const QString renamed = dir.filePath("renamed.ttf");
  ASSERT_TRUE(testsupport::write_file(renamed, testsupport::font_no_computer_has("Kx Nowhere", "KxNowhere-Regular")));
  EXPECT_EQ(platform::font_postscript_name(renamed), "KxNowhere-Regular");
  // No font: a picture named as one, a cut-off font, a missing file.
  ASSERT_TRUE(testsupport::write_file(dir.filePath("picture.ttf"), "\x89PNG\r\n\x1a\n not a font"));
  EXPECT_EQ(platform::font_postscript_name(dir.filePath("picture.ttf")), "");
  ASSERT_TRUE(testsupport::write_file(dir.filePath("cut.ttf"), testsupport::read_file(liberation).left(300)));
  EXPECT_EQ(platform::font_postscript_name(dir.filePath("cut.ttf")), "");
  EXPECT_EQ(platform::font_postscript_name(dir.filePath("missing.ttf")), "");
}

}  // namespace
