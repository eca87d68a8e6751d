// Hostile packages made here with Python's zipfile: each is refused with a
// message, nothing is written outside the temp folder and the workspace
// stays byte for byte as it was.

#include <gtest/gtest.h>

#include <QFile>

#include "setup/packages/archive_check.h"
#include "setup/packages/zip_directory.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/package_runs.h"
#include "tests/support/current_owner.h"

namespace {

using packages_test::export_node;
using packages_test::import_package;
using packages_test::RecordingView;

const char kCatalogue[] = "z.writestr('ZEB-Setup_Exported.ini', 'Tolsey\\r\\n\\r\\nTemplate=1,T\\r\\n')\n";

class HostilePackageTest : public packages_test::PackageTest {
 protected:
  void SetUp() override {
    PackageTest::SetUp();
    workspace::load_default_MSG(*stateOwner);
    make_template(QStringLiteral("T"));
    make_overlay(QStringLiteral("News"), QStringLiteral("T"));
    canary = base + QStringLiteral("canary/");
    write(canary + QStringLiteral("secret.psd"), "secret");
    package = base + QStringLiteral("hostile.zeb");
  }

  // The whole test folder but the temp folder.
  std::map<std::string, std::string> everything() const { return fingerprint(base, temp_folder()); }

  // Imports the package with every line ticked; the reason it was refused
  // (at step 6 or by the worker), empty when it went in.
  QString refusal() {
    RecordingView view;
    packages::CatalogueRead read;
    if (import_package(*stateOwner, packageState, package, view, nullptr, &read, limits)) return QString();
    if (!read.ok) return read.reason.isEmpty() ? QStringLiteral("no items") : read.reason;
    return view.result;
  }

  // The lines step 6 lists for a package made by the Python body; none
  // when the catalogue cannot be read.
  QStringList listed_lines(const QString& body) {
    QFile::remove(package);
    EXPECT_TRUE(make_zip(package, body));
    RecordingView view;
    workspace::owner().change(workspace::Aspect::kStartup,
                              [&](workspace::Workspace& w) { w.startup.LastImportFile = package; });
    packages::ImportSession session(*stateOwner, packageState, view);
    return session.read_package_catalogue().ok ? session.lines() : QStringList();
  }

  QString canary;
  QString package;
  packages::ArchiveLimits limits;  // what refusal() imports with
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
      {"z.writestr('templates/1/label.psd', 'x')\nz.writestr('ZEB-Setup_Exported.ini', "
       "'H\\r\\n\\r\\nTemplate=1,T\\r\\nOverlay=1,1,Gone\\r\\n')",
       "does not hold"},
      // Two items for one workspace folder.
      {"z.writestr('templates/1/label.psd', 'x')\nz.writestr('templates/2/label.psd', 'y')\n"
       "z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,Lower\\r\\nTemplate=2,LOWER\\r\\n')",
       "differ only in case"},
      {"z.writestr('templates/1/label.psd', 'x')\n"
       "z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,T\\r\\nTemplate=1,U\\r\\n')",
       "twice"},
  };
  for (const auto& c : cases) {
    QFile::remove(package);
    const QString body = QString::fromLatin1(c.body);
    ASSERT_TRUE(make_zip(package, body.contains(QLatin1String("Exported")) ? body : QLatin1String(kCatalogue) + body))
        << c.body;
    const auto before = everything();
    const QString why = refusal();
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.body << " -> " << why.toStdString();
    EXPECT_EQ(everything(), before) << c.body;
    EXPECT_TRUE(workspace::owner().state().PackageCatalogue.is_empty()) << c.body;
  }
}

TEST_F(HostilePackageTest, BrokenAndOversizedArchivesAreRefused) {
  // A zip bomb: 1 KiB that declares and expands to 1 MiB, past the limit.
  limits.maxTotalBytes = 512 * 1024;
  ASSERT_TRUE(make_zip(package, QLatin1String(kCatalogue) +
                                    QStringLiteral("z.writestr('templates/1/bomb.psd', bytes(1 << 20))")));
  EXPECT_LT(QFileInfo(package).size(), 4096);
  auto before = everything();
  EXPECT_TRUE(refusal().contains(QLatin1String("more than")));
  EXPECT_EQ(everything(), before);
  limits = packages::ArchiveLimits();

  // A real package cut short.
  RecordingView view;
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("T"), base, false, view));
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
  ASSERT_TRUE(make_zip(package, QStringLiteral("z.writestr('templates/1/label.psd', 'x')")));
  before = everything();
  EXPECT_EQ(refusal().toStdString(), "The package is refused: ZEB-Setup_Exported.ini is missing");
  EXPECT_EQ(everything(), before);
}

