/*
 * Checks on real files and folders what prepare_workspace_folders makes, clears out and leaves
 * alone. SetUp seeds a labels folder and a temp folder in a temporary workspace; a test then
 * changes settings or adds files and links, runs the preparation and looks at the disk. Messages
 * to the user are caught through the fake services, and a file system that refuses removal is put
 * in to reach the failure path.
 */
#include <QDir>
#include <QFile>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "common/foldertree.h"
#include "common/state.h"
#include "platform/names.h"
#include "platform/paths.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/workspace_folders.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/fake_services.h"

namespace {

using namespace workspace;
using workspace_test::WorkspaceTest;

class WorkspaceFoldersTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    // Kept as a copy because a test that clears or replaces LabelsFolder still needs the seeded
    // path. File names are appended directly, so it must end with a separator.
    labels = stateOwner->state().settings.LabelsFolder;
    for (const char* name : {"stray.txt", "Machines.INI", "bind.ini", "TV_signature.old", "products.ini~"}) {
      write(labels + name, "x");
    }
    write(labels + "Shop/Overlay 1/fields.ini", "y");
    write(stateOwner->state().settings.TempFolder + "old/pictor.cmd", "z");
    write(stateOwner->state().settings.TempFolder + "raster.ini", "z");
  }
  QString labels;
};

TEST_F(WorkspaceFoldersTest, ANewWorkspaceGetsEveryFolder) {
  prepare_workspace_folders(*stateOwner);
  for (const char* sub : {"001/LABELS", "001/PLAYLISTS", "_Templates_", "001/TEMP"}) {
    EXPECT_TRUE(platform::is_folder(root() + sub)) << sub;
  }
  // SetUp left raster.ini and old/pictor.cmd here, so an empty folder means that sub-folders are
  // cleared too.
  EXPECT_TRUE(testsupport::entries(root() + "001/TEMP").isEmpty());
}

TEST_F(WorkspaceFoldersTest, StrayFilesOfTheLabelsFolderGoUnlessPreserved) {
  prepare_workspace_folders(*stateOwner);
  // Of the five files seeded, stray.txt and products.ini~ go and three stay, next to the untouched
  // sub-folder Shop.
  EXPECT_EQ(testsupport::entries(labels), (QStringList{"Machines.INI", "Shop", "TV_signature.old", "bind.ini"}));
  EXPECT_EQ(read(labels + "Shop/Overlay 1/fields.ini"), "y");

  write(labels + "stray.txt", "x");
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.PreserveRootIni = true; });
  prepare_workspace_folders(*stateOwner);
  EXPECT_TRUE(platform::is_file(labels + "stray.txt"));
}

// A labels setting that names the home folder (or the file system's root)
// cleans up nothing there: the user's own files stay.
TEST_F(WorkspaceFoldersTest, TheHomeFolderAsTheLabelsFolderLosesNoFile) {
  const QString home = platform::with_trailing_separator(QDir::homePath());
  ASSERT_TRUE(write(home + "letter.txt", "mine"));
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.LabelsFolder = home; });
  prepare_workspace_folders(*stateOwner);
  EXPECT_EQ(read(home + "letter.txt"), "mine");
  QFile::remove(home + "letter.txt");
}

// Only plain files are stray: hidden files, links and special files stay.
TEST_F(WorkspaceFoldersTest, HiddenFilesLinksAndSpecialFilesAreNoStrayFiles) {
  write(labels + ".hidden", "h");
  write(labels + ".products.ini.part", "p");
  write(base + "elsewhere.txt", "e");
  ASSERT_TRUE(QFile::link(base + "elsewhere.txt", labels + "linked.txt"));
  ASSERT_TRUE(QFile::link(base + "nothing", labels + "dangling.txt"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(labels + "pipe").constData(), 0600), 0);
  prepare_workspace_folders(*stateOwner);
  // This seeded file shows that the cleanup really ran; otherwise the survival of the others would
  // prove nothing.
  EXPECT_FALSE(QFileInfo::exists(labels + "stray.txt"));
  for (const char* kept : {".hidden", ".products.ini.part", "linked.txt", "dangling.txt", "pipe"}) {
    // exists() follows links, so it is false for dangling.txt although the link is still there;
    // isSymLink() covers that case.
    EXPECT_TRUE(QFileInfo(labels + kept).exists() || QFileInfo(labels + kept).isSymLink()) << kept;
  }
  EXPECT_EQ(read(base + "elsewhere.txt"), "e");
}

// A link standing in the temp folder's place is removed, never followed: the
// folder it points at keeps its file and sub-folder, and a real, empty temp
// folder takes the link's place.
TEST_F(WorkspaceFoldersTest, ATempFolderThatIsALinkIsReplacedByARealFolder) {
  workspace::load_default_MSG(*stateOwner);  // the texts told
  // With a trailing separator the path would name the folder behind the link instead of the link
  // itself.
  const QString temp = platform::without_trailing_separator(stateOwner->state().settings.TempFolder);
  write(base + "outside/keep.txt", "k");
  write(base + "outside/sub/deep.txt", "d");
  QStringList told;
  testsupport::fake_services().on_inform = [&told](const QString& text, const QString&) { told << text; };
  for (const QString& target : {base + "outside", base + "missing"}) {
    SCOPED_TRACE(target.toStdString());
    // QFile::link does not replace an existing name, so the place has to be empty before each
    // round.
    QDir(temp).removeRecursively();
    QFile::remove(temp);
    ASSERT_TRUE(QFile::link(target, temp));
    prepare_workspace_folders(*stateOwner);
    EXPECT_FALSE(QFileInfo(temp).isSymLink());
    EXPECT_TRUE(QFileInfo(temp).isDir());
    EXPECT_TRUE(testsupport::entries(temp).isEmpty());
    EXPECT_EQ(read(base + "outside/keep.txt"), "k");
    EXPECT_EQ(read(base + "outside/sub/deep.txt"), "d");
    EXPECT_FALSE(QFileInfo::exists(base + "missing"));
  }
  EXPECT_TRUE(told.isEmpty());

  // A link that cannot be removed is reported; nothing is written through it.
  QDir(temp).removeRecursively();
  ASSERT_TRUE(QFile::link(base + "outside", temp));
  struct Stuck : common::TreeFileSystem {
    int remove_file(const QString&) override { return common::kErrPermissionDenied; }
  } stuck;
  // The replacement is a local object installed by pointer, so it is taken out right after the one
  // call it is meant for; left in place, it would be reached after its lifetime ends.
  common::set_tree_file_system(&stuck);
  prepare_workspace_folders(*stateOwner);
  common::set_tree_file_system(nullptr);
  EXPECT_TRUE(QFileInfo(temp).isSymLink());
  EXPECT_EQ(testsupport::entries(base + "outside"), (QStringList{"keep.txt", "sub"}));
  // The list has been gathering since before the loop and was empty after it, so the single text
  // comes from the refused removal. The ASSERT also guards told[0] below.
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains(platform::native_separators(temp))) << told[0].toStdString();
}

TEST_F(WorkspaceFoldersTest, FoldersThatAreNotSetArePassedOver) {
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.LabelsFolder.clear(); });
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.TempFolder.clear(); });
  prepare_workspace_folders(*stateOwner);
  // Both paths still name the seeded folders although the settings are empty, so the surviving
  // files show that an empty setting is not replaced by the default folder.
  EXPECT_TRUE(platform::is_file(labels + "stray.txt"));
  EXPECT_TRUE(platform::is_file(root() + "001/TEMP/raster.ini"));
}

}  // namespace
