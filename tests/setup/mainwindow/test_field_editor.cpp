#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "setup/mainwindow/field_editor.h"
#include "setup/pipeline/product_table.h"
#include "setup/workspace/app_settings.h"
#include "setup/workspace/fields_file.h"
#include "setup/workspace/messages.h"
#include "tests/setup/mainwindow/fake_field_services.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using mainwindow::FieldEditor;
using mainwindow::FieldKey;
using mainwindow::TextSource;
constexpr TextSource kTyped = TextSource::kTyped;
constexpr TextSource kList = TextSource::kList;  // as the box shows it, or picked from its list
using workspace_test::crlf;

// A field as the tests write it into "fields.ini".
struct F {
  QString key;
  bool list = false;
  QStringList texts;
  int selected = 1;
  QString comment;
};

QStringList fieldLines(const std::vector<F>& fields) {
  QStringList lines;
  for (const F& f : fields) {
    lines << "" << QString(f.list ? "List = " : "Field = ") + f.key;
    if (!f.comment.isEmpty()) lines << "Comment = " + f.comment;
    lines << "Selected = " + QString::number(f.selected);
    for (const QString& t : f.texts) lines << "Text = " + t;
  }
  return lines;
}

std::vector<F> text_fields(int n) {
  std::vector<F> fields;
  for (int i = 1; i <= n; ++i) fields.push_back({QString("T%1").arg(i), false, {}, 0, {}});
  return fields;
}

class FieldEditorTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    editor = std::make_unique<FieldEditor>(*stateOwner, pipelineState);
    folder = base + "labels/Show/";
    workspace::owner().change(workspace::Aspect::kSettings,
                              [&](workspace::Workspace& w) { w.settings.LabelsFolder = base + "labels/"; });
    ASSERT_TRUE(write(folder + "programme.ini", "programme"));
    workspace::owner().change(workspace::Aspect::kOverlay,
                              [&](workspace::Workspace& w) { w.overlay.TemplateName = "Shop Front"; });
    pipeline::init_ParseTVDB(pipelineState, stateOwner->state().settings);
  }

  // The file as save_fields_ini writes it.
  QByteArray fields_file(const std::vector<F>& fields, const QString& comment = QString()) {
    QStringList lines{workspace::ini_header_line(workspace::owner().env(), "fields configuration"), "",
                      "Screen = 1920 1080 60"};
    if (!comment.isEmpty())
      lines << ""
            << "OverlayComment = " + comment;
    return crlf(lines + fieldLines(fields), true);
  }
  // Writes the overlay's "fields.ini" and opens the overlay.
  void open(const std::vector<F>& fields) {
    ASSERT_TRUE(write(folder + "fields.ini", fields_file(fields)));
    reopen();
  }
  void reopen() {
    workspace::owner().change(workspace::Aspect::kOverlay,
                              [&](workspace::Workspace& w) { w.overlay.OverlayFolder = folder; });
    workspace::restore_fields_ini(workspace::owner());
    editor->open_overlay();
  }
  const workspace::OverlayField& field(int n) { return workspace::owner().state().fields.OverlayFields[n]; }
  QStringList texts(int n) {
    QStringList out;
    for (const QString& t : field(n).Texts) out << t;
    return out;
  }
  int row_of(int n) { return n - editor->PageStart; }

  QString folder;
  pipeline::PipelineOwner pipelineState;  // the pipeline's own state
  std::unique_ptr<FieldEditor> editor;    // made in SetUp, with the test's owner and pipeline state
};

