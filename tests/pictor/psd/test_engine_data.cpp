/*
 * Checks the parser for engine data, the text format in which Photoshop keeps the styling of a
 * text layer, and the psdwriter functions that produce it. parse() turns a text into a dictionary
 * of variant values, and value_of() does so for a single value. The tests then read the tree with
 * boost::get or the engine_required and engine_optional lookups, which throw boost::bad_get when
 * the kind is wrong. Several expectations record unusual but fixed parsing rules, so a change to
 * the tokenizer has to keep them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictor/psd/engine_data.h"
#include "tools/psdwriter/descriptor_writer.h"

namespace {

using Psd::EngineDataArray;
using Psd::EngineDataDict;
using Psd::EngineDataValue;
using psdwriter::EngineValue;
using namespace std::string_literals;

// The Reader works directly on the memory of text, which has to live until parsing ends. The
// result is used after temporary texts are gone, so it must own its strings.
EngineDataDict parse(const std::string& text, std::int32_t* consumed = nullptr) {
  Psd::Reader r(reinterpret_cast<const std::uint8_t*>(text.data()), static_cast<std::int32_t>(text.size()));
  EngineDataDict d = Psd::parseEngineData(r);
  if (consumed) *consumed = r.pos();
  return d;
}

// The value under "V" of "<< /V " + valueText + " >>".
EngineDataValue value_of(const std::string& valueText) {
  EngineDataDict d = parse("<< /V " + valueText + " >>");
  // ASSERT_EQ cannot be used in a function that returns a value, so a failure is recorded here and
  // a default value is returned if V is missing.
  EXPECT_EQ(d.size(), 1u);
  return d.count("V") ? d.at("V") : EngineDataValue();
}

std::vector<std::int32_t> integers(const EngineDataValue& v) {
  std::vector<std::int32_t> out;
  // An element that is not an integer makes boost::get throw, which fails the calling test.
  for (const EngineDataValue& e : boost::get<EngineDataArray>(v)) out.push_back(boost::get<std::int32_t>(e));
  return out;
}

// A style sheet as Photoshop writes one, for the tree tests and the damage
// tests.
std::string photoshop_text() {
  using V = EngineValue;
  const psdwriter::EngineMembers styleData = {
      {"Font", V::integer(0)},
      {"FontSize", V::real(12.0)},
      {"AutoLeading", V::boolean(true)},
      {"Leading", V::real(0.5)},
      {"Tracking", V::integer(-20)},
      {"FillColor",
       V::dict({{"Type", V::integer(1)}, {"Values", V::array({V::real(1), V::real(1), V::real(0), V::real(0)})}})},
  };
  const psdwriter::EngineMembers root = {
      {"EngineDict",
       V::dict({
           {"Editor", V::dict({{"Text", V::string(u"Hi(\\)\r")}})},
           {"ParagraphRun",
            V::dict({{"RunArray",
                      V::array({V::dict({{"ParagraphSheet",
                                          V::dict({{"Properties", V::dict({{"Justification", V::integer(2)}})}})}})})},
                     {"RunLengthArray", V::array({V::integer(3)})}})},
           {"StyleRun", V::dict({{"RunArray", V::array({V::dict({{"StyleSheet",
                                                                  V::dict({{"StyleSheetData", V::dict(styleData)}})}}),
                                                        V::dict({})})},
                                 {"RunLengthArray", V::array({V::integer(2), V::integer(1)})},
                                 {"IsJoinable", V::integer(1)}})},
           {"Rendered", V::dict({{"Shapes", V::dict({{"Children", V::array({})}})}})},
       })},
      {"ResourceDict",
       V::dict({{"FontSet", V::array({V::dict({{"Name", V::string(u"ArialMT")}, {"Script", V::integer(0)}}),
                                      V::dict({{"Name", V::string(u"")}})})},
                {"Empty", V::dict({})}})},
  };
  return psdwriter::engine_data_text(root);
}

TEST(EngineData, ReadsPhotoshopShapedText) {
  const std::string text = photoshop_text();
  std::int32_t consumed = 0;
  const EngineDataDict root = parse(text, &consumed);
  // The written text ends with the closing brackets of the root, so the parser has to stop exactly
  // at the end.
  EXPECT_EQ(consumed, static_cast<std::int32_t>(text.size()));

  using Psd::engine_required;
  const auto& engine = engine_required<EngineDataDict>(root, "EngineDict");
  // The escapes before the brackets and the backslash are gone, and the carriage return has become
  // a line feed.
  EXPECT_EQ(engine_required<std::string>(engine_required<EngineDataDict>(engine, "Editor"), "Text"), "Hi(\\)\n");

  const auto& paragraphs =
      engine_required<EngineDataArray>(engine_required<EngineDataDict>(engine, "ParagraphRun"), "RunArray");
  ASSERT_EQ(paragraphs.size(), 1u);
  const auto& sheet = engine_required<EngineDataDict>(boost::get<EngineDataDict>(paragraphs[0]), "ParagraphSheet");
  EXPECT_EQ(engine_required<std::int32_t>(engine_required<EngineDataDict>(sheet, "Properties"), "Justification"), 2);

  const auto& style_run = engine_required<EngineDataDict>(engine, "StyleRun");
  const auto& runs = engine_required<EngineDataArray>(style_run, "RunArray");
  ASSERT_EQ(runs.size(), 2u) << "an empty dictionary is an element, not the array's end";
  EXPECT_TRUE(boost::get<EngineDataDict>(runs[1]).empty());
  EXPECT_EQ(integers(style_run.at("RunLengthArray")), (std::vector<std::int32_t>{2, 1}));
  EXPECT_EQ(engine_required<std::int32_t>(style_run, "IsJoinable"), 1);

  const auto& data = engine_required<EngineDataDict>(
      engine_required<EngineDataDict>(boost::get<EngineDataDict>(runs[0]), "StyleSheet"), "StyleSheetData");
  EXPECT_EQ(engine_required<std::int32_t>(data, "Font"), 0);
  EXPECT_EQ(engine_required<double>(data, "FontSize"), 12.0);
  EXPECT_EQ(engine_required<bool>(data, "AutoLeading"), true);
  EXPECT_EQ(engine_required<double>(data, "Leading"), 0.5);
  EXPECT_EQ(engine_required<std::int32_t>(data, "Tracking"), -20);
  const auto& values = engine_required<EngineDataArray>(engine_required<EngineDataDict>(data, "FillColor"), "Values");
  ASSERT_EQ(values.size(), 4u);
  // These were written as reals, so they need a decimal point in the text; a bare 1 would be read
  // as an integer and boost::get<double> would throw.
  EXPECT_EQ(boost::get<double>(values[0]), 1.0);
  EXPECT_EQ(boost::get<double>(values[3]), 0.0);

  const auto& children = engine_required<EngineDataArray>(
      engine_required<EngineDataDict>(engine_required<EngineDataDict>(engine, "Rendered"), "Shapes"), "Children");
  EXPECT_TRUE(children.empty());

  const auto& resources = engine_required<EngineDataDict>(root, "ResourceDict");
  const auto& fonts = engine_required<EngineDataArray>(resources, "FontSet");
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(engine_required<std::string>(boost::get<EngineDataDict>(fonts[0]), "Name"), "ArialMT");
  EXPECT_EQ(engine_required<std::string>(boost::get<EngineDataDict>(fonts[1]), "Name"), "");
  EXPECT_TRUE(engine_required<EngineDataDict>(resources, "Empty").empty());
}

TEST(EngineData, WriterShape) {
  using V = EngineValue;
  // Pins the exact layout: two line feeds in front, one tab per level, plain arrays on one line
  // and arrays of dictionaries over several. Nothing follows the last bracket, and the truncation
  // test relies on that, because a trailing line feed could be cut off without an error.
  EXPECT_EQ(psdwriter::engine_data_text({{"A", V::dict({{"B", V::array({V::integer(1), V::real(0.5)})}})},
                                         {"C", V::array({V::dict({})})},
                                         {"D", V::string(u"x")}}),
            "\n\n<<\n\t/A\n\t<<\n\t\t/B [ 1 .5 ]\n\t>>\n\t/C [\n\t<<\n\t>>\n\t]\n"
            "\t/D (\xFE\xFF\0x)\n>>"s);
}

TEST(EngineData, TypedAccess) {
  const EngineDataDict d = parse("<< /I 3 /R 3.0 /D << >> >>");
  // Nothing is converted between kinds: 3 is not available as a double, nor 3.0 as an integer.
  // engine_optional returns null only for a missing name and still throws for a value of another
  // kind.
  EXPECT_THROW(Psd::engine_required<std::int32_t>(d, "Missing"), boost::bad_get);
  EXPECT_THROW(Psd::engine_required<double>(d, "I"), boost::bad_get);
  EXPECT_THROW(Psd::engine_required<std::int32_t>(d, "R"), boost::bad_get);
  EXPECT_EQ(Psd::engine_optional<double>(d, "Missing"), nullptr);
  EXPECT_THROW(Psd::engine_optional<EngineDataArray>(d, "D"), boost::bad_get);
  ASSERT_NE(Psd::engine_optional<double>(d, "R"), nullptr);
  EXPECT_EQ(*Psd::engine_optional<double>(d, "R"), 3.0);
  EXPECT_EQ(d.size(), 3u) << "lookups leave the dictionary unchanged";
}

struct TokenCase {
  const char* text;
  int kind;
  double number;  // integer or real content; booleans 0/1
};

TEST(EngineData, Tokens) {
  // A decimal point makes a token real, only the exact words true and false are booleans, and the
  // rest here is read as an integer. Conversion stops at the first character that does not fit:
  // 1.2.3 gives 1.2, 1e3 has no point and gives 1, and True or /Name gives 0. Integers outside the
  // 32-bit range are clamped to its ends.
  const TokenCase cases[] = {
      {"12", Psd::kEngineInteger, 12},
      {"-7", Psd::kEngineInteger, -7},
      {"+4", Psd::kEngineInteger, 4},
      {"1.5", Psd::kEngineReal, 1.5},
      {".5", Psd::kEngineReal, 0.5},
      {"-.25", Psd::kEngineReal, -0.25},
      {"-1.0", Psd::kEngineReal, -1.0},
      {"2.5e1", Psd::kEngineReal, 25.0},
      {"1.2.3", Psd::kEngineReal, 1.2},
      {".", Psd::kEngineReal, 0.0},
      {"1e3", Psd::kEngineInteger, 1},
      {"12abc", Psd::kEngineInteger, 12},
      {"true", Psd::kEngineBoolean, 1},
      {"false", Psd::kEngineBoolean, 0},
      {"True", Psd::kEngineInteger, 0},
      {"/Name", Psd::kEngineInteger, 0},
      {"\r5", Psd::kEngineInteger, 5},
      {"99999999999", Psd::kEngineInteger, 2147483647.0},
      {"-99999999999", Psd::kEngineInteger, -2147483648.0},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.text);
    const EngineDataValue v = value_of(c.text);
    ASSERT_EQ(v.which(), c.kind);
    if (c.kind == Psd::kEngineInteger) {
      EXPECT_EQ(boost::get<std::int32_t>(v), c.number);
    } else if (c.kind == Psd::kEngineReal) {
      EXPECT_DOUBLE_EQ(boost::get<double>(v), c.number);
    } else {
      EXPECT_EQ(boost::get<bool>(v), c.number != 0);
    }
  }
}

TEST(EngineData, WriterRealsReadBack) {
  for (const double v : {0.0, 1.0, 0.5, -0.25, 12.0, 300.0, 0.12157, -1.5}) {
    SCOPED_TRACE(psdwriter::engine_real(v));
    // The comparison is exact, so the writer must give enough digits for 0.12157 and keep a
    // decimal point in 300.0, which would otherwise come back as an integer.
    EXPECT_EQ(boost::get<double>(value_of(psdwriter::engine_real(v))), v);
  }
  EXPECT_EQ(psdwriter::engine_real(0.5), ".5");
}

TEST(EngineData, Dictionaries) {
  // A lone "]" also ends the outermost dictionary, which then comes back empty instead of causing
  // an error.
  for (const char* text : {"<<>>", "<< >>", "\n\n<<\n\t>>", "]"}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(parse(text).empty());
  }
  const EngineDataDict d = parse("<< /A 1 /E <<>> /A 2 >>");
  EXPECT_EQ(d.size(), 2u);
  EXPECT_EQ(boost::get<std::int32_t>(d.at("A")), 2) << "a repeated name holds the last value";
  EXPECT_TRUE(boost::get<EngineDataDict>(d.at("E")).empty());
}

TEST(EngineData, NamesEndAtBlankOrLineFeedOnly) {
  // A tab or carriage return directly after a name becomes part of it, so the lookups below need
  // "C\t" and "D\r". After the blank that ends A, further white space is skipped.
  const EngineDataDict d = parse("<<\n/A \t\n 5\n/B\n\t6\n/C\t 7\n/D\r 8\n>>");
  EXPECT_EQ(boost::get<std::int32_t>(d.at("A")), 5);
  EXPECT_EQ(boost::get<std::int32_t>(d.at("B")), 6);
  EXPECT_EQ(boost::get<std::int32_t>(d.at("C\t")), 7);
  EXPECT_EQ(boost::get<std::int32_t>(d.at("D\r")), 8);
}

TEST(EngineData, Arrays) {
  EXPECT_EQ(integers(value_of("[ 12 34 ]")), (std::vector<std::int32_t>{12, 34}));
  EXPECT_EQ(integers(value_of("[12 34 ]")), (std::vector<std::int32_t>{2, 34}))
      << "the character after the bracket is dropped unseen";
  EXPECT_EQ(integers(value_of("[\n\t1\n\t2\n]")), (std::vector<std::int32_t>{1, 2}));
  EXPECT_TRUE(boost::get<EngineDataArray>(value_of("[ ]")).empty());

  // The end of an array must not end the structure around it: B is still read after A, and the
  // empty inner array does not close N.
  const EngineDataDict d = parse("<< /A [ 1 ] /B 2 /N [ [ 3 ] [ ] ] >>");
  EXPECT_EQ(integers(d.at("A")), (std::vector<std::int32_t>{1}));
  EXPECT_EQ(boost::get<std::int32_t>(d.at("B")), 2);
  const auto& nested = boost::get<EngineDataArray>(d.at("N"));
  ASSERT_EQ(nested.size(), 2u);
  EXPECT_EQ(integers(nested[0]), (std::vector<std::int32_t>{3}));
  EXPECT_TRUE(boost::get<EngineDataArray>(nested[1]).empty());
}

// Escaping works on bytes, not on characters: 0x2829 consists of the codes of both round brackets,
// and the high byte of 0x5C41 is a backslash. The parser has to remove the escapes before it pairs
// the bytes. Of each pair only the low byte is kept, so 0x4E2D gives 0x2D.
TEST(EngineData, Strings) {
  struct Case {
    std::u16string units;
    std::string expected;
  } const cases[] = {
      {u"A)", "A)"},       {u"(\\)", "(\\)"},
      {u"a\rb", "a\nb"},   {u"\u00F6", "\xF6"},
      {u"\u4E2D", "\x2D"}, {u"\u2829", "\x29"},  // both bytes escaped
      {u"\u5C41", "A"},    {std::u16string(u"\u2900") + u"B", std::string("\0B", 2)},
      {u"", ""},
  };
  for (const Case& c : cases) {
    const std::string written = psdwriter::engine_string(c.units);
    SCOPED_TRACE(written);
    EXPECT_EQ(boost::get<std::string>(value_of(written)), c.expected);
  }
  // The nine bytes are the opening bracket, FE FF, 00 41, 00 5C 29 and the closing bracket.
  // Without the 5C the string would end one byte early.
  EXPECT_EQ(psdwriter::engine_string(u"A)"), std::string("(\xFE\xFF\0A\0\\))", 9));
  // Without a byte-order mark: one byte per character.
  EXPECT_EQ(boost::get<std::string>(value_of("(ab\\)c)")), "ab)c");
  EXPECT_EQ(boost::get<std::string>(value_of("()")), "");
  // Hex strings.
  EXPECT_EQ(boost::get<std::string>(value_of("<FEFF0041 00e9>")), "A\xE9");
  // With an odd number of digits the last one is completed with 0, so 4 becomes 0x40, which is @.
  EXPECT_EQ(boost::get<std::string>(value_of("<414>")), "A@");
  // A single < opens a hex string and a double one a dictionary; both stand in one array here to
  // show that they are told apart.
  const EngineDataDict withHex = parse("<< /A [ <31> << /B 2 >> ] >>");
  const auto& mixed = boost::get<EngineDataArray>(withHex.at("A"));
  ASSERT_EQ(mixed.size(), 2u);
  EXPECT_EQ(boost::get<std::string>(mixed[0]), "1");
  EXPECT_EQ(boost::get<std::int32_t>(boost::get<EngineDataDict>(mixed[1]).at("B")), 2);
}

// Even the longest prefix lacks the last > of the root dictionary, so no cut may return a tree.
TEST(EngineData, TruncationAtEveryOffsetIsReadError) {
  const std::string text = photoshop_text();
  for (std::size_t n = 0; n < text.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(parse(text.substr(0, n)), Psd::ReadError);
  }
}

TEST(EngineData, CorruptedBytesEndInTreeOrReadError) {
  const std::string text = photoshop_text();
  for (std::size_t i = 0; i < text.size(); ++i) {
    // These are mostly the characters that open, close, escape or separate tokens, so one replaced
    // byte can change the structure around it. A tree or a ReadError is accepted; another
    // exception fails the test.
    for (const char b : {'\0', '<', '>', '[', ']', '(', ')', '\\', ' ', '\xFF'}) {
      std::string damaged = text;
      damaged[i] = b;
      try {
        parse(damaged);
      } catch (const Psd::ReadError&) {
      }
    }
  }
}

TEST(EngineData, NestingIsBounded) {
  std::string dicts;
  // With the empty innermost dictionary this makes kMaxEngineDataDepth + 1 of them, the deepest
  // nesting that is accepted. One more around it must fail.
  for (int i = 0; i < Psd::kMaxEngineDataDepth; ++i) dicts += "<< /a ";
  dicts += "<< >>";
  for (int i = 0; i < Psd::kMaxEngineDataDepth; ++i) dicts += " >>";
  EXPECT_NO_THROW(parse(dicts));
  EXPECT_THROW(parse("<< /a " + dicts + " >>"), Psd::ReadError);

  // The character after an opening bracket is dropped, so this run could open at most 50000
  // arrays. The depth limit has to stop it before the stack runs out.
  EXPECT_THROW(parse("<< /a " + std::string(100000, '[') + " >>"), Psd::ReadError);
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "/a << ";
  EXPECT_THROW(parse("<< " + deep), Psd::ReadError);
}

}  // namespace
