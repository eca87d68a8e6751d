#include <gtest/gtest.h>

#include "platform/paths.h"

using namespace platform;

TEST(Paths, SeparatorHelpers) {
  EXPECT_EQ(nativeSeparators("a\\b\\c.txt"), "a/b/c.txt");
  EXPECT_EQ(withTrailingSeparator(""), "");
  EXPECT_EQ(withTrailingSeparator("/x/y"), "/x/y/");
  EXPECT_EQ(withTrailingSeparator("/x/y//"), "/x/y/");
  EXPECT_EQ(withTrailingSeparator("/"), "/");
  EXPECT_EQ(withoutTrailingSeparator("/x/y/"), "/x/y");
  EXPECT_EQ(withoutTrailingSeparator("/"), "/");
  EXPECT_EQ(joinPath("", "a"), "a");
  EXPECT_EQ(joinPath("/x", "a"), "/x/a");
  EXPECT_EQ(joinPath("/x/", "a"), "/x/a");
  EXPECT_EQ(parentFolder("/x/y/z.txt"), "/x/y/");
  EXPECT_EQ(parentFolder("/x/y/"), "/x/");
  EXPECT_EQ(parentFolder("z.txt"), "");
  EXPECT_EQ(lastComponent("/x/y/z.txt"), "z.txt");
  EXPECT_EQ(lastComponent("/x/y/"), "y");
  EXPECT_EQ(lastComponent("/"), "");
}
