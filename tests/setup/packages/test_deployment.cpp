// Deployment: staged items go in place by renames, overwritten folders move
// to the recycle folder, and a failure undoes every step.

#include <gtest/gtest.h>

#include <QFile>

#include <unistd.h>

#include "setup/packages/archive_check.h"
#include "setup/packages/deployment.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/package_fixture.h"

namespace {

using packages::DeployItem;

// Builds staged items in the temp folder and deploys them into the labels folder. The tests then
// compare the workspace before and after, with the temp folder left out.
class DeploymentTest : public packages_test::PackageTest {
 protected:
  // Each file holds its own name as its content. The staged folder is moved away by a deployment,
  // so the items of a test use different numbers as names and do not mix their files.
  QString source(const QString& name, const QStringList& files) {
    const QString f = temp_folder() + QStringLiteral("unpacked/") + name + QLatin1Char('/');
    QDir().mkpath(f);
    for (const QString& file : files) write(f + file, file.toUtf8());
    return f;
  }
  // The order follows the fields of DeployItem: the staged folder, the folder it goes into, its
  // name there, the recycle folder, and whether an existing folder may be replaced.
  DeployItem item(const QString& src, const QString& target, bool overwrite) {
    return {src, labels(), target, labels() + QStringLiteral("_recycled_/"), overwrite};
  }
  bool deploy(const std::vector<DeployItem>& items, QString* error) {
    // The deployment is local, so it is already destroyed when a test looks at the folders: what
    // the tests see includes anything done at its end.
    packages::Deployment d;
    workspace::MessageText why;
    // A refusal by prepare skips commit; either of them leaves its reason in the same message.
    const bool ok = d.prepare(items, &why) && d.commit(nullptr, &why);
    *error = workspace::default_msg(why);
    return ok;
  }
};

// The target "news" meets the existing "News": names match whatever their letter case, and the new
// folder takes the item's spelling. The recycle folder already holds a "News", so the old folder
// goes there as "news(1)".
TEST_F(DeploymentTest, OverwriteRecyclesTheOldFolderWithItsSubfolders) {
  make_overlay(QStringLiteral("News"), QStringLiteral("T"));
  write(labels() + QStringLiteral("_recycled_/News/old.ini"), "earlier deletion");
  QString error;
  ASSERT_TRUE(
      deploy({item(source(QStringLiteral("1"), {QStringLiteral("fields.ini")}), QStringLiteral("news"), true)}, &error))
      << error.toStdString();
  // Exactly one entry: the old folder is replaced, and none of its files are merged into the new
  // one.
  EXPECT_EQ(testsupport::entries(labels() + QStringLiteral("news")), QStringList{QStringLiteral("fields.ini")});
  EXPECT_FALSE(QFileInfo::exists(labels() + QStringLiteral("News")));
  // The earlier deletion stays; the overwritten folder, frames and bank files included, is next to it.
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("_recycled_/News/old.ini")));
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("_recycled_/news(1)/temp/temp.image")));
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("_recycled_/news(1)/label.0000.png")));
  // The staging folder is gone once the deployment has succeeded.
  EXPECT_FALSE(QFileInfo::exists(labels() + QStringLiteral(".zeb-import")));
}

// "Sport" exists merely as the parent of "Sport/Scores" and holds no files of its own, so an item
// may join it without the overwrite flag.
TEST_F(DeploymentTest, FolderWithoutFilesTakesTheFilesAndKeepsItsSubfolders) {
  make_overlay(QStringLiteral("Sport/Scores"), QStringLiteral("T"));
  QString error;
  ASSERT_TRUE(deploy({item(source(QStringLiteral("1"), {QStringLiteral("fields.ini"), QStringLiteral("programme.ini")}),
                           QStringLiteral("Sport"), false)},
                     &error))
      << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("Sport/fields.ini")));
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("Sport/Scores/programme.ini")));
}