// A catalogue that gives no list says why: one past the size a catalogue
// may have, one of bytes that name nothing, and an empty one.
TEST_F(HostilePackageTest, ACatalogueThatListsNothingIsRefusedWithItsReason) {
  const struct {
    const char* body;
    const char* reason;
  } cases[] = {
      {"z.writestr('ZEB-Setup_Exported.ini', b'Template=1,T\\r\\n' * (3 << 18))",
       "The package is refused: an entry larger than 1048576 bytes: ZEB-Setup_Exported.ini"},
      {"import random\nrandom.seed(7)\nz.writestr('ZEB-Setup_Exported.ini', bytes(random.randrange(256) for _ in "
       "range(4096)))",
       "The package is refused: its catalogue ZEB-Setup_Exported.ini names no item"},
      {"z.writestr('ZEB-Setup_Exported.ini', '')",
       "The package is refused: its catalogue ZEB-Setup_Exported.ini names no item"},
  };
  for (const auto& c : cases) {
    QFile::remove(package);
    ASSERT_TRUE(
        make_zip(package, QString::fromLatin1(c.body) + QStringLiteral("\nz.writestr('templates/1/label.psd', 'x')")))
        << c.body;
    const auto before = everything();
    EXPECT_EQ(refusal().toStdString(), c.reason) << c.body;
    EXPECT_EQ(everything(), before) << c.body;
  }
}

TEST_F(HostilePackageTest, CatalogueNamesThatLeaveTheWorkspaceAreNeverListed) {
  EXPECT_EQ(listed_lines(
                QStringLiteral("z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,..\\\\x\\r\\n"
                               "Template=2,\\\\abs\\r\\nTemplate=3,c:x\\r\\nTemplate=4,a?b\\r\\nTemplate=5,ok\\r\\n')\n"
                               "for n in range(1, 6): z.writestr('templates/%d/label.psd' % n, 'x')")),
            QStringList{QStringLiteral("(t) ok")});
  // A "/" in disguise (an overlong form) is no folder separator.
  const QStringList disguised = listed_lines(QStringLiteral(
      "z.writestr('ZEB-Setup_Exported.ini', b'\\xef\\xbb\\xbfH\\r\\n\\r\\nTemplate=1,a\\xc0\\xafb\\r\\n')\n"
      "z.writestr('templates/1/label.psd', 'x')"));
  EXPECT_FALSE(disguised.contains(QStringLiteral("(t) a/b"))) << disguised.join(' ').toStdString();
}

// Every item left out of the list is named with the reason, for step 6 to
// show: names that would leave the workspace or cannot be file names, and
// names the workspace keeps for itself.
TEST_F(HostilePackageTest, EveryItemLeftOutOfTheListIsNamedWithItsReason) {
  ASSERT_TRUE(make_zip(
      package, QStringLiteral("z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,..\\\\x\\r\\n"
                              "Template=2,\\\\abs\\r\\nTemplate=3,c:x\\r\\nTemplate=4,a?b\\r\\nTemplate=5,ok\\r\\n"
                              "Template=6,a\\\\\\\\b\\r\\nTemplate=7,t\\x07ab\\r\\nOverlay=8,0,machines.ini\\r\\n"
                              "Template=9,_recycled_/old\\r\\nPlaylist=10,\\r\\n')\n"
                              "for n in range(1, 10): z.writestr('templates/%d/label.psd' % n, 'x')\n"
                              "z.writestr('overlays/8/fields.ini', 'x')")));
  RecordingView view;
  workspace::owner().change(workspace::Aspect::kStartup,
                            [&](workspace::Workspace& w) { w.startup.LastImportFile = package; });
  packages::ImportSession session(*stateOwner, packageState, view);
  const packages::CatalogueRead read = session.read_package_catalogue();
  ASSERT_TRUE(read.ok) << read.reason.toStdString();
  EXPECT_EQ(session.lines(), QStringList{QStringLiteral("(t) ok")});
  EXPECT_EQ(read.leftOut,
            (QStringList{QStringLiteral("(t) ..\\x: a part of the name begins with \".\""),
                         QStringLiteral("(t) \\abs: the name begins with a folder separator"),
                         QStringLiteral("(t) c:x: the name holds \":\""),
                         QStringLiteral("(t) a?b: the name holds \"?\", which a file name cannot hold"),
                         QStringLiteral("(t) a\\\\b: a part of the name is empty"),
                         QStringLiteral(
                             "(t) t?ab: the name holds the control character U+0007, which a file name cannot hold"),
                         QStringLiteral("(o) machines.ini: the labels folder keeps a file of that name for itself"),
                         QStringLiteral("(t) _recycled_/old: the workspace keeps \"_recycled_\" for what it recycles"),
                         QStringLiteral("(p) : the name is empty")}));
}

