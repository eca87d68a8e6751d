/*
 * Checks the table of numbered program texts that MSG(n) returns. A language file, if there is
 * one, is read first with restore_language_file; load_default_MSG then fills the table, putting
 * the language texts in place of the built-in defaults. Reading the language file alone is
 * therefore not enough, and each test fills the table before it looks at a text. The expected
 * defaults come from a separately parsed message list, so the table is compared with its source.
 * In both sources a vertical bar stands for a line break.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "setup/workspace/languages.h"
#include "setup/workspace/messages.h"
#include "setup/workspace/state.h"
#include "tests/setup/workspace/message_list.h"
#include "tests/setup/workspace/workspace_fixture.h"
#include "tests/support/current_owner.h"

namespace {

using workspace::MSG;
namespace msg = workspace::msg;
using workspace_test::crlf;

class MessagesTest : public workspace_test::WorkspaceTest {
 protected:
  // Reads a German language file with these lines after its first two, then
  // fills the table.
  void load_with(const QStringList& lines) {
    // The "DE" in the file name is the code passed to restore_language_file below; the two must
    // agree for the file to be found.
    write(programFolder() + QStringLiteral("KX-Labels_DE.lng"),
          crlf(QStringList{QStringLiteral(";test"), QStringLiteral("Language=Deutsch")} + lines, true));
    workspace::restore_language_file(*stateOwner, QStringLiteral("DE"));
    workspace::load_default_MSG(*stateOwner);
  }
};

// The table the build makes from the list holds each text of the list as
// it stands (quotes and backslashes too), and nothing the list lacks.
TEST_F(MessagesTest, EverySlotHoldsItsListedDefault) {
  const QMap<int, QString> listed = workspace_test::message_list_defaults();
  ASSERT_FALSE(listed.isEmpty()) << KX_MESSAGE_LIST;
  workspace::load_default_MSG(*stateOwner);
  // Every slot is visited, not just the listed numbers: value(n) is empty for a number the list
  // lacks, so a text without a list entry would fail here.
  for (int n = 0; n < workspace::kMessageCount; ++n) {
    // Messages 29 and 30 are put together from the version and the brand and have no fixed text in
    // the list.
    if (n == 29 || n == 30) continue;
    QString expected = listed.value(n);
    expected.replace(QLatin1Char('|'), QStringLiteral("\r\n"));
    EXPECT_EQ(MSG(n), expected) << "message " << n;
  }
  // Numbers just outside the table give an empty text.
  EXPECT_EQ(MSG(workspace::kMessageCount), QString());
  EXPECT_EQ(MSG(-1), QString());
}

// The numbers 1 to 400 of the list: those set with the empty text, those
// never set, and a text for every other one but the composed 29 and 30.
TEST_F(MessagesTest, TheListedNumbersAreThoseOfTheTable) {
  const QMap<int, QString> listed = workspace_test::message_list_defaults();
  // Both ends of a range are included, so {169, 169} stands for a single number.
  const auto in = [](int n, std::initializer_list<std::pair<int, int>> ranges) {
    for (const auto& r : ranges)
      if (n >= r.first && n <= r.second) return true;
    return false;
  };
  int texts = 0;
  for (int n = 1; n <= 400; ++n) {
    if (n == 29 || n == 30) {
      EXPECT_FALSE(listed.contains(n)) << n;
    } else if (in(n, {{100, 111}, {128, 129}, {135, 137}, {169, 169}, {176, 176}, {253, 259}})) {
      // Set to empty and never set look the same through MSG, but a language file can fill the
      // first kind and not the second, so the two are kept apart here.
      EXPECT_TRUE(listed.contains(n) && listed.value(n).isEmpty()) << n;
    } else if (in(n,
                  {{226, 229}, {237, 249}, {325, 325}, {330, 330}, {334, 340}, {349, 350}, {362, 370}, {375, 400}})) {
      EXPECT_FALSE(listed.contains(n)) << n;
    } else {
      EXPECT_FALSE(listed.value(n).isEmpty()) << n;
      ++texts;
    }
  }
  // 400 numbers, less the 2 composed, the 26 set empty and the 63 never set, leaves 309.
  EXPECT_EQ(texts, 309);
}

TEST_F(MessagesTest, NotableDefaults) {
  workspace::load_default_MSG(*stateOwner);
  // The bars of the list must have become line breaks, while the # and $ placeholders in the texts
  // below stay as they are for the caller to fill in.
  EXPECT_EQ(MSG(msg::kChangedButNotSaved).count(QStringLiteral("\r\n")), 2);
  EXPECT_FALSE(MSG(msg::kChangedButNotSaved).contains(QLatin1Char('|')));
  EXPECT_EQ(MSG(msg::kNoConnectionDevices), QStringLiteral("No connection to # devices"));
  for (int n : {61, 88, 94}) EXPECT_TRUE(MSG(n).endsWith(QStringLiteral("/\\<>:?*\""))) << n;
  EXPECT_EQ(MSG(msg::kCantReadValue), QStringLiteral("can't read"));
  // Two message numbers share one wording.
  EXPECT_EQ(MSG(msg::kCantRead), MSG(msg::kCantReadValue));
  EXPECT_EQ(MSG(msg::kImagesUseMemory), QStringLiteral("images use $% of memory"));
}

TEST_F(MessagesTest, VersionAndAboutFollowTheBrand) {
  struct Case {
    int brand;
    const char* version;
    const char* product;
  };
  const Case cases[] = {
      {1, "KX-Labels v3.237",
       "KX-Labels - support software for the image overlay processors (Tolsey KX-xxxx, ZEB-xxx, etc.)\r\n\r\n"},
      {2, "Tolsey ZEB Setup v3.237", "Tolsey ZEB Setup - support software for the "},
      {0, "Tolsey ZEB Setup v3.237", "Tolsey ZEB Setup - support software for the "},
  };
  for (const Case& c : cases) {
    // The version and about texts depend on the brand, so each change of brand is followed by a
    // fresh fill. Brand 0 gives the same texts as brand 2.
    stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.Brand = c.brand; });
    workspace::load_default_MSG(*stateOwner);
    EXPECT_EQ(MSG(msg::kVersion), QString::fromUtf8(c.version)) << c.brand;
    EXPECT_TRUE(MSG(msg::kAbout).startsWith(QString::fromUtf8(c.product))) << c.brand;
    EXPECT_EQ(MSG(msg::kAbout).count(QStringLiteral("\r\n")), 2) << c.brand;
    EXPECT_FALSE(MSG(msg::kAbout).contains(QLatin1Char('|')));
  }
  // The loop ends on brand 0, so brand 2 is set again before its own product list is checked.
  stateOwner->change(workspace::Aspect::kSettings, [&](workspace::Workspace& w) { w.settings.Brand = 2; });
  workspace::load_default_MSG(*stateOwner);
  EXPECT_TRUE(MSG(msg::kAbout).contains(QStringLiteral("overlay processors (Tolsey ZEB-xxx)\r\n\r\n")));
}

TEST_F(MessagesTest, LanguageTextsReplaceDefaultsByExactKey) {
  // The key must be exactly MSG(n): the lower-case and the blank-padded spellings are ignored, and
  // of two entries for message 5 the first one wins. Messages 31 and 32 have no Caption line,
  // which counts as an empty text and blanks their defaults.
  load_with({
      QStringLiteral("Message=msg(5)"),        QStringLiteral("Caption=lower case"),
      QStringLiteral("Message=MSG( 5)"),       QStringLiteral("Caption=with a blank"),
      QStringLiteral("Message=MSG(5)"),        QStringLiteral("Caption=F\u00fcnf|zwei"),
      QStringLiteral("Message=MSG(5)"),        QStringLiteral("Caption=second of two"),
      QStringLiteral("Message=MSG(226)"),      QStringLiteral("Caption=never set"),
      QStringLiteral("Message=MSG(100)"),      QStringLiteral("Caption=hundert"),
      QStringLiteral("Message=MSG(29)"),       QStringLiteral("Caption=no version"),
      QStringLiteral("Message=MSG(30)"),       QStringLiteral("Caption=\u00dcber||uns"),
      QStringLiteral("Message=MSG(31)"),       QStringLiteral("Message=MSG(32)"),
      QStringLiteral("Tooltip=not a caption"), QStringLiteral("Message=MSG(401)"),
      QStringLiteral("Caption=out of range"),
  });
  struct Case {
    int n;
    QString text;
  };
  // Message 100 is set empty by default and takes the German text, while 226 is never set and
  // stays empty. 29 ignores the language file, but 30 accepts it, with "||" giving two line
  // breaks. 218 is not in the file and keeps its default.
  const Case cases[] = {
      {5, QStringLiteral("F\u00fcnf\r\nzwei")},
      {226, QString()},
      {100, QStringLiteral("hundert")},
      {101, QString()},
      {29, QStringLiteral("Tolsey ZEB Setup v3.237")},
      {30, QStringLiteral("\u00dcber\r\n\r\nuns")},
      {31, QString()},
      {32, QString()},
      {218, QStringLiteral("No connection to # devices")},
  };
  for (const Case& c : cases) EXPECT_EQ(MSG(c.n), c.text) << c.n;
}

// The program's own texts: numbers of their own in ascending order, none
// empty, each set from its default and replaced by a language file like a
// listed message; the numbers between the two ranges stay empty.
TEST_F(MessagesTest, OwnMessagesAreSetAndReplacedLikeTheListedOnes) {
  // Starting one below the first allowed number lets the same comparison check the lower bound.
  // Requiring each number to be greater than the one before also rules out duplicates.
  int previous = workspace::kOwnMessageFirst - 1;
  for (int k = 0; k < workspace::kOwnMessageDefaultCount; ++k) {
    const workspace::OwnMessageDefault& d = workspace::kOwnMessageDefaults[k];
    EXPECT_GT(d.number, previous) << d.number;
    EXPECT_LE(d.number, workspace::kOwnMessageLast) << d.number;
    EXPECT_STRNE(d.text, "") << d.number;
    previous = d.number;
  }
  // 1003 and 1011 belong to the program's own range and are replaced. 700 lies between the ranges,
  // so its caption must have no effect.
  load_with({
      QStringLiteral("Message=MSG(1003)"),
      QStringLiteral("Caption=Das Paket wird abgelehnt: %1"),
      QStringLiteral("Message=MSG(1011)"),
      QStringLiteral("Caption=Zeile eins|Zeile zwei"),
      QStringLiteral("Message=MSG(700)"),
      QStringLiteral("Caption=between the ranges"),
  });
  EXPECT_EQ(MSG(msg::kPackageRefused).arg(QStringLiteral("x")), QStringLiteral("Das Paket wird abgelehnt: x"));
  EXPECT_EQ(MSG(msg::kFirstRunFilesNotCopied), QStringLiteral("Zeile eins\r\nZeile zwei"));
  // This message is missing from the language file and therefore keeps its default, with the bar
  // turned into a line break.
  EXPECT_EQ(MSG(msg::kCloseNewTemplateQuestion),
            QStringLiteral("The new template \"%1\" and the graphics added to it will be deleted.\r\n"
                           "Close the Template Wizard anyway?"));
  for (int n : {401, 700, 1000, workspace::kOwnMessageLast + 1}) EXPECT_EQ(MSG(n), QString()) << n;
}

TEST_F(MessagesTest, NoLanguageFileKeepsTheDefaults) {
  // There is no file for "XX"; the fill must then work from the defaults alone, including those
  // that are empty.
  workspace::restore_language_file(*stateOwner, QStringLiteral("XX"));
  workspace::load_default_MSG(*stateOwner);
  EXPECT_EQ(MSG(msg::kMaximumCharactersAllowedText), QStringLiteral("Maximum $ characters are allowed for this text."));
  EXPECT_EQ(MSG(100), QString());
}

}  // namespace
