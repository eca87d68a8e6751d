// An import onto a full disk: the workspace (or one of its folders) on a
// small disk of its own, filled up. Each failure says that a write failed
// for a full disk, and nothing of the workspace is lost. An export whose
// work folder fills up fails the same way and leaves the package already in
// the output folder as it was. Needs root to mount the small disk; skipped
// otherwise.

#include <gtest/gtest.h>

#include <memory>

#include "setup/workspace/messages.h"
#include "tests/setup/packages/package_runs.h"
#include "tests/support/current_owner.h"
#include "tests/support/small_disk.h"

namespace {

using packages_test::export_node;
using packages_test::import_package;
using packages_test::RecordingView;

constexpr qint64 kDisk = 8 << 20;

const char kCatalogue[] = "z.writestr('ZEB-Setup_Exported.ini', 'Tolsey\\r\\n\\r\\nTemplate=1,Big\\r\\n')\n";

class FullDiskImportTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
    package = base + QStringLiteral("big.zeb");
  }
  // The workspace on a small disk of its own (or only its templates
  // folder), filled up to `free` bytes; false (and the test skips) when no
  // disk can be mounted.
  bool small_disk(qint64 free, bool templatesOnly = false) {
    const QString workspace = base + QStringLiteral("small/Tolsey ZEB Setup/");
    disk =
        std::make_unique<testsupport::SmallDisk>(templatesOnly ? workspace + QStringLiteral("_Templates_") : workspace,
                                                 kDisk);
    if (!disk->mounted()) return false;
    use_workspace(workspace);
    make_template(QStringLiteral("Kept"));
    make_overlay(QStringLiteral("News"), QStringLiteral("Kept"));
    return disk->leave_free(QStringLiteral("filler"), free);
  }

  QString package;
  std::unique_ptr<testsupport::SmallDisk> disk;
};

TEST_F(FullDiskImportTest, EachWriteThatDoesNotFitSaysTheDiskIsFullAndLosesNothing) {
  const struct {
    const char* name;
    const char* body;  // Python filling the package
    qint64 free;       // bytes left on the small disk
    bool templatesOnly;
    bool atStep6;  // refused while the package is read, else by the worker
    const char* says;
  } cases[] = {
      {"the package itself does not fit", "z.writestr('templates/1/big.psd', os.urandom(1 << 20))", 256 << 10, false,
       true, "The package cannot be written into"},
      {"its items do not fit", "z.writestr('templates/1/big.psd', bytes(3 << 20))", 1 << 20, false, false,
       "The unpacked items cannot be written into"},
      {"7z fills the disk", "for i in range(600): z.writestr('templates/1/f%d.txt' % i, 'x' * 10)", 1 << 20, false,
       false, "The unpacked items cannot be written into"},
      {"the templates folder is full", "z.writestr('templates/1/big.psd', bytes(2 << 20))", 64 << 10, true, false,
       "cannot write "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(package);
    ASSERT_TRUE(make_zip(package, QStringLiteral("import os\n") + kCatalogue + QLatin1String(c.body)));
    if (!small_disk(c.free, c.templatesOnly)) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
    const auto before = fingerprint(workspace::owner().state().settings.RootFolder, temp_folder());
    RecordingView view;
    packages::CatalogueRead read;
    EXPECT_FALSE(import_package(*stateOwner, packageState, package, view, nullptr, &read));
    const QString said = c.atStep6 ? read.reason : view.result;
    EXPECT_EQ(read.ok, !c.atStep6) << read.reason.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Disk full"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("cannot be read"))) << said.toStdString();
    EXPECT_EQ(fingerprint(workspace::owner().state().settings.RootFolder, temp_folder()), before);
    EXPECT_FALSE(QFileInfo::exists(templates() + QStringLiteral("Big")));
    disk.reset();
  }
}

// The work folder on a small disk of its own (the workspace on another, so
// that its files are copied, not linked): a template file that does not fit
// ends the first stage, named with the reason. The package an earlier
// export put into the output folder stays as it was, and so do the
// workspace's files.
TEST_F(FullDiskImportTest, AnExportWhoseWorkFolderFillsUpFailsNamingTheFile) {
  make_template(QStringLiteral("Big"));
  write(templates() + QStringLiteral("Big/backdrop.psd"), QByteArray(2 << 20, 'B'));
  const QString out = base + QStringLiteral("out/");
  QDir().mkpath(out);
  write(out + QStringLiteral("Big.t.zeb"), "the package exported before");
  const auto before = fingerprint(workspace::owner().state().settings.RootFolder, temp_folder());
  testsupport::SmallDisk small(temp_folder(), 1 << 20);
  if (!small.mounted()) GTEST_SKIP() << "no small disk can be mounted here (not root?)";
  RecordingView view;
  EXPECT_FALSE(
      export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("Big"), out, false, view));
  EXPECT_EQ(packageState.state().ExportState, packages::ExportStateCode::kFailed);
  EXPECT_EQ(view.status[0], packages::StatusPicture::kBad);
  EXPECT_EQ(view.status[1], packages::StatusPicture::kNone);
  const workspace::MessageTable& messages = stateOwner->state().messages;
  EXPECT_TRUE(view.result.startsWith(workspace::MSG(messages, workspace::msg::kExportError) + QStringLiteral("\r\n") +
                                     workspace::MSG(messages, workspace::msg::kDiskFileReadWrite) +
                                     QStringLiteral("\r\n") + templates() +
                                     QStringLiteral("Big/backdrop.psd cannot be copied into ")))
      << qPrintable(view.result);
  EXPECT_TRUE(view.result.endsWith(QStringLiteral(": Disk full"))) << qPrintable(view.result);
  EXPECT_TRUE(view.buttons);
  EXPECT_EQ(read(out + QStringLiteral("Big.t.zeb")), QByteArray("the package exported before"));
  EXPECT_EQ(testsupport::entries(out), QStringList{QStringLiteral("Big.t.zeb")});
  EXPECT_EQ(fingerprint(workspace::owner().state().settings.RootFolder, temp_folder()), before);
}

}  // namespace