TEST_F(FieldEditorTest, TemplatesAreEditedSavedAndReadBackByteForByte) {
  struct Case {
    const char* name;
    std::vector<F> fields;
    std::function<void(FieldEditor&)> edit;
    std::vector<F> saved;
    QString comment;
  };
  std::vector<F> many = text_fields(25);
  many[3] = {"COLOUR", true, {"red", "green", "blue"}, 1, "Colour"};
  std::vector<F> manySaved = many;
  manySaved[3].selected = 3;
  manySaved[24] = {"T25", false, {"last one"}, 1, {}};
  manySaved[12] = {"T13", false, {"thirteen"}, 1, {}};
  const Case cases[] = {
      {"no fields", {}, [](FieldEditor& e) { e.set_description("Morning show"); }, {}, "Morning show"},
      {"only list fields",
       {{"A", true, {"one", "two"}, 1, {}}, {"B", true, {"x", "y", "z"}, 0, "Bee"}},
       [](FieldEditor& e) {
         e.list_click(0, 1);
         e.list_click(1, 2);
       },
       {{"A", true, {"one", "two"}, 2, {}}, {"B", true, {"x", "y", "z"}, 3, "Bee"}},
       {}},
      {"many fields over several pages",
       many,
       [](FieldEditor& e) {
         e.focus_row(3);
         e.list_click(3, 2);
         e.scroll_to(25);
         e.commit_text(10, "last one", kTyped);
         e.scroll_to(13);
         e.commit_text(e.CurrentField - e.PageStart, "thirteen", kTyped);
       },
       manySaved,
       {}},
      {"non-ASCII options",
       {{"Farbe", true, {"rot", "grün", "café ☕"}, 1, {}}, {"Titel", false, {"Ärger", "Öl"}, 2, "Überschrift"}},
       [](FieldEditor& e) {
         e.list_click(0, 2);
         e.commit_text(1, "Straße № 5", kTyped);
       },
       {{"Farbe", true, {"rot", "grün", "café ☕"}, 3, {}},
        {"Titel", false, {"Straße № 5", "Ärger", "Öl"}, 1, "Überschrift"}},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.fields);
    c.edit(*editor);
    EXPECT_TRUE(editor->settings_changed());
    ASSERT_TRUE(editor->save());
    EXPECT_FALSE(editor->settings_changed());
    const QByteArray written = read(folder + "fields.ini");
    EXPECT_EQ(written, fields_file(c.saved, c.comment));
    // Opened again and saved without a change, the file stays the same.
    reopen();
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(read(folder + "fields.ini"), written);
    EXPECT_TRUE(read(folder + "tv_descr.ini").contains("Template = shop front\r\n"));
  }
}

TEST_F(FieldEditorTest, ATypedTextLandsInItsRowOnEveryPage) {
  std::vector<F> fields = text_fields(25);
  fields[11].texts = QStringList{"old twelve"};
  open(fields);
  editor->CurrentField = 1;
  // Enter in every field's box, down to the last: each text goes to the
  // field it was typed into, also when the page moves with the Enter.
  for (int n = 1; n <= 25; ++n) {
    const int row = row_of(n);
    ASSERT_GE(row, 0);
    ASSERT_LT(row, mainwindow::kFieldRows);
    const int next = editor->key_down(row, FieldKey::kEnter, QString("typed %1").arg(n), kTyped);
    if (n < 25) {
      EXPECT_EQ(editor->CurrentField, n + 1);
      EXPECT_EQ(next, row_of(n + 1));
    } else {
      // Enter on the last field does not move, but takes the text.
      EXPECT_EQ(next, -1);
      EXPECT_EQ(editor->CurrentField, 25);
      EXPECT_TRUE(editor->settings_changed());
    }
  }
  EXPECT_EQ(editor->PageStart, 15);
  for (int n = 1; n <= 25; ++n) {
    SCOPED_TRACE(n);
    QStringList expected{QString("typed %1").arg(n)};
    if (n == 12) expected << "old twelve";
    EXPECT_EQ(texts(n), expected);
    EXPECT_EQ(field(n).Selected, 1);
  }
  // Up from the top of the page moves the page back and commits in place.
  editor->scroll_to(15);
  EXPECT_EQ(editor->key_down(0, FieldKey::kUp, "up text", kTyped), 0);
  EXPECT_EQ(editor->PageStart, 14);
  EXPECT_EQ(texts(15), QStringList{"up text"});
  EXPECT_EQ(texts(14), QStringList{"typed 14"});
  // Up on the first field and other keys do nothing.
  editor->scroll_to(1);
  EXPECT_EQ(editor->key_down(0, FieldKey::kUp, "nothing", kTyped), -1);
  EXPECT_EQ(editor->key_down(0, FieldKey::kOther, "nothing", kTyped), -1);
  EXPECT_EQ(texts(1), QStringList{"typed 1"});
  // Down on the last field leaves the text to the box until it is left.
  editor->scroll_to(25);
  EXPECT_EQ(editor->key_down(row_of(25), FieldKey::kDown, "not yet", kTyped), -1);
  EXPECT_EQ(texts(25), QStringList{"typed 25"});
}

