// The English language file of the installation, written from the program's
// own windows: it holds every window's texts and every message, and loading
// it changes none of them.

#include <QWidget>

#include <algorithm>
#include <map>

#include "setup/program/language_template.h"
#include "setup/program/program_services.h"
#include "setup/workspace/languages.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/widgets/language_widgets.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

namespace {

// A text as a language file gives it back: trimmed, its line breaks CR LF.
QString as_read(QString text) {
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return text.trimmed();
}

// Every text of the window and of its controls, one line each, as a
// language file gives it back.
QStringList texts_of(QWidget* window) {
  if (window == nullptr) return {QStringLiteral("(no window)")};
  workspace::WidgetLanguageWindow w(window);
  QStringList out = {w.name() + " " + as_read(w.caption()) + " " + as_read(w.tag())};
  for (workspace::LanguageControl* c : w.controls())
    out << QStringLiteral("%1 %2 [%3] [%4] [%5]")
               .arg(c->name())
               .arg(c->index())
               .arg(as_read(c->caption()), as_read(c->tooltip()), as_read(c->tag()));
  return out;
}

class LanguageTemplateTest : public workspace_test::WorkspaceTest {
 protected:
  // Each window of the template made on the state as it stands, its texts
  // by its name; the main window as its start-up translates it.
  std::map<QString, QStringList> window_texts() {
    std::map<QString, QStringList> out;
    program::ProgramRender render(*stateOwner);
    program::LanguageWindows windows(*stateOwner, render);
    for (const QString& name : program::language_template_windows()) {
      windows.with_window(name, [&](QWidget* window) {
        if (name == QLatin1String("frmMAIN")) workspace::translate_form(stateOwner->state().language, window);
        out[name] = texts_of(window);
      });
    }
    return out;
  }
  QStringList messages() {
    workspace::load_default_MSG(*stateOwner);
    QStringList out;
    for (int n = 0; n < workspace::kMessageCount; ++n) out << stateOwner->state().messages.text[n];
    return out;
  }
};

TEST_F(LanguageTemplateTest, TheInstalledEnglishFileHoldsEveryTextAndChangesNone) {
  env.programFolder = testsupport::bin_dir() + "/";
  env.dataFolder = env.programFolder;
  renew_owner();
  load_settings();
  // The messages first, as at the program's start.
  const QStringList defaults = messages();
  const std::map<QString, QStringList> own = window_texts();

  workspace::restore_language_file(*stateOwner, QStringLiteral("EN"));
  const workspace::LanguageState english = stateOwner->state().language;
  int chapters = 0;
  for (const workspace::LanguageEntry& e : english.LanguageEntries) chapters += e.Name == e.Chapter;
  EXPECT_EQ(chapters, 19);
  EXPECT_GT(english.LanguageEntries.count(), 700);
  EXPECT_GT(english.LanguageMessages.count(), 300);
  // The program's own messages are in it, after the listed ones.
  const int ownCount = workspace::kOwnMessageDefaultCount;
  ASSERT_GT(english.LanguageMessages.count(), ownCount);
  for (int k = 0; k < ownCount; ++k) {
    const workspace::LanguageMessage& m = english.LanguageMessages[english.LanguageMessages.count() - ownCount + 1 + k];
    EXPECT_EQ(m.Key, QStringLiteral("MSG(%1)").arg(workspace::kOwnMessageDefaults[k].number));
    // "|" is read as a line break.
    const QString text = QString::fromUtf8(workspace::kOwnMessageDefaults[k].text);
    EXPECT_EQ(m.Text, QString(text).replace(QLatin1Char('|'), QStringLiteral("\r\n")));
  }
  const std::map<QString, QStringList> translated = window_texts();
  const QStringList english_messages = messages();
  for (int n = 0; n < workspace::kMessageCount; ++n)
    EXPECT_EQ(english_messages[n].toStdString(), defaults[n].toStdString()) << n;
  for (const auto& [name, texts] : own) {
    ASSERT_EQ(translated.count(name), 1u) << qPrintable(name);
    const QStringList& other = translated.at(name);
    for (int i = 0; i < std::max(texts.size(), other.size()); ++i) {
      const QString was = texts.value(i);
      const QString translatedText = other.value(i);
      EXPECT_EQ(translatedText.toStdString(), was.toStdString()) << qPrintable(name);
    }
  }
}

// The one table of the template's windows: each name is a window the
// program makes under that name, and the installed file has their chapters
// in the table's order.
TEST_F(LanguageTemplateTest, EachWindowOfTheTableIsMadeUnderItsNameAndTheFileKeepsTheirOrder) {
  env.programFolder = testsupport::bin_dir() + "/";
  env.dataFolder = env.programFolder;
  renew_owner();
  load_settings();
  const QStringList names = program::language_template_windows();
  ASSERT_EQ(names.size(), 19);
  EXPECT_EQ(names.front(), "frmABOUT");
  EXPECT_EQ(names[9], "frmMAIN");
  EXPECT_EQ(names.back(), "frmTEMPL_WIZARD");
  {
    program::ProgramRender render(*stateOwner);
    program::LanguageWindows windows(*stateOwner, render);
    for (const QString& name : names) {
      windows.with_window(name, [&](QWidget* window) {
        ASSERT_NE(window, nullptr) << qPrintable(name);
        EXPECT_EQ(window->objectName(), name);
      });
    }
  }
  workspace::restore_language_file(*stateOwner, QStringLiteral("EN"));
  QStringList chapters;
  for (const workspace::LanguageEntry& e : stateOwner->state().language.LanguageEntries) {
    if (e.Name == e.Chapter) chapters << e.Chapter;
  }
  EXPECT_EQ(chapters, names);
}

}  // namespace
