/*
 * Checks how the generator finds its command file and turns the text in it into options. The plain
 * tests hand literal arguments or strings to the lookup and splitting functions. The fixture tests
 * go the whole way: a text is scrambled into a temporary file, read back through
 * read_generator_options and compared as option fields, echoed text and exit code. The failure
 * test writes its files itself, because it needs one whose scrambled line is altered afterwards.
 * Each read starts from a fresh options object, so a value set beforehand shows whether an option
 * replaced it.
 */
#include <QTemporaryDir>

#include <sstream>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "pictor/options.h"
#include "tests/support/test_support.h"

using pictor::Arguments;

// An argument that merely starts with the key counts as the option, so "/config.bin" satisfies
// "/c" with the value "onfig.bin". An exact "/c" with nothing after it gives no value; the lookup
// does not fall back to the "x" of an earlier "/cx".
TEST(Options, HasAndFindOption) {
  EXPECT_FALSE(pictor::hasOption({}, "/c"));
  EXPECT_FALSE(pictor::hasOption({"/a", "x"}, "/c"));
  EXPECT_TRUE(pictor::hasOption({"/config.bin"}, "/c"));

  struct Case {
    Arguments args;
    std::optional<std::string> found;
  };
  const Case cases[] = {
      {{"/c", "pictor.bin"}, "pictor.bin"},
      {{"/cpictor.bin"}, "pictor.bin"},
      {{"/config.bin"}, "onfig.bin"},
      {{"/config.bin", "/c", "x.bin"}, "x.bin"},  // an exact match wins
      {{"/c"}, std::nullopt},
      {{"/cx", "/c"}, std::nullopt},  // exact match as the last argument
      {{"other"}, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictor::findOption(c.args, "/c"), c.found);
  }
}

