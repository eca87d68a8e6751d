/*
 * Follows language files through listing, choice, reading, translation and the writing of a
 * template, with plain fakes in place of widgets. Tests write files into the program folder, call
 * the language functions on the shared state, and then look at that state, the fake window or the
 * file written. Messages to the user and requests to end the program are caught by the fixture in
 * informed and ended. A template is started by save_language_template, filled by
 * save_language_chapter and finished by save_language_messages; out of that order nothing is
 * written.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <memory>

#include "setup/workspace/languages.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "tests/setup/workspace/message_list.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"
#include "tests/support/fake_services.h"

namespace {

using workspace::ControlKind;
using workspace::LanguageControl;
using workspace::LanguageWindow;
using workspace_test::crlf;

// A control with no widget behind it. The fields are public so that a test can set the starting
// texts directly and read the results without going through the interface. An index of -1 means
// the control is not an element of an array.
struct FakeControl : LanguageControl {
  FakeControl(QString n, ControlKind k, int i = -1) : name_(std::move(n)), kind_(k), index_(i) {}
  QString name() const override { return name_; }
  int index() const override { return index_; }
  ControlKind kind() const override { return kind_; }
  QString caption() const override { return caption_; }
  QString tooltip() const override { return tooltip_; }
  QString tag() const override { return tag_; }
  void set_caption(const QString& t) override { caption_ = t; }
  void set_tooltip(const QString& t) override { tooltip_ = t; }
  void set_tag(const QString& t) override { tag_ = t; }

  QString name_;
  ControlKind kind_;
  int index_;
  QString caption_, tooltip_, tag_;
};

// Owns its controls and hands them to the language code as plain pointers, valid for as long as
// the window lives.
struct FakeWindow : LanguageWindow {
  explicit FakeWindow(QString n, QString c = QString()) : name_(std::move(n)), caption_(std::move(c)) {}
  QString name() const override { return name_; }
  QString caption() const override { return caption_; }
  QString tag() const override { return tag_; }
  void set_caption(const QString& t) override { caption_ = t; }
  void set_tag(const QString& t) override { tag_ = t; }
  // Builds the list in the order of the add calls, and that order decides the order of the
  // controls in a template.
  std::vector<LanguageControl*> controls() override {
    std::vector<LanguageControl*> out;
    for (auto& c : controls_) out.push_back(c.get());
    return out;
  }
  // The reference stays valid when later calls make the vector grow, since only the owning
  // pointers move and the control itself stays where it is.
  FakeControl& add(const QString& n, ControlKind k, int i = -1) {
    controls_.push_back(std::make_unique<FakeControl>(n, k, i));
    return *controls_.back();
  }

  QString name_, caption_, tag_;
  std::vector<std::unique_ptr<FakeControl>> controls_;
};

class LanguagesTest : public workspace_test::WorkspaceTest {
 protected:
  void SetUp() override {
    WorkspaceTest::SetUp();
    // Both hooks record instead of acting: informed collects the texts and ended counts the
    // requests to end, so tests can tell a silent finish from one with a message.
    testsupport::fake_services().on_inform = [this](const QString& text, const QString&) { informed << text; };
    testsupport::fake_services().on_end = [this] { ++ended; };
    // The root folder is the second place a template may go to when the program folder takes no
    // files, so it has to be in the settings and exist on disk.
    stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.RootFolder = root(); });
    QDir().mkpath(root());
  }
  // One test takes the write permission from the program folder. It is given back before the base
  // class cleans up, because files in a folder without it cannot be deleted. This also runs after
  // a skipped or failed test.
  void TearDown() override {
    QFile::setPermissions(programFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    WorkspaceTest::TearDown();
  }
  void language(const QString& file, const QStringList& lines, bool bom = true) {
    write(programFolder() + file, crlf(lines, bom));
  }
  // A German file with the given lines after its first two, loaded.
  void load_german(const QStringList& lines) {
    // Keeps the Language entry on the second line, the place where the listing looks for it, so
    // given lines start at the third.
    language(QStringLiteral("KX-Labels_DE.lng"),
             QStringList{QStringLiteral(";test"), QStringLiteral("Language=Deutsch")} + lines);
    workspace::restore_language_file(*stateOwner, QStringLiteral("DE"));
  }
  QStringList codes() {
    QStringList out;
    for (const QString& c : stateOwner->state().language.LanguageCodes) out << c;
    return out;
  }
  QStringList names() {
    QStringList out;
    for (const QString& c : stateOwner->state().language.LanguageNames) out << c;
    return out;
  }
  // The template's lines (without the byte-order mark).
  QStringList template_lines(const QString& path) {
    QByteArray bytes = read(path);
    // EXPECT and not ASSERT, because the fatal form can only be used in functions that return
    // nothing.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // The text ends in a line break, so the split leaves an empty string at the end: "a", "b" and
    // "" for two lines. Dropping it makes the list match the lines as written.
    lines.removeLast();
    return lines;
  }

  QStringList informed;
  int ended = 0;
};

TEST_F(LanguagesTest, ListOffersFilesWithALanguageLine) {
  // A lower-case code is listed in capitals, and blanks around the equals sign do no harm.
  language(QStringLiteral("KX-Labels_de.lng"), {QStringLiteral(";x"), QStringLiteral("Language = Deutsch")});
  // Has its Language entry on the first line instead of the second, and so is not offered.
  language(QStringLiteral("KX-Labels_FR.lng"),
           {QStringLiteral("Language=Fran\u00e7ais"), QStringLiteral("Chapter=frmMAIN")});
  // File name, extension and keyword are all matched without regard to case.
  language(QStringLiteral("kx-labels_it.LNG"), {QString(), QStringLiteral("LANGUAGE=Italiano")});
  // An empty code, and a blank one in the next file, name no language, so neither is listed. The
  // two files after them fail on the start of the name and on the extension.
  language(QStringLiteral("KX-Labels_.lng"), {QString(), QStringLiteral("Language=None")});
  language(QStringLiteral("KX-Labels_ .lng"), {QString(), QStringLiteral("Language=Blank")});
  language(QStringLiteral("ZEB-Setup_.lng"), {QString(), QStringLiteral("Language=English")});
  language(QStringLiteral("KX-Labels_ES.txt"), {QString(), QStringLiteral("Language=Espa\u00f1ol")});
  workspace::list_languages(*stateOwner);
  EXPECT_EQ(codes(), (QStringList{QStringLiteral("DE"), QStringLiteral("IT")}));
  EXPECT_EQ(names(), (QStringList{QStringLiteral("Deutsch"), QStringLiteral("Italiano")}));
  EXPECT_EQ(workspace::language_combo_entries(stateOwner->state().language),
            (QStringList{QStringLiteral("DE Deutsch"), QStringLiteral("IT Italiano")}));

  // Not offered, but read when Tongue names it.
  stateOwner->change(workspace::Aspect::kStartup,
                     [&](workspace::Workspace& w) { w.startup.Tongue = QStringLiteral("FR"); });
  FakeWindow w(QStringLiteral("frmMAIN"), QStringLiteral("Main"));
  // Replaces the file by one without any Language line. Reading goes by the code in the file name
  // alone, so the chapter is still found.
  language(QStringLiteral("KX-Labels_FR.lng"),
           {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("Chapter=frmMAIN"),
            QStringLiteral("Caption=Principal")});
  workspace::apply_language(*stateOwner, w);
  EXPECT_EQ(w.caption(), QStringLiteral("Principal"));
}

TEST_F(LanguagesTest, NoLanguageFiles) {
  workspace::list_languages(*stateOwner);
  EXPECT_TRUE(codes().isEmpty());
  EXPECT_TRUE(workspace::language_combo_entries(stateOwner->state().language).isEmpty());
  // In a combo box -1 stands for no selection, which fits the empty list although Tongue holds EN.
  EXPECT_EQ(workspace::language_combo_selection(stateOwner->state()), -1);
  EXPECT_EQ(stateOwner->state().startup.Tongue, QStringLiteral("EN"));
  FakeWindow w(QStringLiteral("frmMAIN"), QStringLiteral("Main"));
  workspace::apply_language(*stateOwner, w);
  EXPECT_EQ(w.caption(), QStringLiteral("Main"));
  EXPECT_EQ(workspace::MSG(workspace::msg::kNoConnectionDevices), QStringLiteral("No connection to # devices"));
}

TEST_F(LanguagesTest, ComboSelectionAndChoice) {
  language(QStringLiteral("KX-Labels_DE.lng"), {QString(), QStringLiteral("Language=Deutsch")});
  language(QStringLiteral("KX-Labels_EN.lng"), {QString(), QStringLiteral("Language=English")});
  language(QStringLiteral("kx-labels_en2.lng"), {QString(), QStringLiteral("Language=Englisch")});
  // This file and the next differ only by case and both get the code ZZ, so the test needs a file
  // system that keeps them apart.
  language(QStringLiteral("KX-Labels_zz.lng"), {QString(), QStringLiteral("Language=Z")});
  language(QStringLiteral("KX-Labels_ZZ.lng"), {QString(), QStringLiteral("Language=Z2")});
  workspace::list_languages(*stateOwner);
  struct Case {
    const char* tongue;
    int selected;
  };
  // Five files make entries 0 to 4. ZZ selects 4, so the later of two equal codes is taken. The
  // comparison respects case: "de" finds nothing although DE is listed.
  for (const Case& c : {Case{"EN", 1}, Case{"DE", 0}, Case{"de", -1}, Case{"ZZ", 4}, Case{"PT", -1}}) {
    stateOwner->change(workspace::Aspect::kStartup,
                       [&](workspace::Workspace& w) { w.startup.Tongue = QString::fromLatin1(c.tongue); });
    EXPECT_EQ(workspace::language_combo_selection(stateOwner->state()), c.selected) << c.tongue;
  }
  // The click takes the code from the start of the entry and puts it in capitals, so "pt br
  // Português" gives PT. The entry need not belong to a listed file, as IT shows.
  for (const auto& [entry, tongue] :
       {std::pair{"de Deutsch", "DE"}, std::pair{"IT", "IT"}, std::pair{"pt br Portugu\u00eas", "PT"}}) {
    workspace::comboLANG_Click(*stateOwner, QString::fromUtf8(entry));
    EXPECT_EQ(stateOwner->state().startup.Tongue, QString::fromLatin1(tongue));
  }
}

TEST_F(LanguagesTest, ReadsEntriesAndMessages) {
  // Traced line by line: the first Caption has no entry to go to and is dropped. Chapter opens an
  // entry for the window itself. After Message, a Caption belongs to the message, but a Tooltip
  // still goes to the open entry cmdX 2 and replaces its "a|b". The index 3.6 is rounded to 4, and
  // one that is no number becomes 0.
  load_german({
      QStringLiteral("Caption=before any entry"),
      QStringLiteral("Chapter=frmMAIN"),
      QStringLiteral("Caption=Haupt|fenster"),
      QStringLiteral("Name=cmdX 2"),
      QStringLiteral("Tooltip=a|b"),
      QStringLiteral("Tag=t|u"),
      QStringLiteral("Message=MSG(7)"),
      QStringLiteral("Tooltip=goes to the entry"),
      QStringLiteral("Caption=Halt"),
      QStringLiteral("NAME  =  lblA   3.6"),
      QStringLiteral("Other=ignored"),
      QStringLiteral("Name=picB x"),
  });
  // A reference into the live state, not a copy, so the checks after the second read see the new
  // content through it.
  const auto& l = stateOwner->state().language;
  ASSERT_EQ(l.LanguageEntries.count(), 4);
  struct Row {
    const char* chapter;
    const char* name;
    int index;
    QString caption, tooltip, tag;
  };
  const Row rows[] = {
      {"frmMAIN", "frmMAIN", -1, QStringLiteral("Haupt\r\nfenster"), QString(), QString()},
      {"frmMAIN", "cmdX", 2, QString(), QStringLiteral("goes to the entry"), QStringLiteral("t|u")},
      {"frmMAIN", "lblA", 4, QString(), QString(), QString()},
      {"frmMAIN", "picB", 0, QString(), QString(), QString()},
  };
  for (int i = 0; i < 4; ++i) {
    // The tables count from 1 and the expected rows from 0.
    const workspace::LanguageEntry& e = l.LanguageEntries[i + 1];
    EXPECT_EQ(e.Chapter, QString::fromLatin1(rows[i].chapter)) << i;
    EXPECT_EQ(e.Name, QString::fromLatin1(rows[i].name)) << i;
    EXPECT_EQ(e.Index, rows[i].index) << i;
    EXPECT_EQ(e.Caption, rows[i].caption) << i;
    EXPECT_EQ(e.Tooltip, rows[i].tooltip) << i;
    EXPECT_EQ(e.Tag, rows[i].tag) << i;
  }
  ASSERT_EQ(l.LanguageMessages.count(), 1);
  EXPECT_EQ(l.LanguageMessages[1].Key, QStringLiteral("MSG(7)"));
  EXPECT_EQ(l.LanguageMessages[1].Text, QStringLiteral("Halt"));

  // A second read replaces everything; a code naming another folder reads nothing.
  workspace::restore_language_file(*stateOwner, QStringLiteral("../bin/KX-Labels_DE"));
  EXPECT_TRUE(l.LanguageEntries.is_empty());
  EXPECT_TRUE(l.LanguageMessages.is_empty());
}

TEST_F(LanguagesTest, TranslatesFirstMatchingEntryExactly) {
  struct Case {
    const char* what;
    QStringList lines;
    QStringList captions;  // cmdX(1), cmdX(2), cmdX(3), cmdOK, window
  };
  // An entry without a number fits all elements of an array. Placed first, it gives "All" to the
  // three buttons and "cmdX 2" is not reached; placed second, it serves buttons 1 and 3 only. In
  // the last case the first frmTEST entry matches the window without having a caption, and the
  // search stops there, so "Fenster" from the repeated chapter is not used.
  const Case cases[] = {
      {"array line first",
       {QStringLiteral("Name=cmdX"), QStringLiteral("Caption=All"), QStringLiteral("Name=cmdX 2"),
        QStringLiteral("Caption=Two")},
       {QStringLiteral("All"), QStringLiteral("All"), QStringLiteral("All"), QStringLiteral("OK"),
        QStringLiteral("Window")}},
      {"element line first",
       {QStringLiteral("Name=cmdX 2"), QStringLiteral("Caption=Two"), QStringLiteral("Name=cmdX"),
        QStringLiteral("Caption=All")},
       {QStringLiteral("All"), QStringLiteral("Two"), QStringLiteral("All"), QStringLiteral("OK"),
        QStringLiteral("Window")}},
      {"names are case-sensitive",
       {QStringLiteral("Name=cmdok"), QStringLiteral("Caption=no"), QStringLiteral("Name=CMDX"),
        QStringLiteral("Caption=no")},
       {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("OK"), QStringLiteral("Window")}},
      {"empty caption changes nothing, a later chapter line is shadowed",
       {QStringLiteral("Name=cmdOK"), QStringLiteral("Caption="), QStringLiteral("Tooltip=tip"),
        QStringLiteral("Chapter=frmTEST"), QStringLiteral("Caption=Fenster")},
       {QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("x"), QStringLiteral("OK"), QStringLiteral("Window")}},
  };
  for (const Case& c : cases) {
    // Puts the case between two chapters that must not match: one of another window and one whose
    // name differs only by case. Both have a caption for cmdOK, so a loose comparison of chapters
    // would show up in the fourth text.
    load_german(QStringList{QStringLiteral("Chapter=frmOTHER"), QStringLiteral("Name=cmdOK"),
                            QStringLiteral("Caption=other window"), QStringLiteral("Chapter=frmTEST")} +
                c.lines +
                QStringList{QStringLiteral("Chapter=FRMTEST"), QStringLiteral("Name=cmdOK"),
                            QStringLiteral("Caption=wrong chapter")});
    FakeWindow w(QStringLiteral("frmTEST"), QStringLiteral("Window"));
    for (int i = 1; i <= 3; ++i)
      w.add(QStringLiteral("cmdX"), ControlKind::kCommandButton, i).caption_ = QStringLiteral("x");
    w.add(QStringLiteral("cmdOK"), ControlKind::kCommandButton).caption_ = QStringLiteral("OK");
    workspace::translate_form(stateOwner->state().language, w);
    const QStringList got{w.controls_[0]->caption_, w.controls_[1]->caption_, w.controls_[2]->caption_,
                          w.controls_[3]->caption_, w.caption()};
    EXPECT_EQ(got, c.captions) << c.what;
  }
}

TEST_F(LanguagesTest, CaptionBreaksLinesTooltipAndTagStayLiteral) {
  // The Tag directly after the Chapter line belongs to the window; the one after the Name line
  // belongs to the label.
  load_german({QStringLiteral("Chapter=frmTEST"), QStringLiteral("Tag=wt"), QStringLiteral("Name=lblA"),
               QStringLiteral("Caption=Eins|Zwei"), QStringLiteral("Tooltip=a|b"), QStringLiteral("Tag=c|d")});
  FakeWindow w(QStringLiteral("frmTEST"));
  FakeControl& label = w.add(QStringLiteral("lblA"), ControlKind::kLabel);
  workspace::translate_form(stateOwner->state().language, w);
  EXPECT_EQ(label.caption_, QStringLiteral("Eins\r\nZwei"));
  EXPECT_EQ(label.tooltip_, QStringLiteral("a|b"));
  EXPECT_EQ(label.tag_, QStringLiteral("c|d"));
  EXPECT_EQ(w.tag(), QStringLiteral("wt"));
}

TEST_F(LanguagesTest, TemplateOfAWindow) {
  FakeWindow w(QStringLiteral("frmTEST"), QStringLiteral("Test window"));
  FakeControl& label = w.add(QStringLiteral("lblA"), ControlKind::kLabel);
  // The reverse of reading: a line break in a caption is written as "|", so the file needs one
  // line only.
  label.caption_ = QStringLiteral("Line one\r\nLine two");
  label.tooltip_ = QStringLiteral("tip");
  FakeControl& button = w.add(QStringLiteral("cmdX"), ControlKind::kCommandButton, 2);
  button.caption_ = QStringLiteral("Go");
  button.tag_ = QStringLiteral("t");
  w.add(QStringLiteral("fraA"), ControlKind::kFrame);
  // Left out completely because of its tag, which is an instruction to the template writer and not
  // a text to save.
  w.add(QStringLiteral("chkA"), ControlKind::kCheckBox).tag_ = QStringLiteral("empty");
  // A picture is written for its tooltip alone. Its caption is dropped and its Name line carries
  // no index, unlike the one of cmdX 2.
  FakeControl& picture = w.add(QStringLiteral("picA"), ControlKind::kPicture, 3);
  picture.tooltip_ = QStringLiteral("Preview");
  picture.caption_ = QStringLiteral("not written");
  // An image without a tooltip has nothing to translate and is skipped, whatever its tag says. The
  // next one has a tooltip but is kept out by the tag "empty".
  w.add(QStringLiteral("imgA"), ControlKind::kImage).tag_ = QStringLiteral("no tooltip");
  FakeControl& hidden = w.add(QStringLiteral("imgB"), ControlKind::kImage);
  hidden.tooltip_ = QStringLiteral("hidden");
  hidden.tag_ = QStringLiteral("empty");
  // A menu with the caption "-" is a separator and gets no entry.
  w.add(QStringLiteral("mnuSEP"), ControlKind::kMenu).caption_ = QStringLiteral("-");
  w.add(QStringLiteral("mnuFILE"), ControlKind::kMenu).caption_ = QStringLiteral("&File");
  w.add(QStringLiteral("txtA"), ControlKind::kOther).caption_ = QStringLiteral("other");
  FakeWindow untitled(QStringLiteral("frmEMPTY"), QStringLiteral("never"));
  // On a window the tag "empty" drops only the caption; the Chapter line is still written.
  untitled.tag_ = QStringLiteral("empty");

  // The start must come first and the messages last: chapters are added in the order of the calls,
  // and the last call writes the file and asks for the program's end.
  workspace::save_language_template(*stateOwner);
  workspace::save_language_chapter(*stateOwner, w);
  workspace::save_language_chapter(*stateOwner, untitled);
  const QString path = workspace::save_language_messages(*stateOwner);
  EXPECT_EQ(path, programFolder() + QStringLiteral("ZEB-Setup_.lng"));
  EXPECT_EQ(ended, 1);
  EXPECT_TRUE(informed.isEmpty());  // saved where it belongs: the program ends at once

  const QString bar(38, QLatin1Char('_'));
  // Two empty lines follow the head of a chapter and one follows a control. A frame without a
  // caption still gets its Name line, as fraA shows.
  QStringList expected{
      QStringLiteral(";Tolsey ZEB Setup v3.0.237 language file"),
      QStringLiteral("Language=English"),
      QString(),
      bar,
      QStringLiteral("Chapter=frmTEST"),
      QStringLiteral("Caption=Test window"),
      QString(),
      QString(),
      QStringLiteral("Name=lblA"),
      QStringLiteral("Caption=Line one|Line two"),
      QStringLiteral("Tooltip=tip"),
      QString(),
      QStringLiteral("Name=cmdX 2"),
      QStringLiteral("Caption=Go"),
      QStringLiteral("Tag=t"),
      QString(),
      QStringLiteral("Name=fraA"),
      QString(),
      QStringLiteral("Name=picA"),
      QStringLiteral("Tooltip=Preview"),
      QString(),
      QStringLiteral("Name=mnuFILE"),
      QStringLiteral("Caption=&File"),
      QString(),
      bar,
      QStringLiteral("Chapter=frmEMPTY"),
      QString(),
      QString(),
      bar,
      QStringLiteral(";Miscellaneous"),
      QString(),
  };
  // The listed messages with a text (an empty default is not collected).
  const QMap<int, QString> listed = workspace_test::message_list_defaults();
  // The map runs through its keys in rising order, which is the order of the messages in the file.
  for (auto it = listed.begin(); it != listed.end(); ++it) {
    if (it.key() > 400 || it.value().isEmpty()) continue;
    // The text of message 30 depends on the settings, so it is computed here and put in just
    // before 31 to keep the numbers in order. This works only while 31 is listed with a text.
    if (it.key() == 31)
      expected << QStringLiteral("Message=MSG(30)")
               << QStringLiteral("Caption=") + workspace::about_message_default(stateOwner->state().settings);
    expected << QStringLiteral("Message=MSG(%1)").arg(it.key()) << QStringLiteral("Caption=") + it.value();
  }
  // The program's own messages follow the listed ones.
  for (int k = 0; k < workspace::kOwnMessageDefaultCount; ++k) {
    const workspace::OwnMessageDefault& d = workspace::kOwnMessageDefaults[k];
    expected << QStringLiteral("Message=MSG(%1)").arg(d.number)
             << QStringLiteral("Caption=") + QString::fromUtf8(d.text);
  }
  expected << QString() << QStringLiteral(";EOF");
  EXPECT_EQ(template_lines(path), expected);
}

TEST_F(LanguagesTest, TemplateOfAnotherLanguageHoldsEnglishMessages) {
  load_german({QStringLiteral("Chapter=frmTEST"), QStringLiteral("Caption=Pr\u00fcfung"),
               QStringLiteral("Message=MSG(5)"), QStringLiteral("Caption=F\u00fcnf")});
  // From here on the message table holds the German text of message 5, so English in the template
  // can only come from the defaults.
  workspace::load_default_MSG(*stateOwner);
  FakeWindow w(QStringLiteral("frmTEST"), QStringLiteral("Test"));
  // A chapter takes the texts the window shows at that moment, so this German caption ends up in
  // the template even though its messages are English.
  workspace::translate_form(stateOwner->state().language, w);

  QStringList chapters;
  const QStringList windows = {"frmABOUT", "frmMAIN", "frmTEMPL_WIZARD"};
  // Runs the whole sequence itself: it starts the template, calls the function for the given names
  // in order and finishes the file. The function only has to add the chapter of the window named.
  const QString path = workspace::cmdTONGUE_Click(*stateOwner, windows, [&](const QString& name) {
    chapters.push_back(name);
    if (name == QLatin1String("frmMAIN")) workspace::save_language_chapter(*stateOwner, w);
  });
  EXPECT_EQ(chapters, windows);  // each window in its turn

  const QStringList lines = template_lines(path);
  EXPECT_EQ(lines.value(1), QStringLiteral("Language=English"));
  EXPECT_TRUE(lines.contains(QStringLiteral("Caption=Pr\u00fcfung")));
  const int five = lines.indexOf(QStringLiteral("Message=MSG(5)"));
  ASSERT_GT(five, 0);
  EXPECT_TRUE(lines.value(five + 1).startsWith(QStringLiteral("Caption=You changed, but not saved some data.|")));
  EXPECT_FALSE(lines.contains(QStringLiteral("Message=MSG(29)")));
  EXPECT_FALSE(lines.contains(QStringLiteral("Message=MSG(100)")));
  // The table and the loaded language are as before.
  EXPECT_EQ(workspace::MSG(workspace::msg::kChangedButNotSaved), QStringLiteral("F\u00fcnf"));
  // The mode must be off again afterwards, and the one loaded message must still be there, since
  // writing a template only borrows the state.
  EXPECT_FALSE(stateOwner->state().language.LanguageTemplateMode);
  EXPECT_EQ(stateOwner->state().language.LanguageMessages.count(), 1);
  EXPECT_EQ(ended, 1);
}

TEST_F(LanguagesTest, TemplateGoesToTheRootWhenTheProgramFolderIsReadOnly) {
  // On Unix an existing file can be rewritten even when its folder takes no new ones. The old
  // content is expected to survive, so the writer must not overwrite this file in place.
  write(programFolder() + QStringLiteral("ZEB-Setup_.lng"), "old");
  ASSERT_TRUE(QFile::setPermissions(programFolder(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  {
    QFile probe(programFolder() + QStringLiteral("probe"));
    // Permissions do not hold root back. If the probe can be created, the fallback cannot be
    // provoked and the test is skipped.
    if (probe.open(QIODevice::WriteOnly)) GTEST_SKIP() << "the program folder stays writable (root)";
  }
  workspace::save_language_template(*stateOwner);
  const QString path = workspace::save_language_messages(*stateOwner);
  EXPECT_EQ(path, root() + QStringLiteral("ZEB-Setup_.lng"));
  EXPECT_EQ(template_lines(path).value(0), QStringLiteral(";Tolsey ZEB Setup v3.0.237 language file"));
  EXPECT_EQ(read(programFolder() + QStringLiteral("ZEB-Setup_.lng")), QByteArray("old"));
  // The user is told the path only because the file is not in its usual place; the program is
  // asked to end all the same.
  ASSERT_EQ(informed.size(), 1);
  EXPECT_TRUE(informed[0].contains(path));
  EXPECT_EQ(ended, 1);

  // Nowhere to write: said so, nothing written.
  informed.clear();
  // Without a root folder there is no second place either, so the call gives an empty path and one
  // message.
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.RootFolder.clear(); });
  workspace::save_language_template(*stateOwner);
  EXPECT_EQ(workspace::save_language_messages(*stateOwner), QString());
  ASSERT_EQ(informed.size(), 1);
  EXPECT_TRUE(informed[0].contains(QStringLiteral("could not")));
  EXPECT_EQ(read(programFolder() + QStringLiteral("ZEB-Setup_.lng")), QByteArray("old"));
}

TEST_F(LanguagesTest, NothingHappensWithoutAStartedTemplate) {
  FakeWindow w(QStringLiteral("frmTEST"));
  workspace::save_language_chapter(*stateOwner, w);
  EXPECT_EQ(workspace::save_language_messages(*stateOwner), QString());
  // A finish without a start must not ask for the program's end either, or a stray call would
  // close it.
  EXPECT_EQ(ended, 0);
  EXPECT_FALSE(QFile::exists(programFolder() + QStringLiteral("ZEB-Setup_.lng")));
}

}  // namespace
