// Links seen as themselves: a trailing separator never makes a check follow
// one, and a link anywhere on the way below a base folder is found.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/links.h"

using namespace platform;

TEST(Links, ALinkIsSeenAsItselfAndNeverFollowed) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString b = dir.path() + "/";
  ASSERT_TRUE(QDir().mkpath(b + "real/sub"));
  ASSERT_TRUE(QFile::link(b + "real", b + "link"));
  ASSERT_TRUE(QFile::link(b + "nothing", b + "dangling"));
  QFile file(b + "real/file");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();

  const struct {
    const char* path;
    bool link;
    bool realFolder;
  } cases[] = {
      {"real", false, true},     {"real/", false, true},    {"link", true, false},       {"link/", true, false},
      {"link//", true, false},   {"dangling", true, false}, {"real/file", false, false}, {"missing", false, false},
      {"link/sub", false, true},  // below a link: use no_link_below
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_link(b + c.path), c.link) << c.path;
    EXPECT_EQ(is_real_folder(b + c.path), c.realFolder) << c.path;
  }
  EXPECT_FALSE(is_link(QString()));
  EXPECT_FALSE(is_real_folder(QString()));

  const struct {
    const char* path;
    bool clear;
  } below[] = {
      {"", true},
      {"real", true},
      {"real/sub/", true},
      {"real/sub/not/yet", true},
      {"link", false},
      {"link/", false},
      {"link/sub", false},
      {"link/missing/x", false},
      {"dangling", false},
      {"real/file", false},
      {"real/file/x", false},
      {"real/../link", false},
      {"real/./sub", false},
  };
  for (const auto& c : below) EXPECT_EQ(no_link_below(b, b + c.path), c.clear) << c.path;
  // The base itself is not looked at; a path outside it is refused.
  EXPECT_TRUE(no_link_below(b + "link", b + "link/sub"));
  EXPECT_FALSE(no_link_below(b + "real", b + "realm"));
  EXPECT_FALSE(no_link_below(QString(), b + "real"));
}
