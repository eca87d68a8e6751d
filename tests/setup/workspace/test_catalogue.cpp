/*
 * Tests the reading of an exported data catalogue, whose lines of the form kind=number,name become
 * the items of PackageCatalogue in the state. A test writes the file into the temp folder, lets
 * restore_catalogue_ini() read it and checks the items in file order, counted from 1. A restore
 * replaces the items held before, so the same state owner can read several files in turn.
 */
#include <gtest/gtest.h>

#include <iterator>

#include "common/linefiles.h"
#include "setup/workspace/catalogue.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

class CatalogueTest : public workspace_test::WorkspaceTest {
 protected:
  QString file() const { return base + QStringLiteral("temp/ZEB-Setup_Exported.ini"); }
  // The catalogue as the export writes it: ANSI, header without ";".
  bool write_ansi(const QStringList& lines) {
    QByteArray bytes;
    for (const QString& line : lines) bytes += common::AnsiBytes(line) + "\r\n";
    return write(file(), bytes);
  }
};

using Kind = workspace::CatalogueKind;

// One catalogue line and the item it has to give. The second number is filled for overlays alone
// and is 0 for the other kinds; line and name are UTF-8.
struct ItemCase {
  const char* line;
  Kind kind;
  int number;
  int second;
  const char* name;
};

TEST_F(CatalogueTest, ReadsEveryLineForm) {
  // Only an overlay has a second number: "2,1,News" is 2, 1 and News for an overlay, but 2 and
  // "1,News" for a playlist, as a name runs to the end of its line, commas included.
  // "Overlay=9,Solo" therefore has Solo in the place of the second number, which gives 0 and no
  // name. A comma before the number is dropped, and 2.5 goes to the even 2.
  const ItemCase cases[] = {
      {"Playlist=3,My, list", Kind::kPlaylist, 3, 0, "My, list"},
      {"Overlay=2,1,News", Kind::kOverlay, 2, 1, "News"},
      {"Playlist=2,1,News", Kind::kPlaylist, 2, 0, "1,News"},
      {"PLAYLIST=4,Loud", Kind::kPlaylist, 4, 0, "Loud"},
      {"event = 5,Show\\Opening", Kind::kEvent, 5, 0, "Show\\Opening"},
      {"Template=6,Sub/Folder\\Name", Kind::kTemplate, 6, 0, "Sub/Folder\\Name"},
      {"TEMPLATE=2.5,Even", Kind::kTemplate, 2, 0, "Even"},
      {"Template=7", Kind::kTemplate, 7, 0, ""},
      {"Event=News", Kind::kEvent, 0, 0, ""},
      {"Overlay=9,Solo", Kind::kOverlay, 9, 0, ""},
      {"Playlist=,8,Lead", Kind::kPlaylist, 8, 0, "Lead"},
      {"Playlist=10,Caf\xc3\xa9", Kind::kPlaylist, 10, 0, "Caf\xc3\xa9"},
      {"=Event=11,Lead", Kind::kEvent, 11, 0, "Lead"},  // one "=" at the start of a line is dropped
      {"Playlist", Kind::kPlaylist, 0, 0, ""},          // a line without "=" is all key
  };
  // The header holds no known kind before an "=" and gives no item.
  QStringList lines{QStringLiteral("Tolsey ZEB Setup v3.0.237 exported data catalogue  - created automatically at "
                                   "2017-03-05 07:04:09"),
                    QString()};
  for (const ItemCase& c : cases) lines << QString::fromUtf8(c.line);
  // An unknown key and lines commented out, also with blanks before the ";", add nothing, so the
  // count below equals the number of cases.
  lines << QStringLiteral("Bindings=1,ignored") << QStringLiteral(";Playlist=1,x") << QStringLiteral("  ;Event=2,y");
  ASSERT_TRUE(write_ansi(lines));

  workspace::restore_catalogue_ini(*stateOwner, file());
  const auto& catalogue = stateOwner->state().PackageCatalogue;
  ASSERT_EQ(catalogue.count(), static_cast<int>(std::size(cases)));
  // The catalogue counts from 1 and the array from 0, hence cases[i - 1].
  for (int i = 1; i <= catalogue.count(); ++i) {
    const ItemCase& c = cases[i - 1];
    SCOPED_TRACE(c.line);
    EXPECT_EQ(catalogue[i].Kind, c.kind);
    EXPECT_EQ(catalogue[i].Number, c.number);
    EXPECT_EQ(catalogue[i].SecondNumber, c.second);
    EXPECT_EQ(catalogue[i].Name, QString::fromUtf8(c.name));
    EXPECT_EQ(catalogue[i].RenameOnConflict, 1);
    EXPECT_TRUE(catalogue[i].TargetName.isEmpty());
  }
}

TEST_F(CatalogueTest, HeaderWithOrWithoutSemicolonOrNoneReadsTheSame) {
  const QString header = QStringLiteral(
      "Tolsey ZEB Setup v3.0.237 exported data catalogue  - created "
      "automatically at 2017-03-05 07:04:09");
  // In the last form the file begins with an item, which would be lost if the first line were
  // skipped as a header unseen.
  for (const QStringList& head :
       {QStringList{header, QString()}, QStringList{QLatin1Char(';') + header, QString()}, QStringList{}}) {
    ASSERT_TRUE(
        write_ansi(head + QStringList{QStringLiteral("Overlay=1,1,Hall/Main"), QStringLiteral("Template=1,Base")}));
    workspace::restore_catalogue_ini(*stateOwner, file());
    const auto& catalogue = stateOwner->state().PackageCatalogue;
    ASSERT_EQ(catalogue.count(), 2);
    EXPECT_EQ(catalogue[1].Name, QStringLiteral("Hall/Main"));
    EXPECT_EQ(catalogue[2].Kind, workspace::CatalogueKind::kTemplate);
  }
}

TEST_F(CatalogueTest, UnicodeFileWithByteOrderMarkIsRead) {
  // The byte order mark makes the reader take the file as UTF-8 instead of ANSI.
  ASSERT_TRUE(write(file(), workspace_test::crlf({QStringLiteral("Playlist=1,\u00c5rhus \u2013 Nord")}, true)));
  workspace::restore_catalogue_ini(*stateOwner, file());
  ASSERT_EQ(stateOwner->state().PackageCatalogue.count(), 1);
  EXPECT_EQ(stateOwner->state().PackageCatalogue[1].Name, QStringLiteral("\u00c5rhus \u2013 Nord"));
}

TEST_F(CatalogueTest, MissingFileEmptiesTheCatalogue) {
  // An item is put in first, since a catalogue that was empty from the start would pass without
  // being cleared.
  workspace::add_catalogue_item(*stateOwner, workspace::CatalogueKind::kEvent, QStringLiteral("1,Old"), false);
  workspace::restore_catalogue_ini(*stateOwner, base + QStringLiteral("missing.ini"));
  EXPECT_TRUE(stateOwner->state().PackageCatalogue.is_empty());
  workspace::add_catalogue_item(*stateOwner, workspace::CatalogueKind::kEvent, QStringLiteral("1,Old"), false);
  // An empty path acts like a missing file.
  workspace::restore_catalogue_ini(*stateOwner, QString());
  EXPECT_TRUE(stateOwner->state().PackageCatalogue.is_empty());
}

}  // namespace
