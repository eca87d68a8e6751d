/*
 * Exercises the template register on real files: folders are built under the fixture's templates
 * folder, scanned into a list kept in the shared state, and then both the list and the id files
 * left on disk are compared. New ids are made from the fixture's clock and a running number, so
 * the tests can name them exactly. A second group of tests writes an overlay's descriptor and
 * checks which template is found from it, first by id and then by path. Those lookups read the
 * list left by the last scan, so the order of making folders, scanning and discovering matters in
 * each test.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTimer>

#include "common/foldertree.h"
#include "platform/names.h"
#include "setup/workspace/templates_register.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

using namespace workspace;
using workspace_test::crlf;
using workspace_test::WorkspaceTest;

// The fixture's clock as year, month, day, hour, minute and second: 2017-03-05 07:04:09. It has to
// agree with the fixture's `now`, or every expected new id is wrong.
const QString kStamp = QStringLiteral("20170305070409");

// Pads the number to four digits, so newId(1) is "201703050704090001.tid": 14 digits of time, 4 of
// sequence and 4 characters of extension.
QString newId(int seq) { return kStamp + QStringLiteral("%1.tid").arg(seq, 4, 10, QLatin1Char('0')); }

class TemplatesTest : public WorkspaceTest {
 protected:
  // The base class comes first, then the settings, because the templates and labels folders are
  // read from them. Paths are joined as `templates + rel`, so the templates folder must end with a
  // slash.
  void SetUp() override {
    WorkspaceTest::SetUp();
    load_settings();
    templates = stateOwner->state().settings.TemplatesFolder;
    ASSERT_FALSE(templates.isEmpty());
    stateOwner->change(workspace::Aspect::kOverlay, [](workspace::Workspace& w) {
      w.overlay.OverlayFolder = w.settings.LabelsFolder + QStringLiteral("News/");
    });
  }

  // A template folder with its programme file and the given id files.
  void make_template(const QString& rel, const QStringList& ids = {},
                     const QString& programme = QStringLiteral("programme.ini")) {
    // A failed ASSERT leaves only this helper, which must therefore return void; the calling test
    // carries on.
    ASSERT_TRUE(write(templates + rel + "/" + programme, crlf({";programme"})));
    for (const QString& id : ids) ASSERT_TRUE(write(templates + rel + "/" + id, crlf({"id"})));
  }
  // Reads the disk, not the list, so a test can tell a repaired id file from a repaired entry. The
  // pattern also has to find names such as "AbC.TID".
  QStringList ids(const QString& rel) { return platform::list_folder(templates + rel, "*.tid"); }
  void descriptor(const QStringList& lines) {
    // The second argument puts a byte-order mark in front, so descriptors written through this
    // helper start with one.
    ASSERT_TRUE(write(stateOwner->state().overlay.OverlayFolder + "tv_descr.ini", crlf(lines, true)));
  }
  // Entries count from 1 and upper_bound() is the index of the last one. The list is fetched from
  // the state at each call, so it shows the latest scan.
  const List<TemplateEntry>& list() { return stateOwner->state().TemplateList; }

  QString templates;
};

TEST_F(TemplatesTest, ANewTemplateGetsATimeIdAndItsIdFile) {
  make_template("Sports/Score");
  scan_templates(*stateOwner);
  ASSERT_EQ(list().upper_bound(), 1);
  EXPECT_EQ(list()[1].Name, "Score");
  EXPECT_EQ(list()[1].Folder, "Sports/Score");
  EXPECT_EQ(list()[1].TID, "201703050704090001.tid");
  EXPECT_EQ(list()[1].TID.size(), 22);
  EXPECT_EQ(ids("Sports/Score"), QStringList{newId(1)});
  EXPECT_EQ(read(templates + "Sports/Score/" + newId(1)),
            crlf({";Tolsey ZEB Setup v3.0.237 Template ID file  - created automatically at 2017-03-05 07:04:09",
                  "Template = Score", "TemplateInitialPath = Sports/Score", "TID = " + newId(1)}));
}

// A handler that runs while another walk of the shared tree lets the event
// loop run still gets every template.
TEST_F(TemplatesTest, AScanDuringAnotherWalkListsEveryTemplate) {
  make_template("A");
  make_template("B");
  int listed = -1;
  // A zero timer fires only when events are processed, which here has to happen inside walk.scan.
  // If listed is still -1 afterwards, the handler never ran; a smaller count than 2 means the two
  // walks disturbed each other.
  QTimer::singleShot(0, [&] {
    scan_templates(*stateOwner);
    listed = list().upper_bound();
  });
  common::FolderTree walk;
  walk.scan(stateOwner->state().settings.RootFolder, false, true);
  EXPECT_EQ(listed, 2);
}

TEST_F(TemplatesTest, ListingInNameOrderAndOnlyFoldersWithAProgrammeFile) {
  make_template("b");
  make_template("A");
  make_template("Group/Inner", {}, "Programme.INI");
  ASSERT_TRUE(write(templates + "Loose/old.tid", crlf({"id"})));
  ASSERT_TRUE(write(templates + "programme.ini", crlf({";root"})));  // not a template folder
  scan_templates(*stateOwner);
  // The order ignores case: "A", "b", "Group/Inner", where a plain byte order would put "Group"
  // before "b". The programme file is also found as "Programme.INI". "Loose" has an id file but no
  // programme file, so it is not listed and its file stays untouched.
  ASSERT_EQ(list().upper_bound(), 3);
  EXPECT_EQ(list()[1].Folder, "A");
  EXPECT_EQ(list()[1].TID, newId(1));
  EXPECT_EQ(list()[2].Folder, "b");
  EXPECT_EQ(list()[2].TID, newId(2));
  EXPECT_EQ(list()[3].Folder, "Group/Inner");
  EXPECT_EQ(list()[3].Name, "Inner");
  EXPECT_EQ(list()[3].TID, newId(3));
  EXPECT_EQ(ids("Loose"), QStringList{"old.tid"});
  EXPECT_TRUE(platform::list_folder(templates, "*.tid").isEmpty());
}

TEST_F(TemplatesTest, IdFilesOfAFolderAndOfCopies) {
  // One row gives the id files two templates start with and what a single scan must leave. "A" is
  // scanned before "B", so when both hold the same id, "A" keeps it.
  struct Case {
    const char* name;
    QStringList first, second;   // id files of templates "A" and "B"
    QString tidA, tidB;          // resulting TIDs
    QStringList filesA, filesB;  // id files left
  };
  const QStringList x{"x.tid"};
  // In the first row the list holds "abc.tid" while the file keeps its name "AbC.TID". With
  // "B.tid" and "a.tid" in one folder the first in case-blind order stays, so "a.tid" is kept and
  // "B.tid" is deleted. A copy that has a second id of its own falls back on that before a new one
  // is made.
  const Case cases[] = {
      {"kept, lower-cased", {"AbC.TID"}, {}, "abc.tid", newId(1), {"AbC.TID"}, {newId(1)}},
      {"copy loses its id", x, x, "x.tid", newId(1), x, {newId(1)}},
      {"copy in other case", x, {"X.TID"}, "x.tid", newId(1), x, {newId(1)}},
      {"two files: first stays", {"B.tid", "a.tid"}, {}, "a.tid", newId(1), {"a.tid"}, {newId(1)}},
      {"copy keeps its own second id", x, {"x.tid", "y.tid"}, "x.tid", "y.tid", x, {"y.tid"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QDir(templates).removeRecursively();
    // The ids remembered from the row before must go too. Otherwise newId(1) would count as given
    // out and the next row would get a higher number.
    stateOwner->change(workspace::Aspect::kTemplates, [&](workspace::Workspace& w) { w.KnownTemplateIds.clear(); });
    make_template("A", c.first);
    make_template("B", c.second);
    scan_templates(*stateOwner);
    ASSERT_EQ(list().upper_bound(), 2);
    EXPECT_EQ(list()[1].TID, c.tidA);
    EXPECT_EQ(list()[2].TID, c.tidB);
    EXPECT_EQ(ids("A"), c.filesA);
    EXPECT_EQ(ids("B"), c.filesB);
  }
}

TEST_F(TemplatesTest, ScansInTheSameSecondNeverRepeatAnId) {
  make_template("A");
  make_template("B");
  scan_templates(*stateOwner);
  ASSERT_EQ(list()[2].TID, newId(2));
  // "A" and "B" hold numbers 1 and 2. With "B" deleted, number 2 is on no disk file any more and
  // only the remembered ids keep it from going to "C", which gets 3.
  QDir(templates + "B").removeRecursively();
  make_template("C");
  scan_templates(*stateOwner);
  ASSERT_EQ(list().upper_bound(), 2);
  EXPECT_EQ(list()[1].TID, newId(1));
  EXPECT_EQ(list()[2].TID, newId(3));  // B's id is not given out again
  // 0 means not found; it cannot be mistaken for an entry, as those start at 1.
  EXPECT_EQ(find_template_by_tid(stateOwner->state(), newId(2)), 0);

  // A copy of C made within the same second gets an id of its own.
  make_template("D", {newId(3)});
  scan_templates(*stateOwner);
  ASSERT_EQ(list().upper_bound(), 3);
  EXPECT_EQ(list()[2].TID, newId(3));
  EXPECT_EQ(list()[3].TID, newId(4));
}

TEST_F(TemplatesTest, ANewIdSkipsIdFilesHeldLaterInScanOrder) {
  make_template("A");
  // "Z" comes after "A" but already holds number 1. The scan has to know the ids of all folders
  // before it makes a new one, or "A" would take number 1 and "Z" would look like the copy.
  make_template("Z", {newId(1)});
  scan_templates(*stateOwner);
  EXPECT_EQ(list()[1].TID, newId(2));
  EXPECT_EQ(list()[2].TID, newId(1));
  EXPECT_EQ(ids("Z"), QStringList{newId(1)});
}

TEST_F(TemplatesTest, AnotherSecondStartsAgainAtOne) {
  make_template("A");
  scan_templates(*stateOwner);
  // Moves the fixture's clock to 07:04:10. The time part now differs, so number 0001 can be used
  // again without a clash.
  now = now.addSecs(1);
  make_template("B");
  scan_templates(*stateOwner);
  EXPECT_EQ(list()[2].TID, "201703050704100001.tid");
}

TEST_F(TemplatesTest, AnUnsetOrMissingTemplatesFolderGivesAnEmptyList) {
  make_template("A");
  // Fills the list first, so that the empty list below shows the old entries were cleared and not
  // merely never made.
  scan_templates(*stateOwner);
  for (const QString& folder : {QString(), base + "missing/"}) {
    stateOwner->change(workspace::Aspect::kSettings,
                       [&](workspace::Workspace& w) { w.settings.TemplatesFolder = folder; });
    scan_templates(*stateOwner);
    EXPECT_TRUE(list().is_empty());
  }
}

TEST_F(TemplatesTest, FindByTidIsExact) {
  make_template("A", {"a.tid"});
  make_template("B", {"b.tid"});
  scan_templates(*stateOwner);
  EXPECT_EQ(find_template_by_tid(stateOwner->state(), "b.tid"), 2);
  // Listed ids are lower case and the comparison is exact, so a caller has to pass the lower-case
  // form. An empty id finds nothing either.
  EXPECT_EQ(find_template_by_tid(stateOwner->state(), "B.tid"), 0);
  EXPECT_EQ(find_template_by_tid(stateOwner->state(), "c.tid"), 0);
  EXPECT_EQ(find_template_by_tid(stateOwner->state(), ""), 0);
}

TEST_F(TemplatesTest, SetCurrentTemplate) {
  const struct {
    QString arg, name, folder;
  } cases[] = {
      {"Sports/Score", "Sports/Score", templates + "Sports/Score/"},
      {"Sports\\Score\\", "Sports/Score", templates + "Sports/Score/"},
      {"", "", ""},
  };
  // No folder is made here, so setting the template does not depend on it existing. Backslashes
  // become slashes, the name loses its trailing separator and the folder always ends with one. The
  // empty row follows filled ones and so shows that both fields are cleared.
  for (const auto& c : cases) {
    set_current_template(*stateOwner, c.arg);
    EXPECT_EQ(stateOwner->state().overlay.TemplateName, c.name) << c.arg.toStdString();
    EXPECT_EQ(stateOwner->state().overlay.TemplateFolder, c.folder) << c.arg.toStdString();
  }
}

TEST_F(TemplatesTest, DiscoverByTidWinsOverThePath) {
  make_template("Old", {"old.tid"});
  make_template("Other", {"other.tid"});
  scan_templates(*stateOwner);
  ASSERT_TRUE(QDir(templates).mkdir("Moved"));
  // The id file moves along with the folder, so the second scan lists "old.tid" under "Moved/New".
  ASSERT_TRUE(QDir(templates).rename("Old", "Moved/New"));
  scan_templates(*stateOwner);
  // "Other" is a real template, so a lookup by path would succeed with the wrong one. Only the id
  // leads to "Moved/New", and ExpectedTemplate then names the template found, not the descriptor's
  // path.
  descriptor({";descriptor", "TemplateTID = old.tid", "Template = Other"});
  Discover_Template(*stateOwner);
  EXPECT_EQ(stateOwner->state().overlay.TemplateName, "Moved/New");
  EXPECT_EQ(stateOwner->state().overlay.TemplateFolder, templates + "Moved/New/");
  EXPECT_EQ(stateOwner->state().overlay.TemplateTID, "old.tid");
  EXPECT_EQ(stateOwner->state().overlay.ExpectedTemplate, "Moved/New");
}

TEST_F(TemplatesTest, DiscoverByPathWhenTheTidIsStale) {
  make_template("Sports/Score", {"score.tid"});
  scan_templates(*stateOwner);
  // No listed template has this id, so the path decides. TemplateTID is then taken from the
  // template found, not from the descriptor.
  descriptor({"TemplateTID = 199901010000000001.tid", "Template = Sports\\Score"});
  Discover_Template(*stateOwner);
  EXPECT_EQ(stateOwner->state().overlay.TemplateName, "Sports/Score");
  EXPECT_EQ(stateOwner->state().overlay.TemplateFolder, templates + "Sports/Score/");
  EXPECT_EQ(stateOwner->state().overlay.TemplateTID, "score.tid");
  EXPECT_EQ(stateOwner->state().overlay.ExpectedTemplate, "Sports/Score");

  descriptor({"Template = sports/SCORE"});  // written on Windows in another case
  Discover_Template(*stateOwner);
  // The name comes back in the folder's own spelling, not the descriptor's.
  EXPECT_EQ(stateOwner->state().overlay.TemplateName, "Sports/Score");
  EXPECT_EQ(stateOwner->state().overlay.TemplateTID, "score.tid");
}

TEST_F(TemplatesTest, DiscoverWithoutATemplate) {
  make_template("A", {"a.tid"});
  ASSERT_TRUE(write(templates + "NoProgramme/n.tid", crlf({"id"})));
  // A folder beside the templates folder that looks like a template: a
  // descriptor cannot lead out of the templates folder to it.
  ASSERT_TRUE(write(templates + "../Outside/programme.ini", crlf({";programme"})));
  scan_templates(*stateOwner);
  // Nothing is selected in any row, yet ExpectedTemplate keeps the path the descriptor asked for,
  // with slashes, so "Gone\\Deleted" becomes "Gone/Deleted". It is empty when there is no
  // descriptor or no Template line.
  const struct {
    QStringList lines;  // empty: no descriptor
    QString expected;
  } cases[] = {
      {{}, ""},
      {{"TemplateTID = gone.tid", "Template = Gone\\Deleted"}, "Gone/Deleted"},
      {{"Template = NoProgramme"}, "NoProgramme"},
      {{"Template = ../A"}, "../A"},
      {{"Template = ../Outside"}, "../Outside"},
      {{"Comment = none"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected.toStdString());
    QFile::remove(stateOwner->state().overlay.OverlayFolder + "tv_descr.ini");
    if (!c.lines.isEmpty()) descriptor(c.lines);
    // Puts in a leftover value, so the empty TemplateTID below proves that it was cleared in this
    // row.
    stateOwner->change(workspace::Aspect::kOverlay, [&](workspace::Workspace& w) { w.overlay.TemplateTID = "stale"; });
    Discover_Template(*stateOwner);
    EXPECT_EQ(stateOwner->state().overlay.TemplateName, "");
    EXPECT_EQ(stateOwner->state().overlay.TemplateFolder, "");
    EXPECT_EQ(stateOwner->state().overlay.TemplateTID, "");
    EXPECT_EQ(stateOwner->state().overlay.ExpectedTemplate, c.expected);
  }
  // Left by the last row: the descriptor's text is kept even when it names no template.
  EXPECT_EQ(stateOwner->state().overlay.DescriptorText.bytes(), crlf({"Comment = none"}, true));
}

TEST_F(TemplatesTest, DiscoverKeepsTheDescriptorBytesAndDecodesTheUtf8Path) {
  // C3 A9 is one accented letter in UTF-8. Decoded byte by byte it would become two characters and
  // the path would not match the folder.
  make_template(QString::fromUtf8("Caf\xC3\xA9"), {"cafe.tid"});
  scan_templates(*stateOwner);
  const QByteArray bytes = crlf({QString::fromUtf8("Template = Caf\xC3\xA9")});
  // Written directly and not through descriptor(), to have the name in capitals and no byte-order
  // mark. The file must be found in either case.
  ASSERT_TRUE(write(stateOwner->state().overlay.OverlayFolder + "TV_DESCR.INI", bytes));
  Discover_Template(*stateOwner);
  EXPECT_EQ(stateOwner->state().overlay.DescriptorText.bytes(), bytes);
  EXPECT_EQ(stateOwner->state().overlay.TemplateName, QString::fromUtf8("Caf\xC3\xA9"));
  EXPECT_EQ(stateOwner->state().overlay.TemplateTID, "cafe.tid");
  // Saved by an editor with a byte-order mark: its first line's key is still found.
  const QByteArray marked = crlf({"Template = A"}, true);
  make_template("A", {"a.tid"});
  scan_templates(*stateOwner);
  ASSERT_TRUE(write(stateOwner->state().overlay.OverlayFolder + "TV_DESCR.INI", marked));
  Discover_Template(*stateOwner);
  EXPECT_EQ(stateOwner->state().overlay.DescriptorText.bytes(), marked);
  EXPECT_EQ(stateOwner->state().overlay.TemplateName, "A");
  EXPECT_EQ(stateOwner->state().overlay.TemplateTID, "a.tid");
}

TEST_F(TemplatesTest, AnUnrepairedCopyDoesNotTakeTheOriginalsTid) {
  make_template("A", {"a.tid"});
  scan_templates(*stateOwner);
  make_template("B", {"a.tid"});  // copied after the last scan
  descriptor({"Template = B"});
  // "B" is not in the list yet, so its path is found on disk. Its id file says "a.tid", but the
  // list gives that id to "A", so the TID stays empty until a scan repairs the copy.
  Discover_Template(*stateOwner);
  EXPECT_EQ(stateOwner->state().overlay.TemplateName, "B");
  EXPECT_EQ(stateOwner->state().overlay.TemplateTID, "");
}

}  // namespace
