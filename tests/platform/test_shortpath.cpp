/*
 * Checks that short_path_in turns an existing path into one without blanks or non-ASCII
 * characters, working on real folders and links. The fixture makes a fresh temporary tree with one
 * folder whose name needs an alias and one whose name does not. A repeated call with the same
 * aliases folder must find the link left by the call before it, and correct it when it points
 * elsewhere.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/shortpath.h"

using namespace platform;

class ShortPathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = with_trailing_separator(dir.path());
    aliases = root + "aliases/";
    ASSERT_TRUE(QDir().mkpath(root + "Tolsey ZEB Setup/_Templates_"));
    QFile f(root + "Tolsey ZEB Setup/Vorlage été.psd");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(QDir().mkpath(root + "plain"));
  }
  QTemporaryDir dir;
  QString root;
  QString aliases;
};

TEST_F(ShortPathTest, BlankFreeAsciiPathIsItself) {
  if (!is_blank_free_ascii(root)) GTEST_SKIP() << "temporary folder has blanks";
  EXPECT_EQ(short_path_in(root + "plain", aliases), root + "plain");
  EXPECT_EQ(short_path_in(root + "plain/", aliases), root + "plain/");
  // The name is found without regard to case and returned as it is spelled on disk, even on a
  // case-sensitive file system.
  EXPECT_EQ(short_path_in(root + "PLAIN/", aliases), root + "plain/");
}

TEST_F(ShortPathTest, MissingPathIsEmpty) {
  EXPECT_EQ(short_path_in(root + "missing thing", aliases), "");
  EXPECT_EQ(short_path_in("", aliases), "");
}

TEST_F(ShortPathTest, PathWithBlanksGetsAStableAlias) {
  const QString folder = root + "Tolsey ZEB Setup/";
  const QString alias = short_path_in(folder, aliases);
  ASSERT_FALSE(alias.isEmpty());
  EXPECT_TRUE(is_blank_free_ascii(alias));
  EXPECT_TRUE(alias.endsWith('/'));
  EXPECT_TRUE(QFileInfo::exists(alias + "_Templates_"));
  EXPECT_EQ(short_path_in(folder, aliases), alias);
  EXPECT_EQ(short_path_in(root + "Tolsey ZEB Setup", aliases), without_trailing_separator(alias));

  const QString file = short_path_in(folder + "Vorlage été.psd", aliases);
  ASSERT_FALSE(file.isEmpty());
  EXPECT_TRUE(is_blank_free_ascii(file));
  EXPECT_TRUE(file.endsWith(".psd"));
  EXPECT_TRUE(QFileInfo(file).isFile());
  EXPECT_NE(file, alias);
}

TEST_F(ShortPathTest, StaleAliasIsRepointed) {
  const QString folder = root + "Tolsey ZEB Setup";
  const QString alias = short_path_in(folder, aliases);
  ASSERT_FALSE(alias.isEmpty());
  // The folder was given without a trailing separator, so the alias has none and remove() deletes
  // the link itself; link() then needs the name to be free.
  ASSERT_TRUE(QFile::remove(alias));
  ASSERT_TRUE(QFile::link(root + "plain", alias));
  EXPECT_EQ(short_path_in(folder, aliases), alias);
  EXPECT_EQ(QFileInfo(alias).symLinkTarget(), folder);
}
