// The package's file formats: item names, the catalogue, the batch files
// and the listing check.

#include <gtest/gtest.h>

#include "common/linefiles.h"
#include "setup/packages/archive_check.h"
#include "setup/packages/batch_files.h"
#include "setup/packages/catalogue_text.h"
#include "setup/packages/package_layout.h"
#include "setup/workspace/catalogue.h"
#include "setup/workspace/messages.h"
#include "tests/setup/packages/package_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using packages_test::PackageTest;

// Why the listing refuses its package, in the English text.
QString listing_refusal(const packages::ArchiveListing& listing, const packages::ArchiveLimits& limits) {
  // Puts the check's message into the default English text, so the tests can look for plain words
  // in it whatever language is loaded. An empty string means the listing was accepted; any other
  // text is the reason for refusing it.
  return workspace::default_msg(packages::check_listing(listing, limits));
}

TEST(ItemNames, ValidNamesBecomePathsOthersNever) {
  // Both slashes separate folders, and a comma is allowed. Refused are the empty name, a leading
  // or trailing separator, an empty part between two separators, the parts "." and "..", the
  // characters : ? * " { } and control characters. In C++ source "a\\\\b" is the name a\\b, with
  // an empty part in the middle, and "tab\there" holds a real tab.
  const struct {
    const char* name;
    bool valid;
  } cases[] = {
      {"News", true},       {"Sport\\Scores", true}, {"Sport/Scores", true}, {"My, list", true}, {"", false},
      {"\\abs", false},     {"/abs", false},         {"c:x", false},         {"..\\x", false},   {"a\\..\\b", false},
      {"a\\.\\b", false},   {"a\\\\b", false},       {"a?b", false},         {"a*b", false},     {"a\"b", false},
      {"tab\there", false}, {"trailing\\", false},   {"{x}", false},
  };
  // The name is printed with a failure, because every row fails on the same source line.
  for (const auto& c : cases) {
    EXPECT_EQ(packages::valid_item_name(QString::fromUtf8(c.name)), c.valid) << c.name;
  }
  // The stored form of a name may use backslashes, while the path form has forward slashes only.
  EXPECT_EQ(packages::item_path(QStringLiteral("Sport\\Scores")), QStringLiteral("Sport/Scores"));
  // Two names are the same item when they differ only in letter case or in the kind of slash, so
  // both differences are tried in one pair.
  EXPECT_TRUE(packages::same_item_name(QStringLiteral("sport\\SCORES"), QStringLiteral("Sport/Scores")));
}

TEST(ItemNames, TemplateFilesThatStayOut) {
  // The extension is compared without regard to case, so "A.TID" and "old.Rar" stay out like their
  // lower-case forms.
  for (const char* name : {"a.tid", "A.TID", "old.ZIP", "old.Rar", "x.zip"}) {
    EXPECT_FALSE(packages::template_file_packed(QString::fromLatin1(name))) << name;
  }
  // Only a whole extension counts: "zip" has no dot and is a plain name, and "a.tidy" merely
  // begins like ".tid".
  for (const char* name : {"label.psd", "programme.ini", "zip", "noext", "a.tidy"}) {
    EXPECT_TRUE(packages::template_file_packed(QString::fromLatin1(name))) << name;
  }
}

TEST(ItemNames, PackageNumbers) {
  // A package number names a folder, as in templates/2, so each number has exactly one spelling.
  EXPECT_EQ(packages::package_number(QStringLiteral("1")), 1);
  EXPECT_EQ(packages::package_number(QStringLiteral("42")), 42);
  // Zero, a leading zero, a sign, a blank, trailing letters and too many digits all give -1. Were
  // "01" accepted, the folders 1 and 01 would stand for the same item.
  for (const char* bad : {"0", "01", "-1", "", "1a", " 1", "99999999"}) {
    EXPECT_EQ(packages::package_number(QString::fromLatin1(bad)), -1) << bad;
  }
}

class CatalogueFileTest : public PackageTest {
 protected:
  // The file carries the name that the unzip1 batch line asks 7z for.
  QString file() const { return temp_folder() + QStringLiteral("ZEB-Setup_Exported.ini"); }
  // The first line, with its version and time, and the empty line after it. The tests compare
  // whole files byte for byte, so the environment of the fixture has to deliver exactly this
  // version and this time.
  const char* header() const {
    return "Tolsey ZEB Setup v3.0.237 exported data catalogue  - created automatically at 2017-03-05 07:04:09\r\n\r\n";
  }
};