TEST_F(FieldEditorTest, EnterOnTheOnlyFieldTakesTheTypedTextAndMarksIt) {
  open({{"TITLE", false, {"News"}, 1, {}}});
  EXPECT_EQ(editor->key_down(0, FieldKey::kEnter, "Weather", kTyped), -1);
  EXPECT_TRUE(editor->settings_changed());
  EXPECT_EQ(texts(1), (QStringList{"Weather", "News"}));
  EXPECT_EQ(field(1).Selected, 1);
  ASSERT_TRUE(editor->save());
  EXPECT_TRUE(read(folder + "fields.ini").contains("Selected = 1\r\nText = Weather\r\nText = News\r\n"));
}

TEST_F(FieldEditorTest, TheMarkerFollowsUnsavedChanges) {
  open({{"COLOUR", true, {"red", "green"}, 1, {}}, {"TITLE", false, {"News", "Sport"}, 1, {}}});
  struct Step {
    const char* name;
    std::function<void()> action;
    bool changed;
  };
  const Step steps[] = {
      {"opened", [] {}, false},
      {"the option already chosen", [this] { editor->list_click(0, 0); }, false},
      {"the text already chosen", [this] { editor->commit_text(1, "News", kList); }, false},
      {"an empty description", [this] { editor->set_description(""); }, false},
      {"another option", [this] { editor->list_click(0, 1); }, true},
      {"saved", [this] { EXPECT_TRUE(editor->save()); }, false},
      {"another known text", [this] { editor->commit_text(1, "Sport", kList); }, true},
      {"opened again", [this] { reopen(); }, false},
      {"a typed text", [this] { editor->commit_text(1, "Weather", kTyped); }, true},
      {"a folder opened", [this] { editor->close_overlay(); }, false},
  };
  for (const Step& s : steps) {
    s.action();
    EXPECT_EQ(editor->settings_changed(), s.changed) << s.name;
  }
}

TEST_F(FieldEditorTest, EachOpeningAddsAtMostOneTypedText) {
  open({{"TITLE", false, {"News"}, 1, {}}});
  editor->commit_text(0, "First", kTyped);
  EXPECT_TRUE(editor->settings_changed());
  ASSERT_TRUE(editor->save());
  editor->commit_text(0, "Second", kTyped);  // replaces the text typed since the opening
  EXPECT_EQ(texts(1), (QStringList{"Second", "News"}));
  ASSERT_TRUE(editor->save());
  editor->commit_text(0, "Second", kList);
  EXPECT_FALSE(editor->settings_changed());
  reopen();
  editor->commit_text(0, "Third", kTyped);
  EXPECT_EQ(texts(1), (QStringList{"Third", "Second", "News"}));
  EXPECT_EQ(field(1).Selected, 1);
  // A field of 100 texts gets its 101st at the top; the fields file reads
  // back 100 of them, so the oldest goes then.
  QStringList hundred;
  for (int i = 1; i <= 100; ++i) hundred << QString("t%1").arg(i);
  open({{"TITLE", false, hundred, 1, {}}});
  editor->commit_text(0, "new", kTyped);
  EXPECT_EQ(texts(1).size(), 101);
  EXPECT_EQ(texts(1).first(), "new");
  EXPECT_EQ(texts(1).last(), "t100");
  ASSERT_TRUE(editor->save());
  reopen();
  EXPECT_EQ(texts(1).size(), 100);
  EXPECT_EQ(texts(1).first(), "new");
  EXPECT_EQ(texts(1).last(), "t99");
}

