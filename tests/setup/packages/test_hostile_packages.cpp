// Hostile packages made here with Python's zipfile: each is refused with a
// message, nothing is written outside the temp folder and the workspace
// stays byte for byte as it was.

#include <gtest/gtest.h>

#include <QFile>

#include "setup/packages/archive_check.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/package_runs.h"

namespace {

using packages_test::exportNode;
using packages_test::importPackage;
using packages_test::RecordingView;

const char kCatalogue[] = "z.writestr('ZEB-Setup_Exported.ini', 'Tolsey\\r\\n\\r\\nTemplate=1,T\\r\\n')\n";

class HostilePackageTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    workspace::load_default_MSG();
    makeTemplate(QStringLiteral("T"));
    makeOverlay(QStringLiteral("News"), QStringLiteral("T"));
    canary = base + QStringLiteral("canary/");
    write(canary + QStringLiteral("secret.psd"), "secret");
    package = base + QStringLiteral("hostile.zeb");
  }

  // The whole test folder but the temp folder.
  std::map<std::string, std::string> everything() const { return fingerprint(base, tempFolder()); }

  // Imports the package with every line ticked; the reason it was refused
  // (at step 6 or by the worker), empty when it went in.
  QString refusal() {
    RecordingView view;
    packages::CatalogueRead read;
    if (importPackage(package, view, nullptr, &read)) return QString();
    if (!read.ok) return read.reason.isEmpty() ? QStringLiteral("no items") : read.reason;
    return view.result;
  }

  QString canary;
  QString package;
};

TEST_F(HostilePackageTest, EntriesThatLeaveTheirFoldersRefuseThePackage) {
  const struct {
    const char* body;
    const char* reason;
  } cases[] = {
      {"z.writestr('templates/1/../../../escape.psd', 'x')", "leaving"},
      {"z.writestr('/tmp/absolute.psd', 'x')", "absolute"},
      {"link('templates/1/passwd', '/etc/passwd')", "link"},
      {"link('templates/1/dir', '../../../canary')", "link"},
      {"link('templates/1/dir', '/tmp')\nz.writestr('templates/1/dir/through.psd', 'x')", "link"},
      {"z.writestr('templates/1/label.psd', 'a')\nz.writestr('templates/1/LABEL.psd', 'b')", "case"},
      {"z.writestr('templates\\\\1\\\\label.psd', 'x')", "not allowed"},
      {"z.writestr('templates/1/sub/deep.psd', 'x')", "outside"},
      {"z.writestr('elsewhere.txt', 'x')", "outside"},
      {"z.writestr('templates/1/label.psd', 'x')\nz.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,T\\r\\nOverlay=1,1,Gone\\r\\n')",
       "does not hold"},
  };
  for (const auto& c : cases) {
    QFile::remove(package);
    const QString body = QString::fromLatin1(c.body);
    ASSERT_TRUE(makeZip(package, body.contains(QLatin1String("Exported")) ? body : QLatin1String(kCatalogue) + body)) << c.body;
    const auto before = everything();
    const QString why = refusal();
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.body << " -> " << why.toStdString();
    EXPECT_EQ(everything(), before) << c.body;
    EXPECT_TRUE(workspace::workspace().PackageCatalogue.isEmpty()) << c.body;
  }
}

