#include <gtest/gtest.h>

#include "platform/paths.h"

using namespace platform;

TEST(Paths, SeparatorHelpers) {
  EXPECT_EQ(native_separators("a\\b\\c.txt"), "a/b/c.txt");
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
  EXPECT_EQ(parent_folder("/x/y/"), "/x/");
  EXPECT_EQ(parent_folder("z.txt"), "");
  EXPECT_EQ(last_component("/x/y/z.txt"), "z.txt");
  EXPECT_EQ(last_component("/x/y/"), "y");
  EXPECT_EQ(last_component("/"), "");
}