TEST_F(CatalogueFileTest, KindsOfPackageGiveTheirLines) {
  // Each line gives the item's number within its own kind, counted from 1, and then its name.
  packages::ExportSelection templ;
  templ.SelTemplates.append(QStringLiteral("Lower Third"));
  EXPECT_EQ(packages::catalogue_text(stateOwner->env(), templ).toLatin1(),
            QByteArray(header()) + "Template=1,Lower Third\r\n");

  packages::ExportSelection overlay;
  overlay.SelOverlays.append(QStringLiteral("Sport/Scores"));
  // Runs parallel to SelOverlays: for each overlay the number of the template it uses, counted
  // from 1 in SelTemplates. It becomes the second number of the line, so
  // "Overlay=1,1,Sport/Scores" is overlay 1 using template 1.
  overlay.SelOverlayTemplates.append(1);
  overlay.SelTemplates.append(QStringLiteral("Lower Third"));
  EXPECT_EQ(packages::catalogue_text(stateOwner->env(), overlay).toLatin1(),
            QByteArray(header()) + "Overlay=1,1,Sport/Scores\r\nTemplate=1,Lower Third\r\n");

  packages::ExportSelection playlist;
  playlist.SelPlaylists.append(QStringLiteral("Promo"));
  // The event is selected but gets no line of its own in the expected text; only its playlist is
  // listed. The two overlays below share template 1, which gives "Overlay=1,1,A" and
  // "Overlay=2,1,B".
  playlist.SelEvents.append(QStringLiteral("Promo/Morning"));
  for (const char* o : {"A", "B"}) {
    playlist.SelOverlays.append(QString::fromLatin1(o));
    playlist.SelOverlayTemplates.append(1);
  }
  playlist.SelTemplates.append(QStringLiteral("T"));
  EXPECT_EQ(packages::catalogue_text(stateOwner->env(), playlist).toLatin1(),
            QByteArray(header()) + "Playlist=1,Promo\r\nOverlay=1,1,A\r\nOverlay=2,1,B\r\nTemplate=1,T\r\n");

  // An empty selection is no error: the header stands alone.
  EXPECT_EQ(packages::catalogue_text(stateOwner->env(), packages::ExportSelection()).toLatin1(), QByteArray(header()));
}

TEST_F(CatalogueFileTest, WrittenCatalogueReadsBack) {
  packages::ExportSelection s;
  // The name is the last field of its line, so the comma inside it must come back as part of the
  // name and not start a new field.
  s.SelPlaylists.append(QStringLiteral("My, list"));
  s.SelOverlays.append(QStringLiteral("Café/Menü"));
  s.SelOverlayTemplates.append(2);
  s.SelTemplates.append(QStringLiteral("A"));
  s.SelTemplates.append(QStringLiteral("Größe, groß"));
  // Windows-1252 holds these names: the file is ANSI.
  const QByteArray ansi = packages::catalogue_bytes(packages::catalogue_text(stateOwner->env(), s));
  // The three bytes are the UTF-8 mark. An ANSI file must not start with it, as the mark is what
  // tells the two encodings apart in this test.
  EXPECT_FALSE(ansi.startsWith("\xEF\xBB\xBF"));
  // One byte for each accented letter, where UTF-8 would need two.
  EXPECT_TRUE(ansi.contains("Caf\xE9/Men\xFC"));
  ASSERT_TRUE(write(file(), ansi));
  workspace::restore_catalogue_ini(*stateOwner, file());
  // The list counts from 1 and keeps the order of the file: playlist, overlay, then the templates.
  // Entry 4 is therefore the second template, with the number 2.
  const auto& c = workspace::owner().state().PackageCatalogue;
  ASSERT_EQ(c.count(), 4);
  EXPECT_EQ(c[1].Name, QStringLiteral("My, list"));
  EXPECT_EQ(c[2].Kind, workspace::CatalogueKind::kOverlay);
  EXPECT_EQ(c[2].SecondNumber, 2);
  EXPECT_EQ(c[2].Name, QStringLiteral("Café/Menü"));
  EXPECT_EQ(c[4].Number, 2);
  EXPECT_EQ(c[4].Name, QStringLiteral("Größe, groß"));

  // A name the code page cannot hold makes the file UTF-8; it reads back too.
  s.SelTemplates[1] = QStringLiteral("日本");
  // The selection lists count from 1 too, so the changed name is that of the first template, "A"
  // before.
  const QByteArray utf8 = packages::catalogue_bytes(packages::catalogue_text(stateOwner->env(), s));
  EXPECT_TRUE(utf8.startsWith("\xEF\xBB\xBF"));
  ASSERT_TRUE(write(file(), utf8));
  workspace::restore_catalogue_ini(*stateOwner, file());
  // Entry 3 held "A" after the first reading. Finding the new name there shows that a second
  // reading replaces the earlier entries instead of adding to them.
  EXPECT_EQ(workspace::owner().state().PackageCatalogue[3].Name, QStringLiteral("日本"));
}