// A nested target gets the parent folders the workspace lacks (a new
// workspace has no "Automatic Templates/"); an item after it that fails
// takes them away again. A parent that is a file refuses the item.
TEST_F(DeploymentTest, NestedTargetGetsTheParentFoldersItLacks) {
  QString error;
  ASSERT_TRUE(deploy({item(source(QStringLiteral("1"), {QStringLiteral("a.ini")}),
                           QStringLiteral("Missing/Deeper/Inner"), false)},
                     &error))
      << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("Missing/Deeper/Inner/a.ini")));
  // The part that exists keeps its own spelling.
  ASSERT_TRUE(deploy({item(source(QStringLiteral("2"), {QStringLiteral("b.ini")}),
                           QStringLiteral("missing/Other/Inner"), false)},
                     &error))
      << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("Missing/Other/Inner/b.ini")));
  // An earlier item of the same import may make the parent.
  ASSERT_TRUE(
      deploy({item(source(QStringLiteral("3"), {QStringLiteral("a.ini")}), QStringLiteral("Outer"), false),
              item(source(QStringLiteral("4"), {QStringLiteral("b.ini")}), QStringLiteral("Outer/Mid/Inner"), false)},
             &error))
      << error.toStdString();
  EXPECT_TRUE(QFileInfo::exists(labels() + QStringLiteral("Outer/Mid/Inner/b.ini")));

  // "Locked" holds files and may not be overwritten, so the second item fails. The first one,
  // together with the parent "New" made for it, has to be taken back.
  make_overlay(QStringLiteral("Locked"), QStringLiteral("T"));
  // The temp folder is left out because the staged folders are made there, after this fingerprint
  // is taken.
  const auto before = fingerprint(root(), temp_folder());
  EXPECT_FALSE(deploy({item(source(QStringLiteral("5"), {QStringLiteral("a.ini")}), QStringLiteral("New/Inner"), false),
                       item(source(QStringLiteral("6"), {QStringLiteral("b.ini")}), QStringLiteral("Locked"), false)},
                      &error));
  EXPECT_EQ(fingerprint(root(), temp_folder()), before);
  EXPECT_FALSE(QFileInfo::exists(labels() + QStringLiteral("New")));
  write(labels() + QStringLiteral("Plain"), "a file");
  // "Plain" is a file, so it cannot serve as the parent of "Plain/Inner"; the item is refused and
  // the file keeps its content.
  EXPECT_FALSE(deploy(
      {item(source(QStringLiteral("7"), {QStringLiteral("a.ini")}), QStringLiteral("Plain/Inner"), false)}, &error));
  EXPECT_TRUE(error.contains(QLatin1String("not a plain folder"))) << error.toStdString();
  EXPECT_EQ(read(labels() + QStringLiteral("Plain")), "a file");
}

