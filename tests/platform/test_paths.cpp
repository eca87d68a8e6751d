/*
 * Checks the path helpers on fixed strings, and the choice of a program's data folder on a
 * temporary tree. Folder results end in one separator, so a name can be appended directly.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "platform/paths.h"

using namespace platform;

TEST(Paths, SeparatorHelpers) {
  EXPECT_EQ(native_separators("a\\b\\c.txt"), "a/b/c.txt");
  // An empty path stays empty: adding a separator would turn it into the root folder.
  EXPECT_EQ(with_trailing_separator(""), "");
  EXPECT_EQ(with_trailing_separator("/x/y"), "/x/y/");
  EXPECT_EQ(with_trailing_separator("/x/y//"), "/x/y/");
  EXPECT_EQ(with_trailing_separator("/"), "/");
  EXPECT_EQ(without_trailing_separator("/x/y/"), "/x/y");
  EXPECT_EQ(without_trailing_separator("/"), "/");
  EXPECT_EQ(join_path("", "a"), "a");
  EXPECT_EQ(join_path("/x", "a"), "/x/a");
  EXPECT_EQ(join_path("/x/", "a"), "/x/a");
  EXPECT_EQ(parent_folder("/x/y/z.txt"), "/x/y/");
  // The trailing separator does not count as a component of its own: the parent of "/x/y/" is
  // "/x/", not "/x/y/".
  EXPECT_EQ(parent_folder("/x/y/"), "/x/");
  EXPECT_EQ(parent_folder("z.txt"), "");
  EXPECT_EQ(last_component("/x/y/z.txt"), "z.txt");
  EXPECT_EQ(last_component("/x/y/"), "y");
  EXPECT_EQ(last_component("/"), "");
}

// An installed program folder finds the data beside it under share/; any
// other folder (a build's bin/, an installation without its share/ folder,
// a folder that only ends in a similar name) holds its data itself.
TEST(Paths, DataFolderOfAnInstallationAndOfABuild) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString prefix = dir.path() + "/usr";
  ASSERT_TRUE(QDir().mkpath(prefix + "/lib/tolsey-zeb-setup"));
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/bare/lib/tolsey-zeb-setup"));
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/build/bin"));
  // "mylib" ends in "lib" and a matching share/ folder exists beside it, so only a comparison of
  // the whole component turns this one down.
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/other/mylib/tolsey-zeb-setup"));
  ASSERT_TRUE(QDir().mkpath(dir.path() + "/other/share/tolsey-zeb-setup"));

  // Has to run before share/ is created below: the first case asks for the same folder again and
  // expects the other answer.
  EXPECT_EQ(data_folder_of(prefix + "/lib/tolsey-zeb-setup/"), prefix + "/lib/tolsey-zeb-setup/");  // no share/ yet
  ASSERT_TRUE(QDir().mkpath(prefix + "/share/tolsey-zeb-setup"));
  const struct {
    QString programs;
    QString data;
  } cases[] = {
      {prefix + "/lib/tolsey-zeb-setup/", prefix + "/share/tolsey-zeb-setup/"},
      {prefix + "/lib/tolsey-zeb-setup", prefix + "/share/tolsey-zeb-setup/"},
      {dir.path() + "/bare/lib/tolsey-zeb-setup", dir.path() + "/bare/lib/tolsey-zeb-setup/"},
      {dir.path() + "/build/bin/", dir.path() + "/build/bin/"},
      {dir.path() + "/other/mylib/tolsey-zeb-setup/", dir.path() + "/other/mylib/tolsey-zeb-setup/"},
  };
  for (const auto& c : cases) EXPECT_EQ(data_folder_of(c.programs), c.data) << c.programs.toStdString();
}
