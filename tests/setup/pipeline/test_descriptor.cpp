// The product-list tables and the descriptor "tv_descr.ini", byte for byte.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/linefiles.h"
#include "setup/pipeline/descriptor.h"
#include "setup/pipeline/product_table.h"
#include "tests/setup/pipeline/pipeline_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::owner;

// The stamp lines expected further down spell this time out as 2016-11-20 14:05:06, so the
// constant and those texts must change together.
const QDateTime kSource(QDate(2016, 11, 20), QTime(14, 5, 6));

// Tests put fields into the workspace, turn them into the product table with build() or a settings
// save, and compare the table or the bytes written. Row 0 of ProductFieldTable holds the keys and
// row n the values of product n, so a key and its value share one cell index.
class DescriptorTest : public pipeline_test::PipelineTest {
 protected:
  // A field with its texts; the selected one (from 1) is its value.
  void field(const QString& key, const QStringList& texts, int selected = 1,
             workspace::FieldType type = workspace::FieldType::kText) {
    workspace::OverlayField f;
    f.Field = key;
    f.Type = type;
    for (const QString& t : texts) f.Texts.append(t);
    f.Count = texts.size();
    // Selected counts from 1 and is not checked against the texts here; 0 means no selection,
    // which ends up as an empty value in the table.
    f.Selected = selected;
    owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) { w.fields.OverlayFields.append(f); });
  }
  QStringList keys() const {
    // Walking Cells starts at index 1: Cells[0] is an unused empty cell, which is why the lists
    // compared in the tests have no empty text in front.
    const auto& cells = pipelineState.state().products.ProductFieldTable[0].Cells;
    return QStringList(cells.begin(), cells.end());
  }
  QStringList values(int entry = 1) const {
    // The entry must already be a row of the table, since nothing checks it here; 0 would return
    // the keys instead of a product's values.
    const auto& cells = pipelineState.state().products.ProductFieldTable[static_cast<size_t>(entry)].Cells;
    return QStringList(cells.begin(), cells.end());
  }
  // The table as the settings save builds it from the fields.
  void build() {
    // The entry is prepared before the fields are worked in. The result starts with the unique key
    // even when no field bears it, so "barcode" leads the key row in tests that never define such
    // a field.
    pipeline::prepare_product_entry(pipelineState, stateOwner->state().settings);
    pipeline::process_field_table(pipelineState, stateOwner->state());
  }
  // Every line ends in CR LF, the last one included, and the texts are encoded as UTF-8, so the
  // result can be compared with a whole file byte for byte.
  static QByteArray lines(const QStringList& body) {
    QByteArray out;
    for (const QString& l : QStringList{pipeline::kDescriptorHeader, "[DATA]"} + body) {
      out += common::Utf8Encode(l) + "\r\n";
    }
    return out;
  }
};

// Five fields give four columns after the unique key: " Title " and "TITLE" both become "title"
// and the later value, "second", wins. An empty key is not dropped but gets a marker as its name,
// and Price yields its third text, "3".
TEST_F(DescriptorTest, KeysAreTrimmedLowerCasedAndShared) {
  field(" Title ", {"first"});
  field("TITLE", {"second"});
  field("", {"no key"});
  field("Price", {"1", "2", "3"}, 3);
  field("list", {"a", "b"}, 0, workspace::FieldType::kList);  // nothing selected
  build();
  EXPECT_EQ(keys(), QStringList({"barcode", "title", pipeline::kEmptyKeyMarker, "price", "list"}));
  EXPECT_EQ(values(), QStringList({"", "second", "no key", "3", ""}));
  EXPECT_EQ(pipelineState.state().products.ProductKeyCount, 5);
}

TEST_F(DescriptorTest, TheUniqueKeyFindsItsProductRow) {
  owner().change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.UniqueIndexName = "ean"; });
  build();
  // This is a reference into the live state, not a copy, so the size checks below see the table as
  // each parse_pairs left it.
  const auto& p = pipelineState.state().products;
  // Products 1 and 2 exist; the pairs name product 2 by its unique value.
  pipelineState.change(pipeline::PipelineAspect::kProducts, [](pipeline::PipelineState& s) {
    pipeline::ProductFields& products = s.products;
    // Three rows are the key row and two products. After resize(1) the last valid index is 1, the
    // column of the unique key "ean", the only key so far.
    products.ProductFieldTable.resize(3);
    products.ProductFieldTable[1].Cells.resize(1);
    products.ProductFieldTable[1].Cells[1] = "111";
    products.ProductFieldTable[2].Cells.resize(1);
    products.ProductFieldTable[2].Cells[1] = "222";
  });
  // Clearing first keeps the pairs of an earlier run out of this one. "EAN" is given in capitals
  // on purpose: it has to meet the lower-case key "ean".
  const auto runPairs = [&](const QString& unique, const QString& value) {
    pipeline::clear_pairs(pipelineState);
    pipeline::add_pair(pipelineState, "EAN", unique);
    pipeline::add_pair(pipelineState, "name", value);
    pipeline::parse_pairs(pipelineState, stateOwner->state().settings);
  };
  // "222" is found in row 2, so "two" goes there. "name" is a new key and becomes the second
  // column, for which row 1 gets an empty cell.
  runPairs("222", "two");
  EXPECT_EQ(values(2), QStringList({"222", "two"}));
  EXPECT_EQ(values(1), QStringList({"111", ""})) << "other products are widened, not changed";
  runPairs("333", "three");  // no row has it and none is empty: a new one
  // The table grew from three rows to four; this must hold before values(3) may index the new row.
  ASSERT_EQ(p.ProductFieldTable.size(), 4u);
  EXPECT_EQ(values(3), QStringList({"333", "three"}));
  // Without the unique key among the pairs no row is written.
  pipeline::clear_pairs(pipelineState);
  pipeline::add_pair(pipelineState, "name", "x");
  pipeline::parse_pairs(pipelineState, stateOwner->state().settings);
  EXPECT_EQ(p.ProductFieldTable.size(), 4u);
}