// The failing item comes last, after one that replaces a folder and one with a free name, so both
// kinds of step have to leave no trace.
TEST_F(DeploymentTest, FailureLeavesTheWorkspaceAsItWas) {
  make_overlay(QStringLiteral("A"), QStringLiteral("T"));
  make_overlay(QStringLiteral("B"), QStringLiteral("T"));
  make_overlay(QStringLiteral("Locked/C"), QStringLiteral("T"));
  // Folders are part of the fingerprint too, so an empty recycle or staging folder left behind
  // would make the comparison fail.
  const auto before = fingerprint(root(), temp_folder());
  // The third item cannot go in: the folder it would join holds files.
  QString error;
  EXPECT_FALSE(
      deploy({item(source(QStringLiteral("1"), {QStringLiteral("new.ini")}), QStringLiteral("A"), true),
              item(source(QStringLiteral("2"), {QStringLiteral("new.ini")}), QStringLiteral("Fresh"), false),
              item(source(QStringLiteral("3"), {QStringLiteral("new.ini")}), QStringLiteral("Locked/C"), false)},
             &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(fingerprint(root(), temp_folder()), before);
}

// "Same" and "same" differ in letter case alone and count as one target, so the whole deployment
// is refused, the first item included.
TEST_F(DeploymentTest, TwoItemsForOneTargetAreRefused) {
  QString error;
  EXPECT_FALSE(deploy({item(source(QStringLiteral("1"), {QStringLiteral("a.ini")}), QStringLiteral("Same"), false),
                       item(source(QStringLiteral("2"), {QStringLiteral("b.ini")}), QStringLiteral("same"), false)},
                      &error));
  EXPECT_FALSE(QFileInfo::exists(labels() + QStringLiteral("Same")));
}

// No step of a deployment goes through a link: not to the item's parent
// folder, not to the recycle folder, not to the staging folder; a file or
// link standing under an item's name is never moved aside.
TEST_F(DeploymentTest, NoStepGoesThroughALinkAndOnlyFoldersAreMovedAside) {
  // The canary folder stands for data outside the workspace. It has a real sub-folder, so that
  // "L/sub/x" names an existing parent reached through the link "L".
  const QString canary = base + QStringLiteral("canary");
  write(canary + QStringLiteral("/secret"), "s");
  write(canary + QStringLiteral("/sub/keep"), "k");
  const auto outside = [&] { return fingerprint(canary); };
  const auto before = outside();
  // In each case the link is made at the given place below the labels folder and one item is
  // deployed to the target. The case of the staging folder is the one where the item still goes
  // in.
  const struct {
    const char* name;
    const char* link;  // below the labels folder, to the canary folder
    const char* target;
    bool overwrite;
    bool goesIn;
  } cases[] = {
      {"recycle folder a link", "_recycled_", "News", true, false},
      {"parent folder a link", "L", "L/x", false, false},
      {"parent folder below a link", "L", "L/sub/x", false, false},
      {"target a link", "Linked", "Linked", true, false},
      {"staging folder a link", ".zeb-import", "Fresh", false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Removing the tree deletes the link of the case before, not what it points to, so the canary
    // serves all the cases.
    QDir(root()).removeRecursively();
    use_workspace(root());
    make_overlay(QStringLiteral("News"), QStringLiteral("T"));
    ASSERT_TRUE(QFile::link(canary, labels() + QLatin1String(c.link)));
    // Taken with the link in place: a refused item must leave the link itself as it was, too.
    const auto workspaceBefore = fingerprint(labels());
    QString error;
    const bool went = deploy({item(source(QStringLiteral("1"), {QStringLiteral("fields.ini")}), QLatin1String(c.target),
                                   c.overwrite)},
                             &error);
    EXPECT_EQ(went, c.goesIn) << error.toStdString();
    EXPECT_EQ(outside(), before);
    if (!c.goesIn) {
      EXPECT_FALSE(error.isEmpty());
      EXPECT_EQ(fingerprint(labels()), workspaceBefore);
    } else {
      // A link under the staging folder's name does not stop the item: it lands in its place, and
      // the canary has been checked just above.
      EXPECT_TRUE(QFileInfo::exists(labels() + QLatin1String(c.target) + QStringLiteral("/fields.ini")));
    }
  }
  // A system file under the item's name stays where it is.
  write(labels() + QStringLiteral("machines.ini"), "machines");
  QString error;
  EXPECT_FALSE(
      deploy({item(source(QStringLiteral("2"), {QStringLiteral("fields.ini")}), QStringLiteral("machines.ini"), true)},
             &error));
  // Even with the overwrite flag set, a file under the item's name refuses the item; the flag
  // covers folders alone.
  EXPECT_TRUE(error.contains(QLatin1String("taken"))) << error.toStdString();
  EXPECT_EQ(read(labels() + QStringLiteral("machines.ini")), "machines");
  EXPECT_FALSE(QFileInfo::exists(labels() + QStringLiteral("_recycled_/machines.ini")));
}

TEST_F(DeploymentTest, UnpackedTreeCheckFindsLinksAndStrayEntries) {
  const QString u = temp_folder() + QStringLiteral("unpacked/");
  // An empty text means that the tree was accepted. Accepted files lie at kind, number and file
  // name, such as "overlays/1/fields.ini".
  const auto check = [&] { return workspace::default_msg(packages::check_unpacked(u, packages::ArchiveLimits())); };
  write(u + QStringLiteral("overlays/1/fields.ini"), "x");
  write(u + QStringLiteral("templates/2/label.psd"), "y");
  EXPECT_EQ(check(), QString());

  const QString canary = base + QStringLiteral("canary");
  write(canary + QStringLiteral("/secret"), "s");
  ASSERT_TRUE(QFile::link(canary, u + QStringLiteral("templates/2/dir")));
  EXPECT_TRUE(check().contains(QLatin1String("link")));
  // Every intruder is removed before the next one is made, so that each check has a single reason
  // to refuse the tree.
  QFile::remove(u + QStringLiteral("templates/2/dir"));
  ASSERT_TRUE(QFile::link(canary + QStringLiteral("/secret"), u + QStringLiteral("templates/2/file")));
  EXPECT_TRUE(check().contains(QLatin1String("link")));
  QFile::remove(u + QStringLiteral("templates/2/file"));
  // A hard link looks like a plain file and has no target to read, yet it shares its bytes with
  // the file outside, so it has to be refused as well. Making one needs both paths on one file
  // system.
  ASSERT_EQ(::link(QFile::encodeName(canary + QStringLiteral("/secret")).constData(),
                   QFile::encodeName(u + QStringLiteral("templates/2/hard")).constData()),
            0);
  EXPECT_TRUE(check().contains(QLatin1String("link")));
  QFile::remove(u + QStringLiteral("templates/2/hard"));
  // One level deeper than kind, number and file name, so the entry counts as stray.
  write(u + QStringLiteral("templates/2/deep/x.psd"), "z");
  EXPECT_TRUE(check().contains(QLatin1String("outside")));
  QDir(u + QStringLiteral("templates/2/deep")).removeRecursively();
  // "label.psd" is there already; two names that match but for their letter case would claim one
  // place.
  write(u + QStringLiteral("templates/2/Label.psd"), "y");
  EXPECT_TRUE(check().contains(QLatin1String("case")));
  EXPECT_EQ(testsupport::read_file(canary + QStringLiteral("/secret")), QByteArray("s"));
}

}  // namespace
