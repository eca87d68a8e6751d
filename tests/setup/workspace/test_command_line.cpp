/*
 * Tests how the program's argument text is split at its options and turned into the options of the
 * state. The parameterised test sets the text, resets the owner, parses and compares each option
 * with its table row. The separate token test checks the splitting alone.
 */
#include <gtest/gtest.h>

#include "setup/workspace/command_line.h"
#include "tests/setup/workspace/workspace_fixture.h"

namespace {

using namespace workspace;
using workspace_test::WorkspaceTest;

// An argument text and the options it has to give. The unattended code is compared as its number,
// and control is -1 while no /c: option is given.
struct CommandLineCase {
  const char* text;
  bool importAuto;
  int unattended;
  const char* settingsFile;
  const char* machinesFile;
  int control;
  bool quillo;
};

class CommandLineTest : public WorkspaceTest, public ::testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLineTest, FillsTheOptions) {
  const CommandLineCase& c = GetParam();
  env.argumentText = QString::fromUtf8(c.text);
  reset();
  parse_command_line(*stateOwner);
  const CommandLineOptions& o = stateOwner->state().options;
  EXPECT_EQ(o.ImportAutoAllowed, c.importAuto);
  EXPECT_EQ(static_cast<int>(o.Unattended), c.unattended);
  EXPECT_EQ(o.SettingsFileOverride, QString::fromUtf8(c.settingsFile));
  EXPECT_EQ(o.MachinesFileRun, QString::fromUtf8(c.machinesFile));
  EXPECT_EQ(o.ControlEnabledOverride, c.control);
  EXPECT_EQ(o.QuilloMode, c.quillo);
  // Parsing may turn the mode on, but it does not mark a batch as running.
  EXPECT_FALSE(o.QuilloBatchRunning);
}

// Option letters match in either case, and a word beginning with "qu" is enough for the quillo
// mode. For /c: a 7 becomes 1 and text without a number 0; of two such options the later one
// holds.
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTest,
    ::testing::Values(
        CommandLineCase{"", false, 0, "", "", -1, false}, CommandLineCase{"/a", false, -1, "", "", -1, false},
        CommandLineCase{"/A /B", true, -1, "", "", -1, false},
        // Two-letter words beginning with a or b are not the one-letter options.
        CommandLineCase{"/ab /bx", false, 0, "", "", -1, false}, CommandLineCase{"/QUxyz", false, 0, "", "", -1, true},
        CommandLineCase{"/quillo", false, 0, "", "", -1, true}, CommandLineCase{"/c:1", false, 0, "", "", 1, false},
        CommandLineCase{"/c:0", false, 0, "", "", 0, false}, CommandLineCase{"/c:7", false, 0, "", "", 1, false},
        CommandLineCase{"/c:x", false, 0, "", "", 0, false}, CommandLineCase{"/c:0.5 /c:1", false, 0, "", "", 1, false},
        // A path keeps its case and its inner separators.
        CommandLineCase{"/i:/home/Op/My.INI", false, 0, "/home/Op/My.INI", "", -1, false},
        CommandLineCase{"/I:/srv/a b/x.ini /a", false, -1, "/srv/a b/x.ini", "", -1, false},
        CommandLineCase{"/m:stub", false, 0, "", "stub", -1, false},
        CommandLineCase{"/m:", false, 0, "", "", -1, false},
        // Text before the first option is a token of its own.
        CommandLineCase{"a /b", true, -1, "", "", -1, false}, CommandLineCase{"junk /b", true, 0, "", "", -1, false},
        CommandLineCase{"/x /zz:1", false, 0, "", "", -1, false}));

TEST(OptionTokens, AnOptionStartsOnlyAtTheStartOrAfterABlank) {
  // The first token is the text before the first option, empty here. The slashes inside the path
  // follow no blank and do not split it, and the blank after the path stays in its token.
  EXPECT_EQ(option_tokens(QStringLiteral("/i:/a/b /c:1")),
            (QStringList{QString(), QStringLiteral("i:/a/b "), QStringLiteral("c:1")}));
  EXPECT_EQ(option_tokens(QStringLiteral("x/y")), QStringList{QStringLiteral("x/y")});
}

}  // namespace