// A typed text is a new text also where it reads as one the field holds:
// it goes to the top as the chosen text 1 (the held one stays where it was)
// and the change is marked; only a pick from the list chooses a held entry.
TEST_F(FieldEditorTest, ATypedTextReadingAsAHeldOneIsAddedAsText1) {
  const auto typedAndSaved = [this] {
    editor->commit_text(0, "Weather", kTyped);
    ASSERT_TRUE(editor->save());
  };
  const struct {
    const char* name;
    std::function<void()> since;  // what happened since the opening
    QString text;
    TextSource source;
    QStringList after;
    int selectedAfter;
    bool marked;
  } cases[] = {
      {"typed as a text further down", [] {}, "Sport", kTyped, {"Sport", "News", "Sport"}, 1, true},
      {"typed as the chosen text", [] {}, "News", kTyped, {"News", "News", "Sport"}, 1, true},
      {"picked from the list", [] {}, "Sport", kList, {"News", "Sport"}, 2, true},
      {"typed as a held one after a typed text", typedAndSaved, "Sport", kTyped, {"Sport", "News", "Sport"}, 1, true},
      {"typed as the text typed before", typedAndSaved, "Weather", kTyped, {"Weather", "News", "Sport"}, 1, true},
      {"left as shown after a typed text", typedAndSaved, "Weather", kList, {"Weather", "News", "Sport"}, 1, false},
      {"a held one picked after a typed text", typedAndSaved, "Sport", kList, {"Weather", "News", "Sport"}, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open({{"TITLE", false, {"News", "Sport"}, 1, {}}});
    c.since();
    editor->commit_text(0, c.text, c.source);
    EXPECT_EQ(texts(1), c.after);
    EXPECT_EQ(field(1).Selected, c.selectedAfter);
    EXPECT_EQ(editor->settings_changed(), c.marked);
  }
  // Saved, the field holds the text twice and renders the one at the top.
  open({{"TITLE", false, {"News", "Sport"}, 2, {}}});
  editor->commit_text(0, "Sport", kTyped);
  ASSERT_TRUE(editor->save());
  EXPECT_TRUE(read(folder + "fields.ini").contains("Selected = 1\r\nText = Sport\r\nText = News\r\nText = Sport\r\n"));
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains("title = Sport\r\n"));
  reopen();
  EXPECT_EQ(texts(1), (QStringList{"Sport", "News", "Sport"}));
  EXPECT_EQ(field(1).Selected, 1);
}

