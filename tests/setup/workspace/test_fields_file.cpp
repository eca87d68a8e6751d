/*
 * Tests the reading and writing of an overlay's fields.ini, which holds the field table, the
 * overlay comment and the screen size with its frame rate. SetUp() names the overlay folder;
 * load() writes a file there and has it restored into the state, and saved() writes the state to
 * another folder and returns the bytes. Fields and comment are read from stateOwner, while the
 * overlay folder and the screen values are set and read through owner(). A restore replaces the
 * whole table. The table and the texts in it count from 1, and element 0 of the table is a
 * placeholder with the key "-".
 */
#include <functional>

#include <gtest/gtest.h>

#include "setup/workspace/fields_file.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using namespace workspace;
using workspace_test::crlf;
using workspace_test::WorkspaceTest;

// Depends on the fixture's clock and version; the byte comparisons below fail if either changes.
const QString kHeader =
    QStringLiteral(";Tolsey ZEB Setup v3.0.237 fields configuration  - created automatically at 2017-03-05 07:04:09");

// Builds a field that keeps the rule of the table: Count, Texts and TextComments agree in length.
// Comments may be fewer than texts, and the rest stay empty: {"red", "blue"} with one comment
// leaves TextComments[2] empty.
OverlayField make_field(const QString& key, workspace::FieldType type, int selected, const QStringList& texts,
                        const QStringList& comments = {}, const QString& comment = {}) {
  OverlayField f;
  f.Field = key;
  f.Type = type;
  f.Selected = selected;
  f.Comment = comment;
  f.Count = static_cast<int32_t>(texts.size());
  f.Texts.resize(f.Count);
  f.TextComments.resize(f.Count);
  for (int i = 0; i < texts.size(); ++i) {
    // The list passed in counts from 0, the field's own arrays from 1.
    f.Texts[i + 1] = texts[i];
    if (i < comments.size()) f.TextComments[i + 1] = comments[i];
  }
  return f;
}

class FieldsTest : public WorkspaceTest {
 protected:
  // The folder is set after the base fixture has run, since it is built from base, and before a
  // restore, which looks for fields.ini there.
  void SetUp() override {
    WorkspaceTest::SetUp();
    folder = base + QStringLiteral("overlay/");
    owner().change(Aspect::kOverlay, [&](Workspace& w) { w.overlay.OverlayFolder = folder; });
  }
  // Writes a byte order mark unless told otherwise, so the lines are read as UTF-8.
  void load(const QStringList& lines, bool bom = true) {
    ASSERT_TRUE(write(folder + "fields.ini", crlf(lines, bom)));
    restore_fields_ini(*stateOwner);
  }
  const FieldsState& fields() const { return stateOwner->state().fields; }
  const List<OverlayField>& table() const { return fields().OverlayFields; }
  // Edits the overlay's fields through the owner.
  void edit_fields(const std::function<void(FieldsState&)>& edit) {
    stateOwner->change(Aspect::kFields, [&](Workspace& w) { edit(w.fields); });
  }
  void add_field(const OverlayField& f) {
    edit_fields([&](FieldsState& s) { s.OverlayFields.append(f); });
  }
  // Saves beside the overlay folder and not into it, so the file that was read stays as it is. The
  // check is an EXPECT because a googletest ASSERT cannot stand in a function that returns a
  // value.
  QByteArray saved() {
    QDir().mkpath(base + "out");
    EXPECT_TRUE(save_fields_ini(stateOwner->state(), base + "out/fields.ini"));
    return read(base + "out/fields.ini");
  }

  QString folder;
};

