/*
 * Checks that decodeCommandFile turns scrambled bytes back into their ANSI text and returns an
 * empty string for damaged lines.
 */
#include <gtest/gtest.h>

#include "pictor/command_file.h"
#include "tests/common/entangle_vectors.h"

TEST(CommandFile, DecodesTheScramblersVectors) {
  for (const auto& v : vectors::entangle_vectors()) {
    EXPECT_EQ(pictor::decodeCommandFile(v.scrambled), v.ansi.toStdString()) << v.utf8;
  }
  for (const std::string& line : vectors::damaged_lines()) {
    EXPECT_EQ(pictor::decodeCommandFile(line), "") << line;
  }
}
