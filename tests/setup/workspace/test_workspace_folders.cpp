#include <gtest/gtest.h>

#include "platform/names.h"
#include "setup/workspace/workspace_folders.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

using namespace workspace;
using workspace_test::WorkspaceTest;

class WorkspaceFoldersTest : public WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    loadSettings();
    labels = settings().LabelsFolder;
    for (const char* name : {"stray.txt", "Machines.INI", "bind.ini", "TV_signature.old", "products.ini~"}) {
      write(labels + name, "x");
    }
    write(labels + "Shop/Overlay 1/fields.ini", "y");
    write(settings().TempFolder + "old/pictor.cmd", "z");
    write(settings().TempFolder + "raster.ini", "z");
  }
  QString labels;
};

TEST_F(WorkspaceFoldersTest, ANewWorkspaceGetsEveryFolder) {
  prepare_workspace_folders();
  for (const char* sub : {"001/LABELS", "001/PLAYLISTS", "_Templates_", "001/TEMP"}) {
    EXPECT_TRUE(platform::isFolder(root() + sub)) << sub;
  }
  EXPECT_TRUE(testsupport::entries(root() + "001/TEMP").isEmpty());
}

TEST_F(WorkspaceFoldersTest, StrayFilesOfTheLabelsFolderGoUnlessPreserved) {
  prepare_workspace_folders();
  EXPECT_EQ(testsupport::entries(labels),
            (QStringList{"Machines.INI", "Shop", "TV_signature.old", "bind.ini"}));
  EXPECT_EQ(read(labels + "Shop/Overlay 1/fields.ini"), "y");

  write(labels + "stray.txt", "x");
  settings().PreserveRootIni = true;
  prepare_workspace_folders();
  EXPECT_TRUE(platform::isFile(labels + "stray.txt"));
}

TEST_F(WorkspaceFoldersTest, FoldersThatAreNotSetArePassedOver) {
  settings().LabelsFolder.clear();
  settings().TempFolder.clear();
  prepare_workspace_folders();
  EXPECT_TRUE(platform::isFile(labels + "stray.txt"));
  EXPECT_TRUE(platform::isFile(root() + "001/TEMP/raster.ini"));
}

}  // namespace