// A run of blanks is one separator. Blanks at the start or end therefore add one empty item there,
// and an empty text is one empty item. Quote marks stay in the item, and a quote left open reaches
// to the end of the text.
TEST(Options, SplitsItemsAtBlanksOutsideQuotes) {
  struct Case {
    QString text;
    QStringList items;
  };
  const Case cases[] = {
      {"/a", {"/a"}},
      {"  /a   /m  /f:.", {"", "/a", "/m", "/f:."}},
      {"/a ", {"/a", ""}},
      {"/f:\"C:\\My Folder\" /a", {"/f:\"C:\\My Folder\"", "/a"}},
      {"/f:\"open quote /a", {"/f:\"open quote /a"}},
      {"", {""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pictor::split_option_items(c.text), c.items) << c.text.toStdString();
  }
}

class OptionText : public ::testing::Test {
 protected:
  // Reads the options from a command file that holds `text` in UTF-8, scrambled.
  int read(const QString& text, pictor::GeneratorOptions& options, std::string& console) {
    const QString file = dir.filePath("pictor.bin");
    const std::string line = entangle::scramble_bytes(text.toUtf8().toStdString());
    // EXPECT and not ASSERT, because a fatal assertion returns without a value and cannot stand in
    // a function that returns int.
    EXPECT_TRUE(testsupport::write_file(file, QByteArray::fromStdString(line)));
    std::ostringstream out;
    const int rc = pictor::read_generator_options({"/c", file.toStdString()}, options, out);
    console = out.str();
    return rc;
  }
  QTemporaryDir dir;
};

TEST_F(OptionText, ReadsEveryOptionAndEchoesIt) {
  pictor::GeneratorOptions o;
  o.systemDictionaryFolder = "/prog/";
  std::string console;
  // "/a" is echoed in reverse, as "Interactive: no", and "/o:" has to replace the "/prog/" set
  // above.
  ASSERT_EQ(read("/n /a /m /f:. /t:/work/tpl/ /o:/work/root/", o, console), 0);
  EXPECT_TRUE(o.analysis);
  EXPECT_TRUE(o.automatic);
  EXPECT_TRUE(o.debugEcho);
  EXPECT_EQ(o.descriptorFolder, ".");
  EXPECT_EQ(o.templateRoot, "/work/tpl/");
  EXPECT_EQ(o.systemDictionaryFolder, "/work/root/");
  EXPECT_EQ(console,
            "Debuggable: yes\n"
            "Interactive: no\n"
            "Descriptor path: .\n"
            "Template path: /work/tpl/\n"
            "Don't generate png: yes\n"
            "System font dictionary path: /work/root/\n");
}

TEST_F(OptionText, OptionRules) {
  struct Case {
    QString text;
    bool automatic, debug;
    QString descriptor;
  };
  const Case cases[] = {
      {"  /a   /m  /f:.", true, true, "."},
      {"/F:x /A /M", false, false, ""},                       // case-sensitive
      {"/f:a /f:b", false, false, "a"},                       // first match wins
      {"/f:\"/My Folder\"", false, false, "\"/My Folder\""},  // quotes stay
      {"/f:", false, false, ""},
      {"/ab /mx", false, false, ""},  // switches match whole items
      {QString::fromUtf8("/f:/über/été"), false, false, QString::fromUtf8("/über/été")},
  };
  for (const Case& c : cases) {
    // A new object for each row, so that a switch set by one row cannot show up in the next.
    pictor::GeneratorOptions o;
    std::string console;
    ASSERT_EQ(read(c.text, o, console), 0) << c.text.toStdString();
    EXPECT_EQ(o.automatic, c.automatic) << c.text.toStdString();
    EXPECT_EQ(o.debugEcho, c.debug) << c.text.toStdString();
    EXPECT_EQ(o.descriptorFolder, c.descriptor) << c.text.toStdString();
  }
}

// Without "/a" the run is interactive, and without "/o:" the folder the caller had set stays in
// force.
TEST_F(OptionText, InteractiveWithoutAutomatic) {
  pictor::GeneratorOptions o;
  o.systemDictionaryFolder = "/prog/";
  std::string console;
  ASSERT_EQ(read("/f:.", o, console), 0);
  EXPECT_NE(console.find("Interactive: yes\n"), std::string::npos);
  EXPECT_NE(console.find("System font dictionary path: /prog/\n"), std::string::npos);
}

TEST(OptionFailures, EndWithExitCode22) {
  QTemporaryDir dir;
  const QString good = dir.filePath("good.bin");
  const QString damaged = dir.filePath("damaged.bin");
  const QString empty = dir.filePath("empty.bin");
  QByteArray line = EntangleText("/a").toLatin1();
  ASSERT_TRUE(testsupport::write_file(good, line));
  // Changes the last character whatever it is: 'G' becomes 'H' and anything else becomes 'G'. The
  // length stays the same.
  line[line.size() - 1] = line.back() == 'G' ? 'H' : 'G';
  ASSERT_TRUE(testsupport::write_file(damaged, line));
  ASSERT_TRUE(testsupport::write_file(empty, EntangleText("").toLatin1()));

  const std::string noParameter = "No command line parameter... Won't work.\n";
  const std::string parseError = "An Error occurred during parsing command line options... Won't work.\n";
  struct Case {
    Arguments args;
    std::string console;
  };
  // Without a "/c" the arguments count as no parameter at all. Once "/c" is there, a lacking name,
  // a missing or damaged file, an empty text and a folder in place of a file all end in the parse
  // error.
  const Case cases[] = {
      {{}, noParameter},
      {{"pictor.bin"}, noParameter},
      {{"/c"}, parseError},
      {{"/c", dir.filePath("missing.bin").toStdString()}, parseError},
      {{"/c", damaged.toStdString()}, parseError},
      {{"/c", empty.toStdString()}, parseError},
      {{"/c", dir.path().toStdString()}, parseError},
  };
  for (const Case& c : cases) {
    pictor::GeneratorOptions o;
    std::ostringstream out;
    EXPECT_EQ(pictor::read_generator_options(c.args, o, out), pictor::kExitOptionsFailed);
    EXPECT_EQ(out.str(), c.console);
  }
  // The undamaged line is read through the joined form "/cFILE", which shows that the damaged one
  // fails for its changed character.
  pictor::GeneratorOptions o;
  std::ostringstream out;
  EXPECT_EQ(pictor::read_generator_options({"/c" + good.toStdString()}, o, out), 0);
  EXPECT_TRUE(o.automatic);
}