// Leaving a text field's box stores what it holds against what the panel
// showed: where it showed nothing chosen, even an empty box is a typed
// text (the empty text becomes text 1, chosen, and the change is marked);
// where it showed an entry chosen, that entry is kept.
TEST_F(FieldEditorTest, LeavingABoxThatShowedNothingChosenStoresItsText) {
  const struct {
    const char* name;
    QStringList texts;
    int selected;  // as the field stands when the box is left
    QString left;  // the box's text
    TextSource source;
    QStringList after;
    int selectedAfter;
    bool marked;
  } cases[] = {
      {"no texts, nothing chosen, left empty", {}, 0, "", kList, {""}, 1, true},
      {"no texts, the empty entry chosen", {}, 1, "", kList, {}, 1, false},
      {"no texts, a number beyond them", {}, 5, "", kList, {}, 1, true},
      {"texts, nothing chosen, left empty", {"News"}, 0, "", kList, {"", "News"}, 1, true},
      {"no texts, a text typed", {}, 1, "Late", kTyped, {"Late"}, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open({{"TITLE", false, c.texts, 1, {}}});
    workspace::owner().change(workspace::Aspect::kFields,
                              [&](workspace::Workspace& w) { w.fields.OverlayFields[1].Selected = c.selected; });
    editor->commit_text(0, c.left, c.source);
    EXPECT_EQ(texts(1), c.after);
    EXPECT_EQ(field(1).Selected, c.selectedAfter);
    EXPECT_EQ(editor->settings_changed(), c.marked);
  }
  // Saved and read again, the empty text is the field's chosen text 1; left
  // empty again, nothing changes.
  open({{"TITLE", false, {}, 0, {}}});
  editor->commit_text(0, "", kList);
  ASSERT_TRUE(editor->save());
  EXPECT_TRUE(read(folder + "fields.ini").contains("Field = TITLE\r\nSelected = 1\r\nText = \r\n"));
  reopen();
  editor->commit_text(0, "", kList);
  EXPECT_EQ(texts(1), QStringList{""});
  EXPECT_FALSE(editor->settings_changed());
}

TEST_F(FieldEditorTest, ThePanelShowsElevenRowsAndScrollsFromTwelveFields) {
  std::vector<F> eleven = text_fields(11);
  eleven[0] = {"LIST", true, {"a", "b"}, 1, "Choice"};
  eleven[1] = {"TEXT", false, {"x", "y"}, 1, {}};
  eleven[2] = {"NONE", false, {"x"}, 0, {}};  // 0: nothing chosen
  open(eleven);
  // Numbers beyond the lists (as the external control may leave them): a
  // list field shows nothing chosen, a text field its first text.
  workspace::owner().change(workspace::Aspect::kFields, [&](workspace::Workspace& w) {
    w.fields.OverlayFields[1].Selected = 5;
    w.fields.OverlayFields[2].Selected = 7;
  });
  editor->CurrentField = 2;
  mainwindow::FieldPanel p = editor->build_field_panel();
  EXPECT_TRUE(p.hasFields);
  EXPECT_FALSE(p.scrollVisible);
  EXPECT_EQ(p.rows[0].caption, " 1. Choice");
  EXPECT_TRUE(p.rows[0].list);
  EXPECT_EQ(p.rows[0].position, -1);
  EXPECT_EQ(p.rows[1].caption, " 2. TEXT");
  EXPECT_EQ(p.rows[1].position, 0);
  EXPECT_TRUE(p.rows[1].current);
  EXPECT_FALSE(p.rows[0].current);
  EXPECT_EQ(p.rows[2].position, -1);
  EXPECT_EQ(p.rows[3].entries, QStringList{QString()});  // a text field without texts
  EXPECT_TRUE(p.rows[10].visible);

  open(text_fields(12));
  p = editor->build_field_panel();
  EXPECT_TRUE(p.scrollVisible);
  EXPECT_EQ(p.scrollMaximum, 12);
  editor->scroll_to(12);
  p = editor->build_field_panel();
  EXPECT_EQ(p.rows[0].field, 2);
  EXPECT_EQ(p.rows[10].field, 12);
  EXPECT_TRUE(p.rows[10].current);
  editor->scroll_to(0);  // out of range: the first field
  EXPECT_EQ(editor->CurrentField, 1);
  EXPECT_EQ(editor->PageStart, 1);

  open({});
  p = editor->build_field_panel();
  EXPECT_FALSE(p.hasFields);
  EXPECT_FALSE(p.scrollVisible);
  for (const mainwindow::FieldRow& r : p.rows) EXPECT_FALSE(r.visible);
}

// A "fields.ini" whose selections lie past their texts: the text field
// shows its first text and the descriptor takes that text; the list shows
// no choice and gives an empty value, and keeps its stored selection.
TEST_F(FieldEditorTest, ASelectionStoredPastItsTextsRendersWhatThePanelShows) {
  open({{"TITLE", false, {"Evening news", "Late"}, 7, {}}, {"COLOR", true, {"red", "blue"}, 5, {}}});
  const mainwindow::FieldPanel p = editor->build_field_panel();
  ASSERT_EQ(p.rows[0].position, 0);
  EXPECT_EQ(p.rows[0].entries.value(p.rows[0].position), "Evening news");
  EXPECT_EQ(p.rows[1].position, -1);
  ASSERT_TRUE(editor->save());
  const QByteArray descriptor = read(folder + "tv_descr.ini");
  EXPECT_TRUE(descriptor.contains("title = Evening news\r\n")) << descriptor.toStdString();
  EXPECT_TRUE(descriptor.contains("color = \r\n")) << descriptor.toStdString();
  EXPECT_EQ(read(folder + "fields.ini"),
            fields_file({{"TITLE", false, {"Evening news", "Late"}, 1, {}}, {"COLOR", true, {"red", "blue"}, 5, {}}}));
}

TEST_F(FieldEditorTest, SavingWorksOnlyOnTheOpenOverlayAndFeedsTheRender) {
  open({{"TITLE", false, {"News"}, 1, {}}});
  editor->commit_text(0, "Late news", kTyped);
  ASSERT_TRUE(editor->save());
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains("title = Late news\r\n"));
  // A pasted NUL ends the typed text; no file of the overlay holds one.
  editor->commit_text(0, QString::fromLatin1("Late\0news", 9), kTyped);
  EXPECT_EQ(texts(1).first(), "Late");
  ASSERT_TRUE(editor->save());
  EXPECT_TRUE(read(folder + "tv_descr.ini").contains("title = Late\r\n"));
  for (const char* name : {"tv_descr.ini", "fields.ini"}) EXPECT_FALSE(read(folder + name).contains('\0')) << name;

  // A plain folder or the root opened: nothing is written anywhere.
  const QString plain = base + "labels/Plain/";
  QDir().mkpath(plain);
  editor->close_overlay();
  EXPECT_FALSE(editor->save());
  workspace::owner().change(workspace::Aspect::kOverlay,
                            [&](workspace::Workspace& w) { w.overlay.OverlayFolder = plain; });
  editor->open_overlay();
  EXPECT_FALSE(editor->overlay_open());
  EXPECT_FALSE(editor->save());
  EXPECT_TRUE(testsupport::entries(plain).isEmpty());
}

