/*
 * Checks how names are found without regard to case on a file system that tells case apart.
 * Wildcards are tested on plain strings; path resolution, the folder index and the listings run
 * against a small tree of mixed-case and accented names that the fixture builds anew for each
 * test. An exact spelling wins, otherwise the first name in name order does, and an empty string
 * means that nothing was found.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "platform/names.h"
#include "platform/paths.h"

using namespace platform;

TEST(Wildcard, MatchesWithoutRegardToCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // The dot is literal, so "pictor1.0.state" fails at the "1" where the pattern wants a dot. "*.*"
  // follows the Windows convention and also takes names without a dot.
  const Case cases[] = {
      {"pictor.*.state", "pictor.start.state", true},
      {"pictor.*.state", "PICTOR.037.State", true},
      {"pictor.*.state", "pictor1.0.state", false},
      {"pellam*.end.State", "pellamstage1.end.state", true},
      {"*.psd", "Vorlage.PSD", true},
      {"*.psd", "a.psd.bak", false},
      {"?.txt", "a.txt", true},
      {"?.txt", "ab.txt", false},
      {"*", "", true},
      {"*.*", "README", true},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"ÉTÉ*", "été 2017.png", true},
      {"exact.txt", "exact.txt", true},
      {"exact.txt", "exact.txt2", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wildcard_match(QString::fromUtf8(c.pattern), QString::fromUtf8(c.name)), c.match)
        << c.pattern << " ~ " << c.name;
  }
}

class NamesFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    root = with_trailing_separator(dir.path());
    ASSERT_TRUE(QDir().mkpath(root + "My Templates/Été Vorlage"));
    ASSERT_TRUE(QDir().mkpath(root + "Sub"));
    touch("My Templates/Été Vorlage/Layout.PSD");
    touch("My Templates/Été Vorlage/b file.png");
    touch("My Templates/Été Vorlage/a.png");
    touch("My Templates/Été Vorlage/C.png");
    touch("zeta.txt");
    touch("Alpha.txt");
    touch("beta.TXT");
  }
  // The folder must exist already. A failed assertion here returns from touch() only, so the test
  // is marked as failed but goes on.
  void touch(const QString& rel) {
    QFile f(root + rel);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  QTemporaryDir dir;
  QString root;
};

TEST_F(NamesFolder, ResolvesEachComponentWithoutRegardToCase) {
  const QString real = root + "My Templates/Été Vorlage/Layout.PSD";
  EXPECT_EQ(resolve_case(real), real);
  EXPECT_EQ(resolve_case(root + "my templates/ÉTÉ VORLAGE/layout.psd"), real);
  EXPECT_EQ(resolve_case(root + "MY TEMPLATES/été vorlage/"), root + "My Templates/Été Vorlage/");
  // One missing component empties the whole result; the part that was found is not returned.
  EXPECT_EQ(resolve_case(root + "my templates/missing/layout.psd"), "");
  EXPECT_EQ(resolve_case(""), "");
  EXPECT_TRUE(is_file(root + "my templates/été vorlage/LAYOUT.psd"));
  EXPECT_FALSE(is_folder(root + "my templates/été vorlage/LAYOUT.psd"));
  EXPECT_TRUE(is_folder(root + "SUB"));
  EXPECT_FALSE(path_exists(root + "nothing"));
}

// Names that differ only in case: the first in name order is taken, at
// any depth, whether the folders before it are spelt as on disk or not and
// however many parts of the path are missing.
TEST_F(NamesFolder, TakesTheFirstInNameOrderOfNamesDifferingInCase) {
  // These three can stand side by side only where the file system tells case apart.
  ASSERT_TRUE(QDir().mkpath(root + "Twins/deep/Er"));
  ASSERT_TRUE(QDir().mkpath(root + "Twins/deep/er"));
  ASSERT_TRUE(QDir().mkpath(root + "Twins/deep/ER"));
  touch("Twins/deep/ER/x.txt");
  touch("Twins/deep/er/Y.txt");
  struct Case {
    const char* asked;
    const char* found;  // empty: none
  };
  // No "eR" exists, so name order decides: capitals sort before small letters, which gives ER, Er,
  // er and makes ER the answer. "Y.txt" lies in "er" alone, so asking for it through "eR" finds
  // nothing, while the exact "er" leads to it.
  const Case cases[] = {
      {"Twins/deep/eR", "Twins/deep/ER"},
      {"twins/DEEP/eR/", "Twins/deep/ER/"},
      {"Twins/deep/eR/X.TXT", "Twins/deep/ER/x.txt"},
      {"twins/deep/eR/y.txt", ""},  // only the first twin is looked into
      {"Twins/deep/er/y.txt", "Twins/deep/er/Y.txt"},
      {"Twins/deep/eR/missing/x.txt", ""},
      {"Twins/missing/er", ""},
      {"TWINS/./deep/../deep/Er", "Twins/./deep/../deep/Er"},
  };
  for (const Case& c : cases) {
    const QString found = QString::fromUtf8(c.found);
    EXPECT_EQ(resolve_case(root + QString::fromUtf8(c.asked)), found.isEmpty() ? QString() : root + found) << c.asked;
  }
}

// A folder read once answers each name as resolve_case does (as spelt when
// it is there, else the first in name order), and keeps the caller's own
// additions and removals.
TEST_F(NamesFolder, AFolderReadOnceAnswersAsResolveCaseDoes) {
  ASSERT_TRUE(QDir().mkpath(root + "Twins/Er"));
  ASSERT_TRUE(QDir().mkpath(root + "Twins/er"));
  ASSERT_TRUE(QDir().mkpath(root + "Twins/ER"));
  const FolderIndex twins(root + "Twins");
  for (const char* asked : {"Er", "er", "ER", "eR"}) {
    const QString name = QString::fromUtf8(asked);
    // Cuts off the root and the six characters of "Twins/", leaving the bare name that entry()
    // returns.
    EXPECT_EQ(twins.entry(name), resolve_case(root + "Twins/" + name).mid(root.size() + 6)) << asked;
  }
  EXPECT_EQ(twins.entry("eR"), "ER");
  EXPECT_EQ(twins.entry("er"), "er");
  EXPECT_EQ(twins.entry("missing"), "");

  FolderIndex top(root);
  EXPECT_EQ(top.entry("ALPHA.TXT"), "Alpha.txt");
  EXPECT_EQ(top.entry("my templates"), "My Templates");
  EXPECT_EQ(top.entry("."), "");
  EXPECT_EQ(top.entry(".."), "");
  top.add("Gamma.txt");
  EXPECT_EQ(top.entry("gamma.TXT"), "Gamma.txt");
  top.remove("Alpha.txt");
  EXPECT_EQ(top.entry("alpha.txt"), "");
  // Spellings that differ in case are kept as separate entries: removing "ALPHA.txt" brings
  // "alpha.txt" forward instead of dropping both.
  top.add("ALPHA.txt");
  top.add("alpha.txt");
  EXPECT_EQ(top.entry("Alpha.TXT"), "ALPHA.txt");
  top.remove("ALPHA.txt");
  EXPECT_EQ(top.entry("Alpha.TXT"), "alpha.txt");

  EXPECT_EQ(FolderIndex(root + "missing").entry("x"), "");
  EXPECT_EQ(FolderIndex().entry("x"), "");
}

TEST_F(NamesFolder, ResolvesRelativePathsFromTheWorkingFolder) {
  // The working folder belongs to the whole process, so it is put back for later tests. The checks
  // in between are EXPECTs, which do not return early and skip that step.
  const QString old = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(root));
  EXPECT_EQ(resolve_case("my templates/été vorlage/a.PNG"), "My Templates/Été Vorlage/a.png");
  EXPECT_EQ(resolve_case("./ALPHA.txt"), "./Alpha.txt");
  QDir::setCurrent(old);
}

TEST_F(NamesFolder, ListsByPatternInNameOrder) {
  EXPECT_EQ(list_folder(root, "*.txt"), (QStringList{"Alpha.txt", "beta.TXT", "zeta.txt"}));
  // By plain character codes "C.png" would come first; here it follows "b file.png" because case
  // is ignored.
  EXPECT_EQ(list_folder(root + "my templates/été vorlage", "*.png"), (QStringList{"a.png", "b file.png", "C.png"}));
  EXPECT_EQ(list_matching(root + "MY TEMPLATES/ÉTÉ VORLAGE/*.psd"), (QStringList{"Layout.PSD"}));
  EXPECT_EQ(list_folder(root, "*", EntryKind::kFolders), (QStringList{"My Templates", "Sub"}));
  EXPECT_TRUE(list_folder(root + "missing", "*").isEmpty());
}

TEST(NameOrder, IgnoresCaseThenExactText) {
  // "A" and "a" are equal once case is ignored, and std::sort keeps no order among equals, so the
  // exact text has to decide between them.
  QStringList names{"b", "A", "a", "C", "ab"};
  std::sort(names.begin(), names.end(), name_less);
  EXPECT_EQ(names, (QStringList{"A", "a", "ab", "b", "C"}));
}
