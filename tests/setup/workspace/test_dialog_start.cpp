// Where a file or folder dialog opens: the place used last while it is
// there, else the documents folder, the workspace or the home; never the
// program's working folder.

#include <gtest/gtest.h>

#include <QDir>

#include "setup/workspace/dialog_start.h"
#include "setup/workspace/state.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

class DialogStartTest : public workspace_test::WorkspaceTest {};

TEST_F(DialogStartTest, TheLastPlaceWhileItIsThereElseTheDocumentsFolder) {
  load_settings();
  const workspace::WorkspaceSettings& s = stateOwner->state().settings;
  ASSERT_EQ(s.DocumentsFolder, documents());
  write(base + "packages/news.zeb", "7z");
  ASSERT_TRUE(QDir().mkpath(base + "images"));
  struct Case {
    const char* what;
    QStringList remembered;
    QString file;    // the file dialog's start
    QString folder;  // the folder dialog's start
  };
  const QString docs = documents() + "/";
  const Case cases[] = {
      {"nothing remembered", {}, docs, docs},
      {"an empty entry", {"", " "}, docs, docs},
      {"a name without a folder", {"news.zeb"}, docs, docs},
      {"a file that is there", {base + "packages/news.zeb"}, base + "packages/news.zeb", base + "packages/"},
      {"a folder, with or without its separator", {base + "images"}, base + "images/", base + "images/"},
      {"a file gone from its folder", {base + "packages/old.zeb"}, base + "packages/", base + "packages/"},
      {"a folder that is gone", {base + "gone/"}, docs, docs},
      {"a file in a folder that is gone", {base + "gone/x.zeb"}, docs, docs},
      {"the first usable one", {base + "gone/x.zeb", base + "images/"}, base + "images/", base + "images/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(workspace::file_dialog_start(s, c.remembered).toStdString(), c.file.toStdString());
    EXPECT_EQ(workspace::folder_dialog_start(s, c.remembered).toStdString(), c.folder.toStdString());
  }
}

// Without the documents folder: the workspace, then the home folder.
TEST_F(DialogStartTest, WithoutTheDocumentsFolderTheWorkspaceThenTheHome) {
  load_settings();
  ASSERT_TRUE(QDir().mkpath(root()));
  workspace::WorkspaceSettings s = stateOwner->state().settings;
  s.DocumentsFolder = base + "no documents";
  EXPECT_EQ(workspace::file_dialog_start(s, {}).toStdString(), root().toStdString());
  s.RootFolder = base + "no root/";
  EXPECT_EQ(workspace::folder_dialog_start(s, {}).toStdString(), (QDir::homePath() + "/").toStdString());
}

}  // namespace
