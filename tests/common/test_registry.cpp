/*
 * Checks the registry routines against a store kept in a file. The fixture points the platform
 * layer at a file in a temporary folder before each test and withdraws it afterwards, so no test
 * sees the values of another. A key has to be created before values can be set in it; reading
 * needs no such step and gives an empty text when nothing is found.
 */
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "common/registry.h"

using namespace common;

class Registry : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    platform::set_registry_file(dir.path() + "/registry.ini");
  }
  // Runs before the temporary folder is deleted, so the global setting does not go on naming a
  // file that is gone.
  void TearDown() override { platform::set_registry_file(QString()); }
  QTemporaryDir dir;
  const QString viewer = QStringLiteral("Software\\PhapSoftware\\ImageGlass");
};

TEST_F(Registry, ValuesKeepTheirTypes) {
  EXPECT_EQ(SetRegValue(HKEY_CURRENT_USER, viewer, "Zoom", "1", REG_SZ), 2);  // key missing
  EXPECT_EQ(CreateRegKey(HKEY_CURRENT_USER, viewer), 0);
  EXPECT_EQ(CreateRegKey(HKEY_CURRENT_USER, viewer), 0);
  // The text is full of characters with a meaning in an ini file, such as the semicolon, the
  // equals sign, quotes and the backslash. They have to come back unchanged below.
  EXPECT_EQ(SetRegValue(HKEY_CURRENT_USER, viewer, "Title", "A, b; c = \"d\" %x%/\\", REG_SZ), 0);
  EXPECT_EQ(SetRegValue(HKEY_CURRENT_USER, viewer, "Count", "1234", REG_DWORD), 0);
  EXPECT_EQ(SetRegValue(HKEY_CURRENT_USER, viewer, "Other", "x", 3), 0);  // stores nothing
  EXPECT_EQ(SetRegValue(HKEY_CURRENT_USER, viewer, "Empty", "", REG_SZ), 0);

  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, viewer, "Title"), QStringLiteral("A, b; c = \"d\" %x%/\\"));
  // Values are read as text whatever their type, so the number comes back as "1234". Names of keys
  // and values ignore case, and the key in the next check uses forward slashes.
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, viewer, "count"), QStringLiteral("1234"));
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, "software/phapsoftware/IMAGEGLASS", "TITLE"),
            QStringLiteral("A, b; c = \"d\" %x%/\\"));
  // An unsupported type, an empty text, a missing value, a missing key and an unknown root all
  // read as empty; the caller cannot tell them apart.
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, viewer, "Other"), QString());
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, viewer, "Empty"), QString());
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, viewer, "Missing"), QString());
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, "Software\\Missing", "Title"), QString());
  EXPECT_EQ(GetRegValue(0x12345u, viewer, "Title"), QString());
  // Parents of a created key exist.
  EXPECT_EQ(SetRegValue(HKEY_CURRENT_USER, "Software\\PhapSoftware", "x", "y", REG_SZ), 0);
}

TEST_F(Registry, ExpandableTextStaysUnexpanded) {
  const QString key = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders");
  // Nothing is stored yet, so the answer is the Documents folder that Qt reports. Once a value is
  // stored below, that one is returned instead, with its %USERPROFILE% left as written.
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, key, "Personal"),
            QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
  ASSERT_EQ(CreateRegKey(HKEY_CURRENT_USER, key), 0);
  ASSERT_EQ(platform::reg_set_value(HKEY_CURRENT_USER, key, "Personal",
                                    {REG_EXPAND_SZ, QStringLiteral("%USERPROFILE%\\Documents")}),
            0);
  EXPECT_EQ(GetRegValue(HKEY_CURRENT_USER, key, "Personal"), QStringLiteral("%USERPROFILE%\\Documents"));
}