TEST(BatchFiles, LinesByteForByte) {
  const QString z = QStringLiteral("/opt/zeb/7z");
  // The batch leaves itself out of the archive with -x!zip.cmd, since it lies in the folder it
  // packs. IF ERRORLEVEL 1 holds for 1 and every higher code, so any such failure of 7z reaches
  // :ERR, and the copy named zip.err is the trace it leaves.
  EXPECT_EQ(packages::batch_bytes(packages::zip_batch_lines(z)),
            QByteArray("/opt/zeb/7z a -tzip temp.temp * -r -x!zip.cmd\r\n"
                       "IF ERRORLEVEL 1 GOTO ERR\r\n"
                       "GOTO END\r\n"
                       ":ERR\r\n"
                       "COPY zip.cmd zip.err\r\n"
                       ":END\r\n"));
  // The command "e" takes out just the catalogue and drops any folder path. There is no error
  // branch in this batch.
  EXPECT_EQ(packages::batch_bytes(packages::unzip1_batch_lines(z)),
            QByteArray("/opt/zeb/7z e package.zeb . ZEB-Setup_Exported.ini\r\n"));
  const std::vector<packages::UnpackPart> parts = {{workspace::CatalogueKind::kPlaylist, 1},
                                                   {workspace::CatalogueKind::kPlaylist, 2},
                                                   {workspace::CatalogueKind::kEvent, 1},
                                                   {workspace::CatalogueKind::kOverlay, 3},
                                                   {workspace::CatalogueKind::kTemplate, 12}};
  // Unlike "e" above, "x" keeps the folders, which the numbered layout depends on. The output
  // folder follows -o without a blank, and -y answers 7z's questions so that the batch cannot stop
  // and wait.
  EXPECT_EQ(packages::batch_bytes(packages::unzip2_batch_lines(z, parts)),
            QByteArray("/opt/zeb/7z x package.zeb -ounpacked playlists/* overlays/3/* templates/12/* -y -r\r\n"
                       "IF ERRORLEVEL 1 GOTO ERR\r\n"
                       "GOTO END\r\n"
                       ":ERR\r\n"
                       "COPY unzip2.cmd unzip2.err\r\n"
                       ":END\r\n"));
  // A few hundred parts take one 7z line; more go on as many lines as the
  // longest line allows, every part once and in order.
  const auto parts_of = [](int count) {
    std::vector<packages::UnpackPart> many;
    for (int n = 1; n <= count; ++n) many.push_back({workspace::CatalogueKind::kTemplate, n});
    return many;
  };
  const QStringList one = packages::unzip2_batch_lines(z, parts_of(300));
  // One 7z line, its IF line and the four closing lines from GOTO END to :END.
  ASSERT_EQ(one.size(), 6);
  EXPECT_TRUE(one[0].startsWith(QStringLiteral("/opt/zeb/7z x package.zeb -ounpacked templates/1/* templates/2/* ")));
  EXPECT_TRUE(one[0].endsWith(QStringLiteral(" templates/300/* -y -r")));
  const QStringList lines = packages::unzip2_batch_lines(z, parts_of(1500));
  // Every 7z line is followed by its own IF line, and four closing lines end the batch: n commands
  // give 2n + 4 lines, an even number.
  ASSERT_EQ(lines.size() % 2, 0);
  std::vector<QStringList> perLine;
  // Stops before the four closing lines. With six lines only i = 0 passes, because 2 + 4 is no
  // longer below 6.
  for (int i = 0; i + 4 < lines.size(); i += 2) {
    ASSERT_TRUE(lines[i].startsWith(QStringLiteral("/opt/zeb/7z x package.zeb -ounpacked templates/"))) << i;
    ASSERT_TRUE(lines[i].endsWith(QStringLiteral(" -y -r"))) << i;
    EXPECT_LE(lines[i].size(), packages::kMaxBatchLine);
    EXPECT_EQ(lines[i + 1], QStringLiteral("IF ERRORLEVEL 1 GOTO ERR"));
    // Cuts the line down to its parts: 37 is the length of "/opt/zeb/7z x package.zeb -ounpacked "
    // and 6 that of " -y -r". Another 7z path in z would need another number here.
    perLine.push_back(lines[i].mid(37).chopped(6).split(QLatin1Char(' ')));
  }
  // With a single line the check of the line breaks below would test nothing.
  ASSERT_GT(perLine.size(), 1u);
  QStringList named;
  for (size_t l = 0; l < perLine.size(); ++l) {
    // A line ends only where the next part would make it too long.
    if (l + 1 < perLine.size()) {
      // The 7z line number l is at index 2 * l, as IF lines lie between. The 1 is the blank that
      // would join the next part to it.
      EXPECT_GT(lines[int(2 * l)].size() + 1 + perLine[l + 1].first().size(), packages::kMaxBatchLine) << l;
    }
    named << perLine[l];
  }
  // Has to hold before the loop below indexes the list up to 1499.
  ASSERT_EQ(named.size(), 1500);
  for (int n = 1; n <= 1500; ++n) EXPECT_EQ(named[n - 1], QStringLiteral("templates/%1/*").arg(n));
  // No part to unpack: only the branch lines.
  EXPECT_EQ(packages::unzip2_batch_lines(z, {{workspace::CatalogueKind::kEvent, 1}}).size(), 4);
}