TEST_F(DescriptorTest, DescriptorsOfATableOfOverlays) {
  // The stamp has to come from label.psd: older.GIF is three days older, and readme.txt, though
  // five days newer, is no template source and must not count.
  file(templ + "label.psd", kSource);
  file(templ + "older.GIF", kSource.addDays(-3));
  file(templ + "readme.txt", kSource.addDays(5));
  const QString stamp = "TemplateTimeStamp = 2016-11-20 14:05:06";
  struct Case {
    const char* name;
    std::function<void()> fields;
    QString tid;
    QStringList body;
  };
  // The keys come out sorted, with "barcode" in its alphabetical place. The template lines follow
  // them, TemplateTID only if a tid is given. In the last case CR and LF each turn into a blank,
  // which leaves two blanks between "one" and "Template" and keeps the value on its line.
  const Case cases[] = {
      {"no fields", [] {}, "", {"barcode = ", "Template = shop front", stamp}},
      {"sorted keys, trimmed values, a template field",
       [this] {
         field("b", {"  two words  "});
         field("A", {"x"});
         field("c", {"\"quoted\""});
         // A field named Template never reaches the file; the Template line holds the name passed
         // to the save, in lower case.
         field("Template", {"../elsewhere"});
       },
       "4711.tid",
       {"a = x", "b = two words", "barcode = ", "c = \"quoted\"", "TemplateTID = 4711.tid", "Template = shop front",
        stamp}},
      {"list fields, non-ASCII and '=' in values",
       [this] {
         field("Colour", {"rot", "grün"}, 2, workspace::FieldType::kList);
         field("formula", {"a=b=c"});
         field("Motto", {"café ☕"});
       },
       "",
       {"barcode = ", "colour = grün", "formula = a=b=c", "motto = café ☕", "Template = shop front", stamp}},
      {"a value cannot add lines",
       [this] { field("note", {"one\r\nTemplate = other"}); },
       "",
       {"barcode = ", "note = one  Template = other", "Template = shop front", stamp}},
  };
  for (const Case& c : cases) {
    // Without this the fields of the previous case would still be in the workspace and show up as
    // extra lines.
    owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) { w.fields.OverlayFields.clear(); });
    c.fields();
    build();
    const QString path = folder + "tv_descr.ini";
    ASSERT_TRUE(pipeline::save_tv_descr(*stateOwner, pipelineState.state().products, path, 1, "Shop Front", c.tid))
        << c.name;
    EXPECT_EQ(read(path), lines(c.body)) << c.name;
    // After a successful save the workspace holds the same bytes as the file.
    EXPECT_EQ(owner().state().overlay.DescriptorText.bytes(), read(path)) << c.name;
  }
}

TEST_F(DescriptorTest, ATemplateWithoutSourcesHasTheNoFileDate) {
  // Only the last line is compared: 20 characters up to the value, 19 for the date and time and 2
  // for CR LF make 41.
  EXPECT_EQ(
      pipeline::save_tv_descr_ini(stateOwner->state(), pipelineState.state().products, 1, "Shop Front", "").right(41),
      QByteArray("TemplateTimeStamp = 1917-01-01 00:00:00\r\n"));
}

TEST_F(DescriptorTest, TheSettingsSaveWritesFieldsAndDescriptor) {
  file(templ + "label.psd", kSource);
  field("Title", {"Evening news"});
  // No build() is needed before this call, as the save fills the product table from the fields
  // itself. "fields.ini" keeps the key as typed, "Title", while the descriptor has it in lower
  // case.
  ASSERT_TRUE(pipeline::save_overlay_settings(*stateOwner, pipelineState).ok());
  EXPECT_EQ(read(folder + "tv_descr.ini"), lines({"barcode = ", "title = Evening news", "Template = shop front",
                                                  "TemplateTimeStamp = 2016-11-20 14:05:06"}));
  EXPECT_TRUE(read(folder + "fields.ini").contains("Field = Title"));
}