TEST_F(HostilePackageTest, BrokenAndOversizedArchivesAreRefused) {
  // A zip bomb: 1 KiB that declares and expands to 1 MiB, past the limit.
  packages::archive_limits().maxTotalBytes = 512 * 1024;
  ASSERT_TRUE(makeZip(package, QLatin1String(kCatalogue) + QStringLiteral("z.writestr('templates/1/bomb.psd', bytes(1 << 20))")));
  EXPECT_LT(QFileInfo(package).size(), 4096);
  auto before = everything();
  EXPECT_TRUE(refusal().contains(QLatin1String("more than")));
  EXPECT_EQ(everything(), before);
  packages::archive_limits() = packages::ArchiveLimits();

  // A real package cut short.
  RecordingView view;
  ASSERT_TRUE(exportNode(packages::kStepTemplate, QStringLiteral("T"), base, false, view));
  const QByteArray whole = read(base + QStringLiteral("T.t.zeb"));
  ASSERT_TRUE(write(package, whole.left(whole.size() / 2)));
  before = everything();
  EXPECT_FALSE(refusal().isEmpty());
  EXPECT_EQ(everything(), before);

  // Not an archive at all, and an archive without a catalogue.
  ASSERT_TRUE(write(package, "this is no package"));
  before = everything();
  EXPECT_FALSE(refusal().isEmpty());
  EXPECT_EQ(everything(), before);
  QFile::remove(package);
  ASSERT_TRUE(makeZip(package, QStringLiteral("z.writestr('templates/1/label.psd', 'x')")));
  before = everything();
  EXPECT_EQ(refusal().toStdString(), "no items");
  EXPECT_EQ(everything(), before);
}

TEST_F(HostilePackageTest, CatalogueNamesThatLeaveTheWorkspaceAreNeverListed) {
  ASSERT_TRUE(makeZip(package, QStringLiteral(
                                   "z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,..\\\\x\\r\\n"
                                   "Template=2,\\\\abs\\r\\nTemplate=3,c:x\\r\\nTemplate=4,a?b\\r\\nTemplate=5,ok\\r\\n')\n"
                                   "for n in range(1, 6): z.writestr('templates/%d/label.psd' % n, 'x')")));
  RecordingView view;
  workspace::startup().LastImportFile = package;
  packages::ImportSession session(view);
  ASSERT_TRUE(session.read_package_catalogue().ok);
  EXPECT_EQ(session.lines(), QStringList{QStringLiteral("(t) ok")});
}

TEST_F(HostilePackageTest, NamesInsideTheItemsAreCheckedToo) {
  const struct {
    const char* body;
    const char* reason;
  } cases[] = {
      {"z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nPlaylist=1,P\\r\\n')\n"
       "z.writestr('playlists/1/E.KXeve', '\\ufeffdescription = x\\r\\noverlay = ..\\\\..\\\\..\\\\canary\\r\\n'.encode('utf-8'))",
       "names an overlay"},
      {"z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nOverlay=1,0,O\\r\\n')\n"
       "z.writestr('overlays/1/tv_descr.ini', '[DATA]\\r\\nTemplate = ../../../canary\\r\\n')",
       "names a template"},
  };
  for (const auto& c : cases) {
    QFile::remove(package);
    ASSERT_TRUE(makeZip(package, QString::fromLatin1(c.body))) << c.body;
    const auto before = everything();
    const QString why = refusal();
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.body << " -> " << why.toStdString();
    EXPECT_TRUE(why.startsWith(workspace::MSG(268))) << why.toStdString();
    EXPECT_EQ(everything(), before) << c.body;
  }
}

TEST_F(HostilePackageTest, LinksLeftInTheTempFolderAreNotFollowed) {
  // A link in the temp folder (from anywhere) is removed, not walked, when
  // the next import empties the folder.
  ASSERT_TRUE(QFile::link(platform::withoutTrailingSeparator(canary), tempFolder() + QStringLiteral("trap")));
  RecordingView view;
  ASSERT_TRUE(exportNode(packages::kStepTemplate, QStringLiteral("T"), base, false, view));
  EXPECT_EQ(read(canary + QStringLiteral("secret.psd")), QByteArray("secret"));
  EXPECT_FALSE(QFileInfo(tempFolder() + QStringLiteral("trap")).isSymLink());
  // A link in a template folder is not packed.
  ASSERT_TRUE(QFile::link(canary + QStringLiteral("secret.psd"), templates() + QStringLiteral("T/leak.psd")));
  ASSERT_TRUE(exportNode(packages::kStepTemplate, QStringLiteral("T"), base, false, view));
  EXPECT_FALSE(packages_test::archiveEntries(base + QStringLiteral("T.t.zeb")).contains(QStringLiteral("templates/1/leak.psd")));
}

}  // namespace