// A listing as "7z l -slt" prints it, one block per entry.
QByteArray listing(const QStringList& blocks, const char* type = "zip") {
  // The lines between "--" and the row of dashes describe the archive itself, including a Path of
  // its own that must not count as an entry. The entries begin after the dashes.
  QByteArray out = "\n7-Zip banner\n\nListing archive: package.zeb\n\n--\nPath = package.zeb\nType = ";
  out += type;
  out += "\nPhysical Size = 1000\n\n----------\n";
  for (const QString& b : blocks) out += b.toUtf8() + "\n\n";
  return out;
}

// Builds one block; the defaults describe a small ordinary file. A folder gets the same file
// attributes, so in these tests the Folder line alone marks it as one.
QString entry(const QString& path, bool folder = false, qint64 size = 3,
              const QString& attributes = QStringLiteral(" -rw-r--r--")) {
  return QStringLiteral("Path = %1\nFolder = %2\nSize = %3\nPacked Size = 2\nAttributes = %4\nEncrypted = -")
      .arg(path, folder ? QStringLiteral("+") : QStringLiteral("-"))
      .arg(size)
      .arg(attributes);
}

TEST(Listing, LayoutEntriesPass) {
  // The second argument is the exit code of 7z, with 0 for success.
  const packages::ArchiveListing l = packages::parse_listing(
      listing({entry(QStringLiteral("ZEB-Setup_Exported.ini")), entry(QStringLiteral("playlists"), true),
               entry(QStringLiteral("playlists/1"), true), entry(QStringLiteral("playlists/1/Morning.KXeve")),
               entry(QStringLiteral("overlays/1/fields.ini")), entry(QStringLiteral("templates/2/label.psd")),
               entry(QStringLiteral("events/4.KXeve")), entry(QStringLiteral("templates/3/My file, 1.psd"))}),
      0);
  ASSERT_TRUE(l.ok);
  // Folders count as entries as well, here playlists and playlists/1.
  EXPECT_EQ(l.entries.size(), 8u);
  EXPECT_EQ(listing_refusal(l, packages::ArchiveLimits()), QString());
  // Reduces the paths to pairs of kind and number. Template 1 is missing from them although 2 and
  // 3 are there: numbers are taken from the paths as they stand, and gaps are not filled.
  const auto items = packages::listed_items(l);
  EXPECT_EQ(items.count({workspace::CatalogueKind::kPlaylist, 1}), 1u);
  EXPECT_EQ(items.count({workspace::CatalogueKind::kOverlay, 1}), 1u);
  EXPECT_EQ(items.count({workspace::CatalogueKind::kTemplate, 3}), 1u);
  EXPECT_EQ(items.count({workspace::CatalogueKind::kTemplate, 1}), 0u);
}

