// The small shared dialogs show the language and the messages of the state
// they are given, whichever owner was made last.

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "setup/forms/dialog_logic.h"
#include "setup/forms/widgets/frm_calendar.h"
#include "setup/forms/widgets/frm_info_small.h"
#include "setup/forms/widgets/frm_inputbox.h"
#include "setup/workspace/environment.h"
#include "setup/workspace/message_names.h"
#include "setup/workspace/owner.h"
#include "setup/workspace/state.h"
#include "tests/support/fake_services.h"

namespace {

using namespace forms;

workspace::LanguageEntry entry(const char* chapter, const char* name, const char* caption) {
  workspace::LanguageEntry e;
  e.Chapter = QString::fromLatin1(chapter);
  e.Name = QString::fromLatin1(name);
  e.Caption = QString::fromLatin1(caption);
  return e;
}

TEST(SharedDialogs, TheBoxesTakeTheLanguageAndTheHintOfTheStateTheyAreGiven) {
  testsupport::FakeServices services;
  workspace::StateOwner given(workspace::system_environment(), services);
  given.change(workspace::Aspect::kSettings, [](workspace::Workspace& w) {
    w.language.LanguageEntries.append(entry("frmINPUTBOX", "cmdCANCEL", "Abbrechen"));
    w.language.LanguageEntries.append(entry("frmCALENDAR", "cmdTODAY", "Heute"));
    w.language.LanguageEntries.append(entry("frmABOUT", "cmdOK", "Schliessen"));
    w.messages.text[workspace::msg::kMaximumCharactersAllowedText] = QStringLiteral("Höchstens $ Zeichen");
  });
  // A newer owner with neither language nor messages: the current one from
  // here on, and not the one the boxes read.
  testsupport::FakeServices newerServices;
  const workspace::StateOwner newer(workspace::system_environment(), newerServices);

  frmINPUTBOX box(nullptr, given.state(), {QString(), QStringLiteral("Name:"), QStringLiteral("abcdef"), 3});
  EXPECT_EQ(box.cmdCANCEL->text(), "Abbrechen");
  EXPECT_EQ(box.txtINPUT->text(), "abc");
  EXPECT_EQ(box.txtINFO->text(), "Höchstens 3 Zeichen");
  EXPECT_EQ(input_box::hint(given.state().messages, 3, 3), "Höchstens 3 Zeichen");
  EXPECT_EQ(input_box::hint(newer.state().messages, 3, 3), "");  // an empty table has no text

  const frmCALENDAR picker(nullptr, given.state().language, QDate(2016, 2, 14), QDate(2016, 1, 5));
  EXPECT_EQ(picker.cmdTODAY->text(), "Heute");
  EXPECT_EQ(picker.cmdCANCEL->text(), "Cancel");  // no entry: the window's own caption

  const frmABOUT about(nullptr, given.state().language, {QStringLiteral("Top"), QStringLiteral("Mid"), QString(), 30});
  EXPECT_EQ(about.cmdOK->text(), "Schliessen");

  const frmINPUTBOX plain(nullptr, newer.state(), {QString(), QStringLiteral("Name:"), QString(), 10});
  EXPECT_EQ(plain.cmdCANCEL->text(), "Cancel");
}

}  // namespace