// Entries whose stored unix mode bits make them links or devices are
// refused from the archive's own directory, whatever system the archive
// says wrote them, before anything of the package is unpacked.
TEST_F(HostilePackageTest, LinkModeBitsRefuseThePackageWhateverItsHostSystem) {
  const struct {
    const char* name;
    int host;  // 0 FAT, 3 Unix, 11 NTFS
    const char* mode;
  } cases[] = {
      {"FAT, a link", 0, "stat.S_IFLNK | 0o777"},
      {"NTFS, a link", 11, "stat.S_IFLNK | 0o777"},
      {"FAT, a device", 0, "stat.S_IFCHR | 0o600"},
      {"Unix, a pipe", 3, "stat.S_IFIFO | 0o600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(package);
    ASSERT_TRUE(
        make_zip(package, QLatin1String(kCatalogue) + QStringLiteral("z.writestr('templates/1/label.psd', 'x')\n"
                                                                     "zi = zipfile.ZipInfo('templates/1/passwd')\n"
                                                                     "zi.create_system = %1\n"
                                                                     "zi.external_attr = (%2) << 16\n"
                                                                     "z.writestr(zi, '/etc/passwd')")
                                                          .arg(c.host)
                                                          .arg(QLatin1String(c.mode))));
    const auto before = everything();
    RecordingView view;
    packages::CatalogueRead read;
    EXPECT_FALSE(import_package(*stateOwner, packageState, package, view, nullptr, &read));
    EXPECT_FALSE(read.ok);
    EXPECT_TRUE(read.reason.contains(QLatin1String("a link: templates/1/passwd"))) << read.reason.toStdString();
    // Nothing of it was unpacked: the temp folder holds the package copy only.
    EXPECT_EQ(testsupport::entries(temp_folder()).size(), 1)
        << testsupport::entries(temp_folder()).join(' ').toStdString();
    EXPECT_EQ(everything(), before);
  }
}

// The archive's own directory read by the import: one record per entry
// with its host and attributes, a zip64 directory too; a file whose
// directory is damaged or lies outside it does not read.
TEST_F(HostilePackageTest, TheZipDirectoryIsReadWithinItsBounds) {
  ASSERT_TRUE(make_zip(
      package,
      QStringLiteral("zi = zipfile.ZipInfo('a'); zi.create_system = 0; zi.external_attr = 0x20; z.writestr(zi, 'x')\n"
                     "zi = zipfile.ZipInfo('b'); zi.create_system = 3; zi.external_attr = (stat.S_IFREG | 0o644) << "
                     "16; z.writestr(zi, 'x')\n"
                     "zi = zipfile.ZipInfo('c/'); zi.create_system = 3; zi.external_attr = (stat.S_IFDIR | 0o755) << "
                     "16 | 0x10; z.writestr(zi, '')\n"
                     "zi = zipfile.ZipInfo('d'); zi.create_system = 0; zi.external_attr = (stat.S_IFLNK | 0o777) << "
                     "16; z.writestr(zi, 'a')\n"
                     "zi = zipfile.ZipInfo('e'); zi.create_system = 0; zi.external_attr = 0x400; z.writestr(zi, 'a')\n"
                     "z.comment = b'PK\\x05\\x06 a comment that looks like an end record'")));
  const packages::ZipDirectory dir = packages::read_zip_directory(package, 1 << 20, 100);
  ASSERT_TRUE(dir.ok);
  ASSERT_EQ(dir.entries.size(), 5u);
  const bool special[] = {false, false, false, true, true};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(dir.entries[i].name, QByteArray(1, static_cast<char>('a' + i)) + (i == 2 ? "/" : "")) << i;
    EXPECT_EQ(packages::special_zip_entry(dir.entries[i]), special[i]) << i;
  }
  EXPECT_EQ(dir.entries[0].hostSystem, 0);
  EXPECT_EQ(dir.entries[1].hostSystem, 3);
  EXPECT_FALSE(packages::read_zip_directory(package, 1 << 20, 4).ok);  // more records than allowed
  EXPECT_FALSE(packages::read_zip_directory(package, 100, 100).ok);    // a larger directory than allowed

  const QByteArray whole = read(package);
  const struct {
    const char* name;
    QByteArray bytes;
  } damaged[] = {
      {"cut short", whole.left(whole.size() - 80)},
      {"directory cut out", whole.left(40) + whole.right(120)},
      {"no zip", QByteArray(4000, 'z')},
      {"empty", QByteArray()},
  };
  for (const auto& d : damaged) {
    ASSERT_TRUE(write(base + QStringLiteral("damaged.zip"), d.bytes));
    EXPECT_FALSE(packages::read_zip_directory(base + QStringLiteral("damaged.zip"), 1 << 20, 100).ok) << d.name;
  }

  // An end record that leaves the counts to the zip64 records (as for more
  // than 65535 entries), made by hand: two directory records, a link last.
  const auto le = [](quint64 v, int size) {
    QByteArray out;
    for (int i = 0; i < size; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
  };
  const auto record = [&](const QByteArray& name, quint32 attributes) {
    return le(0x02014b50, 4) + le(0x031E, 2) + le(45, 2) + QByteArray(20, '\0') + le(name.size(), 2) +
           QByteArray(8, '\0') + le(attributes, 4) + le(0, 4) + name;
  };
  const QByteArray directory = record("big/", 0x41ED0010) + record("big/link", 0xA1FF0000);
  const QByteArray zip64 = directory + le(0x06064b50, 4) + le(44, 8) + le(45, 2) + le(45, 2) + le(0, 8) + le(2, 8) +
                           le(2, 8) + le(directory.size(), 8) + le(0, 8) + le(0x07064b50, 4) + le(0, 4) +
                           le(directory.size(), 8) + le(1, 4) + le(0x06054b50, 4) + le(0, 4) + le(0xFFFF, 2) +
                           le(0xFFFF, 2) + le(0xFFFFFFFF, 4) + le(0xFFFFFFFF, 4) + le(0, 2);
  ASSERT_TRUE(write(base + QStringLiteral("zip64.zip"), zip64));
  const packages::ZipDirectory big = packages::read_zip_directory(base + QStringLiteral("zip64.zip"), 1 << 20, 100);
  ASSERT_TRUE(big.ok);
  ASSERT_EQ(big.entries.size(), 2u);
  EXPECT_EQ(big.entries[1].name, QByteArray("big/link"));
  EXPECT_FALSE(packages::special_zip_entry(big.entries[0]));
  EXPECT_TRUE(packages::special_zip_entry(big.entries[1]));
}

// Catalogue names the workspace keeps for itself, or that lie in a hidden
// folder (the deployment's staging folder among them), are never listed.
TEST_F(HostilePackageTest, NamesOfTheWorkspacesOwnFilesAndHiddenNamesAreNeverListed) {
  write(labels() + QStringLiteral("machines.ini"), "machines");
  write(labels() + QStringLiteral("bind.ini"), "bind");
  EXPECT_EQ(listed_lines(
                QStringLiteral("z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nOverlay=1,0,machines.ini\\r\\n"
                               "Overlay=2,0,Bind.INI\\r\\nOverlay=3,0,.zeb-import/1\\r\\nOverlay=4,0,_recycled_\\r\\n"
                               "Template=5,_Recycled_/x\\r\\nTemplate=6,.hidden\\r\\nTemplate=7,a/.b\\r\\n"
                               "Overlay=8,0,machines.ini.d\\r\\nTemplate=9,bind.ini\\r\\n')\n"
                               "for n in (1, 2, 3, 4, 8): z.writestr('overlays/%d/fields.ini' % n, 'x')\n"
                               "for n in (5, 6, 7, 9): z.writestr('templates/%d/label.psd' % n, 'x')")),
            (QStringList{QStringLiteral("(o) machines.ini.d"), QStringLiteral("(t) bind.ini")}));
  EXPECT_EQ(read(labels() + QStringLiteral("machines.ini")), "machines");
  EXPECT_EQ(read(labels() + QStringLiteral("bind.ini")), "bind");
}

// Links standing in the workspace where the import works or writes: the
// temp folder, the recycle folder, a template's parent folder. The import
// removes the temp folder's link and works in a real folder; it refuses to
// write through the others; the folder the links point at stays as it was.
TEST_F(HostilePackageTest, LinksInTheWorkspaceLeadNoStepOfTheImportOutside) {
  RecordingView view;
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("T"), base, false, view));
  const QString exported = base + QStringLiteral("T.t.zeb");
  write(canary + QStringLiteral("sub/deep.psd"), "deep");
  const auto canaryBefore = fingerprint(canary);
  const QString canaryLink = platform::without_trailing_separator(canary);

  QDir(temp_folder()).removeRecursively();
  ASSERT_TRUE(QFile::link(canaryLink, platform::without_trailing_separator(temp_folder())));
  ASSERT_TRUE(QFile::link(canaryLink, templates() + QStringLiteral("_recycled_")));
  const auto overwrite = [](packages::ImportSession& s) {
    s.click_line(0);
    s.set_rename(0, false);
  };
  EXPECT_FALSE(import_package(*stateOwner, packageState, exported, view, overwrite));
  EXPECT_TRUE(view.result.startsWith(workspace::MSG(stateOwner->state().messages, workspace::msg::kImportError)))
      << view.result.toStdString();
  EXPECT_FALSE(QFileInfo(temp_folder()).isSymLink());
  EXPECT_EQ(fingerprint(canary), canaryBefore);
  EXPECT_EQ(read(templates() + QStringLiteral("T/label.psd")), "PSD-DATA");

  ASSERT_TRUE(QFile::link(canaryLink, templates() + QStringLiteral("L")));
  ASSERT_TRUE(
      make_zip(package, QStringLiteral("z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nTemplate=1,L/sub\\r\\n')\n"
                                       "z.writestr('templates/1/label.psd', 'x')")));
  EXPECT_FALSE(import_package(*stateOwner, packageState, package, view));
  EXPECT_TRUE(view.result.startsWith(workspace::MSG(stateOwner->state().messages, workspace::msg::kImportError)))
      << view.result.toStdString();
  EXPECT_EQ(fingerprint(canary), canaryBefore);
}