TEST(Listing, HostileEntriesRefuseThePackage) {
  // The reason is a word from the English refusal text, so a case passes only when the entry is
  // refused on the expected ground. Among the less obvious ones, overlays/1 is refused because it
  // is a file where a folder belongs, and Templates because the layout's folder names are compared
  // with their case. The size is shifted as a qint64, since 4 << 30 does not fit an int.
  const struct {
    QString block;
    const char* reason;
  } cases[] = {
      {entry(QStringLiteral("/abs.ini")), "absolute"},
      {entry(QStringLiteral("overlays/1/../../../escape.ini")), "leaving"},
      {entry(QStringLiteral("../x")), "leaving"},
      {entry(QStringLiteral("overlays\\1\\x.ini")), "not allowed"},
      {entry(QStringLiteral("templates/1/link"), false, 11, QStringLiteral(" lrwxrwxrwx")), "link"},
      {entry(QStringLiteral("templates/1/link"), false, 11, QStringLiteral("A_ A1FF8020")), "link"},
      {entry(QStringLiteral("templates/1/pipe"), false, 0, QStringLiteral(" prw-r--r--")), "link"},
      {entry(QStringLiteral("templates/1/sub/deep.psd")), "outside"},
      {entry(QStringLiteral("readme.txt")), "outside"},
      {entry(QStringLiteral("Templates/1/a.psd")), "outside"},
      {entry(QStringLiteral("templates/01/a.psd")), "outside"},
      {entry(QStringLiteral("templates/x/a.psd")), "outside"},
      {entry(QStringLiteral("overlays/1")), "outside"},
      {entry(QStringLiteral("events/1.txt")), "outside"},
      {entry(QStringLiteral("templates/1/a\x01.psd")), "not allowed"},
      {entry(QStringLiteral("templates/1/a") + QChar(0) + QStringLiteral(".psd")), "not allowed"},
      // A NUL in 7z's output hides none of the entries behind it.
      {entry(QStringLiteral("templates/1/a.psd")) + QStringLiteral("\nComment = ") + QChar(0) + QStringLiteral("\n\n") +
           entry(QStringLiteral("/abs.ini")),
       "absolute"},
      {entry(QStringLiteral("templates/1/big.psd"), false, (qint64(4) << 30) + 1), "larger"},
      {entry(QStringLiteral("templates/1/x.psd")) + QStringLiteral("\nSymbolic Link = /etc/passwd"), "link"},
      {entry(QStringLiteral("templates/1/x.psd"))
           .replace(QStringLiteral("Encrypted = -"), QStringLiteral("Encrypted = +")),
       "encrypted"},
  };
  for (const auto& c : cases) {
    // The catalogue entry in front is a valid one, so the refusal has to come from the block under
    // test.
    const packages::ArchiveListing l =
        packages::parse_listing(listing({entry(QStringLiteral("ZEB-Setup_Exported.ini")), c.block}), 0);
    const QString why = listing_refusal(l, packages::ArchiveLimits());
    EXPECT_TRUE(why.contains(QLatin1String(c.reason))) << c.block.toStdString() << " -> " << why.toStdString();
  }
}

TEST(Listing, WholeArchiveFaults) {
  const QStringList fine{entry(QStringLiteral("ZEB-Setup_Exported.ini"))};
  // The listing itself is faultless here; the exit code 2 alone is enough to refuse it.
  EXPECT_FALSE(listing_refusal(packages::parse_listing(listing(fine), 2), {}).isEmpty());
  EXPECT_FALSE(listing_refusal(packages::parse_listing(listing(fine, "tar"), 0), {}).isEmpty());
  // Puts an error report into the archive's own part of the listing while the exit code stays 0,
  // so the text has to be looked at as well as the code.
  QByteArray broken = listing(fine);
  broken.replace("Physical Size", "ERRORS:\nUnexpected end of archive\nPhysical Size");
  EXPECT_FALSE(listing_refusal(packages::parse_listing(broken, 0), {}).isEmpty());
  EXPECT_FALSE(listing_refusal(packages::parse_listing("not a listing", 0), {}).isEmpty());

  // Both names are valid alone, but on a file system that ignores case the second file would
  // overwrite the first.
  const QStringList twice{entry(QStringLiteral("overlays/1/a.ini")), entry(QStringLiteral("overlays/1/A.ini"))};
  EXPECT_TRUE(listing_refusal(packages::parse_listing(listing(twice), 0), {}).contains(QLatin1String("case")));

  // Each file has 600 bytes and stays below 1000; only the sum of 1200 is over the limit.
  packages::ArchiveLimits small;
  small.maxTotalBytes = 1000;
  const QStringList big{entry(QStringLiteral("templates/1/a.psd"), false, 600),
                        entry(QStringLiteral("templates/1/b.psd"), false, 600)};
  EXPECT_TRUE(listing_refusal(packages::parse_listing(listing(big), 0), small).contains(QLatin1String("more than")));
  // Back to the default limits first, so that the two entries break only the limit on their number
  // and the total size cannot be the reason.
  small = packages::ArchiveLimits();
  small.maxEntries = 1;
  EXPECT_TRUE(listing_refusal(packages::parse_listing(listing(big), 0), small).contains(QLatin1String("entries")));
}

}  // namespace
