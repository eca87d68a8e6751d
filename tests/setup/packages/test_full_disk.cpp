// An import onto a full disk: the workspace (or one of its folders) on a
// small disk of its own, filled up. Each failure says that a write failed
// for a full disk, and nothing of the workspace is lost. Needs root to mount
// the small disk; skipped otherwise.

#include <gtest/gtest.h>

#include <memory>

#include "setup/workspace/messages.h"
#include "tests/setup/packages/package_runs.h"
#include "tests/support/small_disk.h"
#include "tests/support/state_access.h"

namespace {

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
    disk = std::make_unique<testsupport::SmallDisk>(templatesOnly ? workspace + QStringLiteral("_Templates_") : workspace, kDisk);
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
    bool atStep6;      // refused while the package is read, else by the worker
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
    const auto before = fingerprint(workspace::settings().RootFolder, temp_folder());
    RecordingView view;
    packages::CatalogueRead read;
    EXPECT_FALSE(import_package(*stateOwner, package, view, nullptr, &read));
    const QString said = c.atStep6 ? read.reason : view.result;
    EXPECT_EQ(read.ok, !c.atStep6) << read.reason.toStdString();
    EXPECT_TRUE(said.contains(QLatin1String(c.says))) << said.toStdString();
    EXPECT_TRUE(said.contains(QStringLiteral("Disk full"))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("cannot be read"))) << said.toStdString();
    EXPECT_EQ(fingerprint(workspace::settings().RootFolder, temp_folder()), before);
    EXPECT_FALSE(QFileInfo::exists(templates() + QStringLiteral("Big")));
    disk.reset();
  }
}

}  // namespace
