/*
 * Checks the platform layer in three places: splitting a command line into words, telling which
 * folders count as protected, and finding the program file behind a Windows-style name. The
 * splitting test is a plain table; the other two build what they need in a temporary folder of
 * their own.
 */
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/process.h"
#include "tests/support/test_support.h"

TEST(CommandLine, SplitByWindowsRules) {
  struct Case {
    const char* line;
    QStringList words;
  };
  for (const Case& c : {Case{"a b\tc", {"a", "b", "c"}}, Case{"  a   b  ", {"a", "b"}}, Case{"\"a b\" c", {"a b", "c"}},
                        Case{"a\"b c\"d", {"ab cd"}}, Case{"\"\"", {""}}, Case{"a\\b\\c", {"a\\b\\c"}},
                        Case{"a\\\"b", {"a\"b"}}, Case{"a\\\\\"b c\"", {"a\\b c"}}, Case{"\"a\"\"b\"", {"a\"b"}},
                        Case{"/x:.\\ /a", {"/x:.\\", "/a"}}, Case{"", {}}}) {
    EXPECT_EQ(platform::split_command_line(QString::fromUtf8(c.line)), c.words) << c.line;
  }
}

TEST(Files, ProtectedFolders) {
  QTemporaryDir dir;
  EXPECT_TRUE(platform::is_protected_folder(""));
  EXPECT_TRUE(platform::is_protected_folder("/"));
  EXPECT_TRUE(platform::is_protected_folder(QDir::homePath() + "/"));
  EXPECT_TRUE(platform::is_protected_folder(QDir::homePath() + "/."));
  EXPECT_FALSE(platform::is_protected_folder(dir.path()));
  EXPECT_FALSE(platform::is_protected_folder(QDir::homePath() + "/surely-not-there/x"));
  const QString link = dir.path() + "/home-link";
  ASSERT_TRUE(QFile::link(QDir::homePath(), link));
  // The link has a harmless name but leads to the home folder, so the check has to follow links
  // and not just compare text.
  EXPECT_TRUE(platform::is_protected_folder(link));
}

TEST(Files, ResolveProgram) {
  QTemporaryDir dir;
  const QString bin = dir.path() + "/bin/";
  QDir().mkpath(bin);
  ASSERT_TRUE(testsupport::write_file(bin + "Pellam", "#!/bin/sh\n"));
  EXPECT_EQ(platform::resolve_program(bin + "Pellam.exe"), bin + "Pellam");
  // Backslashes, the wrong case in folder and file, and the .exe ending are all resolved to the
  // name as it is on disk.
  EXPECT_EQ(platform::resolve_program(dir.path() + "\\BIN\\pellam.EXE"), bin + "Pellam");
  EXPECT_EQ(platform::resolve_program(bin + "missing.exe"), QString());
  // findExecutable returns an empty string when the tool is not installed, so the comparison holds
  // on either kind of machine.
  EXPECT_EQ(platform::resolve_program(bin + "pngquant.exe"),
            QStandardPaths::findExecutable("pngquant"));  // from the PATH, when there
}