TEST_F(HostilePackageTest, NamesInsideTheItemsAreCheckedToo) {
  const struct {
    const char* body;
    const char* reason;
  } cases[] = {
      {"z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nPlaylist=1,P\\r\\n')\n"
       "z.writestr('playlists/1/E.KXeve', '\\ufeffdescription = x\\r\\noverlay = "
       "..\\\\..\\\\..\\\\canary\\r\\n'.encode('utf-8'))",
       "names an overlay"},
      {"z.writestr('ZEB-Setup_Exported.ini', 'H\\r\\n\\r\\nOverlay=1,0,O\\r\\n')\n"
       "z.writestr('overlays/1/tv_descr.ini', '[DATA]\\r\\nTemplate = ../../../canary\\r\\n')",
       "names a template"},
  };
  for (const auto& c : cases) {
    QFile::remove(package);
    ASSERT_TRUE(make_zip(package, QString::fromLatin1(c.body))) << c.body;
    const auto before = everything();
    const QString why = refusal();
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.body << " -> " << why.toStdString();
    EXPECT_TRUE(why.startsWith(workspace::MSG(stateOwner->state().messages, workspace::msg::kImportError)))
        << why.toStdString();
    EXPECT_EQ(everything(), before) << c.body;
  }
}

TEST_F(HostilePackageTest, LinksLeftInTheTempFolderAreNotFollowed) {
  // A link in the temp folder (from anywhere) is removed, not walked, when
  // the next import empties the folder.
  ASSERT_TRUE(QFile::link(platform::without_trailing_separator(canary), temp_folder() + QStringLiteral("trap")));
  RecordingView view;
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("T"), base, false, view));
  EXPECT_EQ(read(canary + QStringLiteral("secret.psd")), QByteArray("secret"));
  EXPECT_FALSE(QFileInfo(temp_folder() + QStringLiteral("trap")).isSymLink());
  // A link in a template folder is not packed.
  ASSERT_TRUE(QFile::link(canary + QStringLiteral("secret.psd"), templates() + QStringLiteral("T/leak.psd")));
  ASSERT_TRUE(
      export_node(*stateOwner, packageState, packages::WizardStep::kTemplate, QStringLiteral("T"), base, false, view));
  EXPECT_FALSE(packages_test::archive_entries(base + QStringLiteral("T.t.zeb"))
                   .contains(QStringLiteral("templates/1/leak.psd")));
}

}  // namespace