// A file that cannot be written (a folder stands under its name) is named
// in the result; the other file is written all the same.
TEST_F(DescriptorTest, TheSettingsSaveNamesEachFileItCouldNotWrite) {
  field("Title", {"Evening news"});
  for (const char* blocked : {"fields.ini", "tv_descr.ini"}) {
    // The previous round left a file under one name and a folder under the other, so both ways of
    // removing are tried on each name.
    for (const char* name : {"fields.ini", "tv_descr.ini"}) {
      QFile::remove(folder + name);
      QDir(folder + name).removeRecursively();
    }
    // The inner folder "kept" makes the blocking folder non-empty; finding it afterwards shows
    // that the save did not clear the way by deleting what stood there.
    ASSERT_TRUE(QDir().mkpath(folder + blocked + "/kept"));
    const pipeline::SettingsSave save = pipeline::save_overlay_settings(*stateOwner, pipelineState);
    EXPECT_FALSE(save.ok()) << blocked;
    EXPECT_EQ(save.unwritten, QStringList({folder + blocked})) << blocked;
    EXPECT_TRUE(QFileInfo::exists(folder + blocked + "/kept")) << blocked;
    const QString other = QString(blocked) == "fields.ini" ? "tv_descr.ini" : "fields.ini";
    EXPECT_TRUE(QFileInfo(folder + other).isFile()) << blocked;
  }
}

TEST_F(DescriptorTest, AFailedWriteKeepsTheDescriptorText) {
  owner().change(workspace::Aspect::kOverlay,
                 [&](workspace::Workspace& w) { w.overlay.DescriptorText = common::DescriptorText("old"); });
  // The folder "missing" does not exist, so the file cannot be opened. The text in the workspace
  // may change only once the write has succeeded, hence "old" must survive.
  EXPECT_FALSE(pipeline::save_tv_descr(*stateOwner, pipelineState.state().products, folder + "missing/tv_descr.ini", 1,
                                       "Shop Front", ""));
  EXPECT_EQ(owner().state().overlay.DescriptorText.bytes(), "old");
}

TEST_F(DescriptorTest, ResetFieldTableLeavesOneKey) {
  load_settings();
  pipeline::ProductFields p;
  // The table starts with leftovers in its rows, its current entry and its key count, so that a
  // reset which forgets one of them is noticed.
  p.ProductFieldTable.resize(3);
  p.ProductFieldTable[2].Cells.append(QStringLiteral("x"));
  p.CurrentProductEntry = 2;
  p.ProductKeyCount = 4;

  pipeline::reset_field_table(p, stateOwner->state().settings.UniqueIndexName);
  ASSERT_EQ(p.ProductFieldTable.size(), 1u);
  const pipeline::ProductFieldEntry& keys = p.ProductFieldTable[0];
  ASSERT_EQ(keys.Cells.upper_bound(), 1);
  EXPECT_TRUE(keys.Cells[0].isEmpty());
  EXPECT_EQ(keys.Cells[1], QStringLiteral("barcode"));
  EXPECT_EQ(keys.Indexes.upper_bound(), 0);
  EXPECT_EQ(p.ProductKeyCount, 1);
  EXPECT_EQ(p.CurrentProductEntry, 0);

  stateOwner->change(workspace::Aspect::kSettings,
                     [](workspace::Workspace& w) { w.settings.UniqueIndexName = QStringLiteral("ean"); });
  // A second reset replaces the key with the new name in the same cell instead of adding one.
  pipeline::reset_field_table(p, stateOwner->state().settings.UniqueIndexName);
  EXPECT_EQ(p.ProductFieldTable[0].Cells[1], QStringLiteral("ean"));
}

TEST_F(DescriptorTest, ResetFieldEntryEmptiesAndGrows) {
  pipeline::ProductFields p;
  pipeline::reset_field_table(p, stateOwner->state().settings.UniqueIndexName);
  pipeline::reset_field_entry(p, 2);  // beyond the end: the table grows
  ASSERT_EQ(p.ProductFieldTable.size(), 3u);
  // The reference stays usable through the next reset of entry 2 because that row exists by then
  // and the table need not grow again.
  pipeline::ProductFieldEntry& e = p.ProductFieldTable[2];
  e.Cells.append(QStringLiteral("a"));
  e.Cells.append(QStringLiteral("b"));
  e.Indexes.append(7);
  e.Indexes[0] = 3;
  // Two appended cells and two indexes shrink back to the state of a new entry: cells 0 and 1
  // empty, and a single index of 0.
  pipeline::reset_field_entry(p, 2);
  EXPECT_EQ(e.Cells.upper_bound(), 1);
  EXPECT_TRUE(e.Cells[0].isEmpty() && e.Cells[1].isEmpty());
  ASSERT_EQ(e.Indexes.upper_bound(), 0);
  EXPECT_EQ(e.Indexes[0], 0);
  EXPECT_EQ(p.ProductFieldTable[0].Cells[1], QStringLiteral("barcode"));  // other entries untouched

  // A negative entry is ignored; it neither grows the table nor touches a row.
  pipeline::reset_field_entry(p, -1);
  EXPECT_EQ(p.ProductFieldTable.size(), 3u);
}

}  // namespace