// A settings file that cannot be written: the save fails, names the file,
// and the settings count as unsaved (also when nothing had changed); once
// the file can be written, the next save clears the marker.
TEST_F(FieldEditorTest, ASaveThatCannotWriteAFileKeepsTheSettingsUnsaved) {
  for (const char* blocked : {"fields.ini", "tv_descr.ini"}) {
    SCOPED_TRACE(blocked);
    open({{"TITLE", false, {"News"}, 1, {}}});
    for (const bool edited : {true, false}) {
      QFile::remove(folder + blocked);
      ASSERT_TRUE(QDir().mkpath(folder + blocked));
      if (edited) editor->commit_text(0, "Late news", kTyped);
      EXPECT_FALSE(editor->save());
      EXPECT_TRUE(editor->settings_changed()) << edited;
      EXPECT_EQ(editor->last_save().unwritten, QStringList({folder + blocked})) << edited;
      ASSERT_TRUE(QDir(folder + blocked).removeRecursively());
      EXPECT_TRUE(editor->save());
      EXPECT_FALSE(editor->settings_changed());
      EXPECT_TRUE(editor->last_save().ok());
    }
  }
}

TEST_F(FieldEditorTest, TheButtonsOpenTheirWindowsAndMarkWhatChanged) {
  open({});
  mainwindow_test::FakeFieldServices s;
  QStringList& calls = s.calls;
  s.answer = "A much longer description than sixty characters would ever allow here";
  testsupport::fake_services().on_render = [&](const QString&, const QString& name, const QString& target) {
    calls << "render " + name + " " + (target == folder ? "overlay" : target);
    return 0;
  };
  EXPECT_TRUE(mainwindow::edit_description(*stateOwner, *editor, s));
  EXPECT_EQ(workspace::owner().state().fields.OverlayComment.size(), 60);
  EXPECT_TRUE(editor->settings_changed());
  editor->clear_settings_changed();

  mainwindow::edit_movement(*stateOwner, testsupport::fake_services(), *editor, s);
  EXPECT_FALSE(editor->settings_changed());
  s.duringProgrammeEditor = [&] {
    stateOwner->change(workspace::Aspect::kStartup, [](workspace::Workspace& w) { w.startup.ScreenFps = 50; });
  };
  mainwindow::edit_movement(*stateOwner, testsupport::fake_services(), *editor, s);
  EXPECT_TRUE(editor->settings_changed());

  mainwindow::edit_binding(*stateOwner, s);
  mainwindow::show_template_info(s);
  s.editAsked = true;
  mainwindow::show_template_info(s);
  EXPECT_EQ(calls,
            (QStringList{workspace::MSG(workspace::msg::kEnterComment) + "|" +
                             workspace::MSG(workspace::msg::kEnterCommentOverlay) + "||60",
                         "render Shop Front overlay", "programme", "properties", "render Shop Front overlay",
                         "programme", "properties", "bind", "properties", "results", "info", "info", "edit template"}));
}

}  // namespace
