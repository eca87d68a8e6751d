/*
 * Runs the entangle and KX-Pictor programs in a temporary folder and checks that they agree on one
 * scrambled text. The first test follows a command line from scrambling through the library
 * decoder, KX-Pictor and back through entangle -d; the second pins exit codes and messages for bad
 * input.
 */
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "tests/support/test_support.h"

using testsupport::run_program;

TEST(EntangleTool, WritesACommandFileThatStartsKxPictor) {
  QTemporaryDir dir;
  const auto made = run_program("entangle", {"/a", "/f:.", QString::fromUtf8("/t:/tpl/été")}, dir.path());
  ASSERT_EQ(made.exitCode, 0);
  // The output is saved unchanged as pictor.bin, so an added line end would become part of the
  // command file.
  EXPECT_FALSE(made.out.endsWith('\n'));
  EXPECT_EQ(entangle::unscramble_bytes(made.out.toStdString()), std::string("/a /f:. /t:/tpl/été"));
  ASSERT_TRUE(testsupport::write_file(dir.filePath("pictor.bin"), made.out));

  // the options are read; the run then finds no descriptor
  const auto run = run_program("KX-Pictor", {"/c", "pictor.bin"}, dir.path());
  EXPECT_EQ(run.exitCode, 64);
  EXPECT_TRUE(run.out.contains(QString::fromUtf8("Template path: /tpl/été\n").toUtf8()));

  const auto read = run_program("entangle", {"-d", "pictor.bin"}, dir.path());
  EXPECT_EQ(read.exitCode, 0);
  EXPECT_EQ(read.out, QString::fromUtf8("/a /f:. /t:/tpl/été\n").toUtf8());
}

TEST(EntangleTool, ReportsBadInput) {
  QTemporaryDir dir;
  ASSERT_TRUE(testsupport::write_file(dir.filePath("bad.bin"), "K00"));
  const auto bad = run_program("entangle", {"-d", "bad.bin"}, dir.path());
  // Undecodable content gives 1; an unreadable file or missing arguments give 2.
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_TRUE(bad.err.contains("not a valid scrambled text"));
  const auto missing = run_program("entangle", {"-d", "missing.bin"}, dir.path());
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(missing.err.contains("cannot read"));
  EXPECT_EQ(run_program("entangle", {}, dir.path()).exitCode, 2);
}