// Compares from element 0 on, so the placeholder has to agree too. The bounds are asserted before
// the elements are indexed, as a shorter second table would otherwise be read past its end.
void expect_same_tables(const List<OverlayField>& a, const List<OverlayField>& b) {
  ASSERT_EQ(a.upper_bound(), b.upper_bound());
  for (int i = 0; i <= a.upper_bound(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(a[i].Field, b[i].Field);
    EXPECT_EQ(a[i].Comment, b[i].Comment);
    EXPECT_EQ(a[i].Type, b[i].Type);
    EXPECT_EQ(a[i].Selected, b[i].Selected);
    EXPECT_EQ(a[i].Count, b[i].Count);
    ASSERT_EQ(a[i].Texts.upper_bound(), b[i].Texts.upper_bound());
    ASSERT_EQ(a[i].TextComments.upper_bound(), b[i].TextComments.upper_bound());
    for (int j = 0; j <= a[i].Texts.upper_bound(); ++j) {
      EXPECT_EQ(a[i].Texts[j], b[i].Texts[j]);
      EXPECT_EQ(a[i].TextComments[j], b[i].TextComments[j]);
    }
  }
}

TEST_F(FieldsTest, TheWorkedExampleIsWrittenByteExact) {
  edit_fields([](FieldsState& s) {
    s.OverlayFields.clear();
    // The list was just cleared, so the placeholder is set again before fields are appended behind
    // it.
    s.OverlayFields[0].Field = "-";
    s.OverlayFields.append(make_field("TITLE", workspace::FieldType::kText, 1, {"Evening news"}, {}, "Title line"));
    // Its key is empty, so the save passes over it, text included.
    s.OverlayFields.append(make_field("", workspace::FieldType::kText, 1, {"never written"}));
    s.OverlayFields.append(make_field("COLOR", workspace::FieldType::kList, 2, {"red", "blue"}, {"Red background"}));
  });
  owner().change(Aspect::kStartup, [&](Workspace& w) {
    w.startup.ScreenWidth = 1920;
    w.startup.ScreenHeight = 1080;
    w.startup.ScreenFps = 60;
  });
  // An empty line stands before each block and none at the end. A text's comment follows its text,
  // and blue has none, so no line is written for it. The first field without a comment likewise
  // gets no Comment line.
  EXPECT_EQ(saved(), crlf({kHeader, "", "Screen = 1920 1080 60", "", "Field = TITLE", "Comment = Title line",
                           "Selected = 1", "Text = Evening news", "", "List = COLOR", "Selected = 2", "Text = red",
                           "TextComment = Red background", "Text = blue"},
                          true));

  // With no field left to write, the overlay comment is the last line; the screen values stay from
  // the step above.
  edit_fields([](FieldsState& s) {
    s.OverlayComment = "Late show";
    s.OverlayFields.resize(0);
  });
  EXPECT_EQ(saved(), crlf({kHeader, "", "Screen = 1920 1080 60", "", "OverlayComment = Late show"}, true));
}

TEST_F(FieldsTest, ReadingTheRecognisedKeys) {
  // A line belongs to the field or text last begun. A Comment before the first field and a
  // TextComment before a field's first text have no owner and are dropped, as are unknown keys and
  // lines behind a ";". Four fields remain: TITLE, KIND, COLOR and PLAIN.
  load({kHeader,
        "",
        "SCREEN = 1280 720 50",
        "overlaycomment = Evening",
        "; Field = commented",
        "Comment = before any field",
        "Field = TITLE",
        "Comment = Title line",
        "TextComment = before any text",
        "Text = one",
        "Text = two",
        "TextComment = second",
        "Unknown = x",
        "Field = KIND",
        "Type = LIST",
        "Text = a",
        "List = COLOR",
        "Selected = 2",
        "Text = red",
        "Text = blue",
        "Field = PLAIN",
        "Type = text"});
  EXPECT_EQ(fields().OverlayComment, "Evening");
  EXPECT_EQ(owner().state().startup.ScreenWidth, 1280);
  EXPECT_EQ(owner().state().startup.ScreenHeight, 720);
  EXPECT_EQ(owner().state().startup.PreviewWidth, 1280);
  EXPECT_EQ(owner().state().startup.PreviewHeight, 720);
  EXPECT_EQ(owner().state().startup.ScreenFps, 50);
  ASSERT_EQ(table().upper_bound(), 4);
  EXPECT_EQ(table()[0].Field, "-");
  const OverlayField& title = table()[1];
  EXPECT_EQ(title.Field, "TITLE");
  EXPECT_EQ(title.Comment, "Title line");
  EXPECT_EQ(title.Type, workspace::FieldType::kText);
  // The file has no Selected line for TITLE, so the first text is chosen.
  EXPECT_EQ(title.Selected, 1);
  EXPECT_EQ(title.Count, 2);
  ASSERT_EQ(title.Texts.upper_bound(), 2);
  // Element 0 of the texts is there but unused, so the two texts are at 1 and 2.
  EXPECT_EQ(title.Texts[0], "");
  EXPECT_EQ(title.Texts[2], "two");
  EXPECT_EQ(title.TextComments[1], "");
  EXPECT_EQ(title.TextComments[2], "second");
  // KIND began with a Field line; the Type line after it, matched in either case, made it a list.
  EXPECT_EQ(table()[2].Type, workspace::FieldType::kList);
  EXPECT_EQ(table()[3].Field, "COLOR");
  EXPECT_EQ(table()[3].Type, workspace::FieldType::kList);
  EXPECT_EQ(table()[3].Selected, 2);
  EXPECT_EQ(table()[4].Type, workspace::FieldType::kText);
}

TEST_F(FieldsTest, AMissingFileOrAHeaderOnlyGivesNoFieldsAndTheDefaultScreen) {
  // The missing file has to come first, because load() in the second pass leaves one in the
  // folder.
  for (bool present : {false, true}) {
    SCOPED_TRACE(present);
    // Old values are put in beforehand, so the defaults checked below can only come from the
    // restore.
    edit_fields([](FieldsState& s) {
      s.OverlayComment = "old";
      s.OverlayFields.append(make_field("OLD", workspace::FieldType::kText, 1, {"x"}));
    });
    owner().change(Aspect::kStartup, [&](Workspace& w) {
      w.startup.ScreenWidth = 800;
      w.startup.ScreenFps = 25;
    });
    if (present) {
      load({kHeader}, false);
    } else {
      restore_fields_ini(*stateOwner);
    }
    EXPECT_EQ(table().upper_bound(), 0);
    EXPECT_EQ(table()[0].Field, "-");
    EXPECT_EQ(fields().OverlayComment, "");
    EXPECT_EQ(owner().state().startup.ScreenWidth, 1920);
    EXPECT_EQ(owner().state().startup.ScreenHeight, 1080);
    EXPECT_EQ(owner().state().startup.PreviewWidth, 1920);
    EXPECT_EQ(owner().state().startup.PreviewHeight, 1080);
    EXPECT_EQ(owner().state().startup.ScreenFps, 60);
    EXPECT_EQ(saved(), crlf({kHeader, "", "Screen = 1920 1080 60"}, true));
  }
}

TEST_F(FieldsTest, TheFileIsFoundWithoutRegardToCaseAndReadAsAnsiWithoutBom) {
  // Without a byte order mark the bytes are ANSI: E9 is é and 80 is the euro sign.
  ASSERT_TRUE(write(folder + "FIELDS.INI", QByteArray("Field = Caf\xE9\r\nText = \x80\r\n")));
  restore_fields_ini(*stateOwner);
  ASSERT_EQ(table().upper_bound(), 1);
  EXPECT_EQ(table()[1].Field, QString::fromUtf8("Caf\xC3\xA9"));
  EXPECT_EQ(table()[1].Texts[1], QString::fromUtf8("\xE2\x82\xAC"));
}

TEST_F(FieldsTest, ScreenLines) {
  // A line is taken whole or not at all: a frame rate of 75, a width of 639 or a missing rate
  // leaves the earlier values standing. For the large sizes the preview is half the screen: 3840
  // by 2160 gives 1920 by 1080, and 2001 by 1081 gives 1000.5 by 540.5, which go to the even 1000
  // and 540. In the last row 720.4 is rounded to 720 and "25fps" is read as 25.
  const struct {
    const char* line;
    int width, height, previewWidth, previewHeight, fps;
  } cases[] = {
      {"Screen = 3840 2160 50", 3840, 2160, 1920, 1080, 50},
      {"Screen = 1920 1080 75", 1280, 720, 1280, 720, 30},  // ignored
      {"Screen = 639 480 30", 1280, 720, 1280, 720, 30},
      {"Screen = 4096 2160 24", 4096, 2160, 2048, 1080, 24},
      {"Screen = 2001 1081 60", 2001, 1081, 1000, 540, 60},  // halves to even
      {"Screen = 640 480 60", 640, 480, 640, 480, 60},
      {"Screen = 1920 1080", 1280, 720, 1280, 720, 30},  // no frame rate
      {"Screen = 720.4 576 25fps", 720, 576, 720, 576, 25},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A valid line goes first, so an ignored second line shows as 1280 by 720 at 30 and not as the
    // defaults.
    load({"Screen = 1280 720 30", c.line});
    EXPECT_EQ(owner().state().startup.ScreenWidth, c.width);
    EXPECT_EQ(owner().state().startup.ScreenHeight, c.height);
    EXPECT_EQ(owner().state().startup.PreviewWidth, c.previewWidth);
    EXPECT_EQ(owner().state().startup.PreviewHeight, c.previewHeight);
    EXPECT_EQ(owner().state().startup.ScreenFps, c.fps);
  }
}

// Selected is held to 0..100 and kept as stored, also past the texts (a list
// then selects no choice), but for a text field with texts: past them it is
// 1, the text that the field editor shows and the frames then show too.
TEST_F(FieldsTest, SelectedIsClampedAndATextFieldPastItsTextsUsesItsFirst) {
  // The limit of 100 holds for the texts as well. "Field" with 250 and 120 texts is first held to
  // 100, and as 100 texts are kept, that is not past them and stays. With 9 of 5 it becomes 1, but
  // 7 with no texts stays 7. "none" is read as 0 and 2.5 goes to the even 2.
  const struct {
    const char* key;  // "List" or "Field"
    const char* selected;
    int texts;
    int expected;
  } cases[] = {
      {"List", "250", 120, 100}, {"List", "-3", 5, 0},       {"List", "3", 5, 3},  {"List", "9", 5, 9},
      {"List", "1", 0, 1},       {"List", "0", 0, 0},        {"List", "7", 0, 7},  {"List", "2.5", 5, 2},
      {"List", "none", 5, 0},    {"Field", "9", 5, 1},       {"Field", "5", 5, 5}, {"Field", "0", 5, 0},
      {"Field", "7", 0, 7},      {"Field", "250", 120, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " " + c.selected + " of " + std::to_string(c.texts));
    // Selected comes before the texts, so when it is read their number is not yet known; the
    // comparison with them can only follow later.
    QStringList lines{QString::fromLatin1(c.key) + " = K", QStringLiteral("Selected = ") + c.selected};
    for (int i = 1; i <= c.texts; ++i) lines << QStringLiteral("Text = t%1").arg(i);
    // Belongs to the last text kept. With 120 texts that is the 100th, and with none the line has
    // no owner and is dropped.
    lines << "TextComment = last";
    load(lines);
    ASSERT_EQ(table().upper_bound(), 1);
    const OverlayField& f = table()[1];
    EXPECT_EQ(f.Selected, c.expected);
    EXPECT_EQ(f.Count, std::min(c.texts, 100));
    EXPECT_EQ(f.Texts.upper_bound(), f.Count);
    EXPECT_EQ(f.TextComments.upper_bound(), f.Count);
    if (c.texts > 100) {
      EXPECT_EQ(f.Texts[100], "t100");  // the 101st and later are dropped
      EXPECT_EQ(f.TextComments[100], "last");
    }
  }
  // A list's stored selection past its choices is written back as it was.
  load({kHeader, "", "Screen = 1920 1080 60", "", "List = K", "Selected = 9", "Text = a", "Text = b"});
  EXPECT_EQ(saved(),
            crlf({kHeader, "", "Screen = 1920 1080 60", "", "List = K", "Selected = 9", "Text = a", "Text = b"}, true));
}

TEST_F(FieldsTest, AFieldWithAnEmptyKeyIsReusedAndNotWritten) {
  // The first line makes an element with an empty key, and the next two Field lines use that
  // element again instead of adding one. Its comment is cleared on the way but its texts are kept,
  // so NAME ends with "carried" and "own".
  load({"Field =", "Comment = lost", "Field = ", "Text = carried", "Field = NAME", "Text = own"});
  ASSERT_EQ(table().upper_bound(), 1);
  const OverlayField& f = table()[1];
  EXPECT_EQ(f.Field, "NAME");
  EXPECT_EQ(f.Comment, "");
  EXPECT_EQ(f.Count, 2);
  EXPECT_EQ(f.Texts[1], "carried");
  EXPECT_EQ(f.Texts[2], "own");

  // The kept texts of a reused element count: a list names each of them.
  load({"List =", "Text = a", "Text = b", "List = COLOR"});
  ASSERT_EQ(table().upper_bound(), 1);
  EXPECT_EQ(table()[1].Count, 2);
  EXPECT_EQ(table()[1].Texts.upper_bound(), 2);

  // Nothing follows to reuse the last element, so it stays in the table as the second field, yet
  // the save leaves it out. A has no Selected line and is written with the default 1.
  load({"Field = A", "Field =", "Text = orphan"});
  ASSERT_EQ(table().upper_bound(), 2);
  EXPECT_EQ(saved(), crlf({kHeader, "", "Screen = 1920 1080 60", "", "Field = A", "Selected = 1"}, true));
}

TEST_F(FieldsTest, ATypeLineIsSavedAsAListLine) {
  load({"Field = COLOR", "Type = list", "Selected = 1", "Text = red"});
  // The save writes from the field's type and not from the line that set it, so both spellings
  // give the same file.
  EXPECT_EQ(saved(),
            crlf({kHeader, "", "Screen = 1920 1080 60", "", "List = COLOR", "Selected = 1", "Text = red"}, true));
}

TEST_F(FieldsTest, ReadSaveReadGivesTheSameTable) {
  load({kHeader,
        "",
        "Screen = 3840 2160 25",
        "",
        "OverlayComment = Sport",
        "",
        "Field = TITLE",
        "Comment = Title line",
        "Selected = 7",
        "Text = Evening news",
        "Text = Late",
        "TextComment = night",
        "",
        "Field = EMPTY",
        "",
        "List = COLOR",
        "Selected = 2",
        "Text = red",
        "TextComment = Red background",
        "Text = blue"});
  // A copy and not a reference, since table() refers to the state, which the second restore
  // rebuilds.
  List<OverlayField> first = table();
  ASSERT_EQ(first.upper_bound(), 3);
  EXPECT_EQ(first[1].Selected, 1);  // past the texts of a text field: its first
  EXPECT_EQ(first[2].Selected, 1);  // no texts: the value read stays
  const QByteArray bytes = saved();
  ASSERT_TRUE(write(folder + "fields.ini", bytes));
  // Cleared so that the 3840 checked below has to come from the file. The file holds no preview
  // size; 1920 is worked out again as half of 3840.
  owner().change(Aspect::kStartup, [&](Workspace& w) { w.startup.ScreenWidth = 0; });
  restore_fields_ini(*stateOwner);
  expect_same_tables(first, table());
  EXPECT_EQ(fields().OverlayComment, "Sport");
  EXPECT_EQ(owner().state().startup.ScreenWidth, 3840);
  EXPECT_EQ(owner().state().startup.PreviewWidth, 1920);
  EXPECT_EQ(owner().state().startup.ScreenFps, 25);
  // The first save already wrote the corrected selection, so saving once more changes no byte.
  EXPECT_EQ(saved(), bytes);
}

TEST_F(FieldsTest, LineBreaksInValuesDoNotMakeNewLines) {
  // Written as it stands, the break would begin a second line that reads as a field, and the table
  // would hold two. The value comes back in one piece, with "\r\n" turned into "\n".
  add_field(make_field("NOTE", workspace::FieldType::kText, 1, {"first\r\nField = INJECTED"}));
  ASSERT_TRUE(write(folder + "fields.ini", saved()));
  restore_fields_ini(*stateOwner);
  ASSERT_EQ(table().upper_bound(), 1);
  EXPECT_EQ(table()[1].Texts[1], "first\nField = INJECTED");
}

// A NUL ends a value: one held in the table is saved without it, one read
// from a damaged file is taken up to it, and the lines after it are read.
TEST_F(FieldsTest, ANulEndsAValueWhereverItComesFrom) {
  // The length is given because a plain C string would end at the NUL: 6 letters, the NUL and 5
  // letters make 12.
  add_field(make_field("TITLE", workspace::FieldType::kText, 1, {QString::fromLatin1("before\0after", 12)}));
  const QByteArray bytes = saved();
  EXPECT_FALSE(bytes.contains('\0'));
  EXPECT_TRUE(bytes.contains("Text = before\r\n"));
  // Here too the length of 73 bytes carries the data past both NULs. Only the rest of each damaged
  // value is lost, so the NOTE field after the first NUL and the text after the second are still
  // found.
  ASSERT_TRUE(
      write(folder + "fields.ini",
            QByteArray("Field = TITLE\r\nText = one\0two\r\nField = NOTE\r\nComment = Note\0s\r\nText = x\r\n", 73)));
  restore_fields_ini(*stateOwner);
  ASSERT_EQ(table().upper_bound(), 2);
  EXPECT_EQ(table()[1].Texts[1], "one");
  EXPECT_EQ(table()[2].Field, "NOTE");
  EXPECT_EQ(table()[2].Comment, "Note");
  EXPECT_EQ(table()[2].Texts[1], "x");
}

TEST_F(FieldsTest, AFailedSaveIsReportedAndLeavesWhatStandsThere) {
  const QString target = base + "blocked/fields.ini";
  // Writing a file below the target's name makes fields.ini itself a folder, so the save cannot
  // put its file there.
  ASSERT_TRUE(write(target + "/inside", "x"));  // a folder stands where the file would go
  add_field(make_field("A", workspace::FieldType::kText, 1, {}));
  EXPECT_FALSE(save_fields_ini(stateOwner->state(), target));
  // The failed save has to leave the folder and its content in place, not clear them away to make
  // room.
  EXPECT_EQ(read(target + "/inside"), "x");
}

}  // namespace
