// How type layers' text is broken into lines and placed on them: blanks
// hanging at the end of a line, breaks after hyphens, hyphenation inside
// words, words too wide for any line, alignment, full justification,
// leading, paragraph spacing and line breaks. Set in a monospaced face
// whose every character, blank and hyphen advances 10 px.

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pictor/typeset/layout.h"
#include "pictor/typeset/line_breaking.h"

namespace {

using typeset::Layout;
using typeset::RunStyle;
using typeset::StyledText;
using typeset::TextFrame;

std::string mono_file() {
  QProcess p;
  p.start("fc-match", {"-f", "%{file}", "DejaVu Sans Mono"});
  p.waitForFinished();
  return QString::fromUtf8(p.readAllStandardOutput()).toStdString();
}

class TypesetLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string path = mono_file();
    ASSERT_NE(path.find("DejaVuSansMono"), std::string::npos) << path;
    face = &typeset::FaceCache::of_this_thread().face(path);
    FT_Load_Glyph(face->face(), face->glyph_of(U'a'), FT_LOAD_NO_SCALE);
    // the size at which one advance is 10 px
    size = 10.0 * face->metrics().unitsPerEm / static_cast<double>(face->face()->glyph->advance.x);
  }

  RunStyle style(double scale = 1) const {
    Psd::TextStyle s;
    s.fontSize = size * scale;
    return typeset::run_style(s, *face, {});
  }

  static StyledText text_of(const std::u16string& text, std::uint32_t style = 0) {
    StyledText t;
    t.text = text;
    t.style.assign(text.size(), style);
    t.paragraph.assign(text.size(), 0);
    return t;
  }

  // Sets the text in a box `width` wide (paragraph text) in one style.
  Layout set_in_box(const std::u16string& text, double width, const Psd::ParagraphStyle& paragraph = {}) const {
    TextFrame frame;
    frame.paragraph = true;
    frame.right = width;
    frame.bottom = 10000;
    return typeset::set_text(text_of(text), {style()}, {paragraph}, frame, {});
  }

  // Each line's drawn text, with the hyphen it ends in.
  static std::vector<std::u16string> lines_of(const Layout& layout, const std::u16string& text) {
    std::vector<std::u16string> out;
    for (const auto& line : layout.lines) {
      out.push_back(text.substr(line.begin, line.end - line.begin) + (line.hyphen ? u"-" : u""));
    }
    return out;
  }

  const typeset::FontFace* face = nullptr;
  double size = 0;
};

}  // namespace

TEST_F(TypesetLayout, LinesBreakAtBlanksAfterHyphensAndInsideLongWordsWhenTheParagraphHyphenates) {
  struct Case {
    const char* what;
    std::u16string text;
    double width;
    bool hyphenate;
    std::vector<std::u16string> lines;
  } cases[] = {
      {"a line's blanks hang past its room", u"aaaa bbbb   cccc", 95, false, {u"aaaa bbbb", u"cccc"}},
      {"a word that does not fit starts the next line", u"aaaa bbbb cccc", 85, false, {u"aaaa", u"bbbb", u"cccc"}},
      {"after a hyphen between letters", u"aaaa-bbbb", 65, false, {u"aaaa-", u"bbbb"}},
      {"not after a hyphen that begins a word", u"aa -bbbb", 65, false, {u"aa", u"-bbbb"}},
      {"a word too wide for any line stands alone, uncut",
       u"aa bbbbbbbbbbbb cc",
       55,
       false,
       {u"aa", u"bbbbbbbbbbbb", u"cc"}},
      {"blanks at the start of a line are kept", u"  aa", 95, false, {u"  aa"}},
      {"hyphenated as late as the hyphen fits", u"aa bbbbbbbb", 85, true, {u"aa bbbb-", u"bbbb"}},
      {"two letters kept after the hyphen", u"bbbbbbb", 65, true, {u"bbbbb-", u"bb"}},
      {"a word shorter than six letters is not hyphenated", u"aa bbbbb", 55, true, {u"aa", u"bbbbb"}},
      {"a long word hyphenated again on each line", u"bbbbbbbbbbbb", 55, true, {u"bbbb-", u"bbbb-", u"bbbb"}},
      {"line breaks and paragraph ends always break", u"aa\nbb\u0003cc", 1000, false, {u"aa", u"bb", u"cc"}},
  };
  for (const Case& c : cases) {
    Psd::ParagraphStyle p;
    p.autoHyphenate = c.hyphenate;
    EXPECT_EQ(lines_of(set_in_box(c.text, c.width, p), c.text), c.lines) << c.what;
  }
}

TEST_F(TypesetLayout, LinesAlignWithoutTheirHangingBlanksAndFullJustificationSpreadsTheBlanks) {
  // "aa bb " / "cc dd" in a box 70 px wide: the first line is 50 px drawn
  struct Case {
    std::int32_t justification;
    double firstLeft, firstRight, lastLeft;
  } cases[] = {
      {Psd::kJustifyLeft, 0, 50, 0},           {Psd::kJustifyRight, 20, 70, 20},
      {Psd::kJustifyCentre, 10, 60, 10},       {Psd::kJustifyFullLastLeft, 0, 70, 0},
      {Psd::kJustifyFullLastRight, 0, 70, 20}, {Psd::kJustifyFullLastCentre, 0, 70, 10},
      {Psd::kJustifyFullAll, 0, 70, 0},
  };
  for (const Case& c : cases) {
    Psd::ParagraphStyle p;
    p.justification = c.justification;
    const Layout layout = set_in_box(u"aa bb  cc dd", 70, p);
    ASSERT_EQ(layout.lines.size(), 2u);
    EXPECT_NEAR(layout.lines[0].left, c.firstLeft, 0.01) << c.justification;
    EXPECT_NEAR(layout.lines[0].right, c.firstRight, 0.01) << c.justification;
    EXPECT_NEAR(layout.lines[1].left, c.lastLeft, 0.01) << c.justification;
  }
}

TEST_F(TypesetLayout, BaselinesStepByTheLeadingOfTheLinesLargestSizeAndTheParagraphsSpacing) {
  // three paragraphs, the second holding a line break and a run twice as
  // large on its second line; then a run of fixed leading
  const std::u16string text = u"aa\nbb\u0003cCc\ndd";
  StyledText styled = text_of(text);
  styled.style[7] = 1;   // the capital C
  styled.style[10] = 2;  // the first d
  std::vector<RunStyle> styles = {style(), style(2), style()};
  styles[2].autoLeading = false;
  styles[2].leading = 33;
  Psd::ParagraphStyle p;
  p.autoLeading = 1.25;
  p.spaceBefore = 7;
  p.spaceAfter = 5;
  TextFrame frame;
  frame.paragraph = true;
  frame.top = 100;
  frame.right = 1000;
  frame.bottom = 10000;
  const Layout layout = typeset::set_text(styled, styles, {p}, frame, {});
  ASSERT_EQ(layout.lines.size(), 4u);
  const double first = 100 + 0.72 * size;
  EXPECT_NEAR(layout.lines[0].baseline, first, 1e-9);
  EXPECT_NEAR(layout.lines[1].baseline, first + 1.25 * size + 5 + 7, 1e-9);
  EXPECT_NEAR(layout.lines[2].baseline, first + 1.25 * size + 12 + 1.25 * 2 * size, 1e-9);
  EXPECT_NEAR(layout.lines[3].baseline, first + 1.25 * size + 12 + 2.5 * size + 12 + 33, 1e-9);

  // lines whose baseline falls below the box are not set
  frame.bottom = first + 1.25 * size + 12 + 2.5 * size + 1;
  EXPECT_EQ(typeset::set_text(styled, styles, {p}, frame, {}).lines.size(), 3u);
}

TEST_F(TypesetLayout, PointTextSetsItsFirstBaselineAtItsOriginAndCentresWithHalfATrackingStep) {
  std::vector<RunStyle> styles = {style()};
  styles[0].tracking = 4;  // every character 14 px on
  struct Case {
    std::int32_t justification;
    double left;
  } cases[] = {{Psd::kJustifyLeft, 0},
               {Psd::kJustifyRight, -(3 * 14 - 4)},
               {Psd::kJustifyCentre, -(3 * 14 - 4 - 4) / 2.0}};
  for (const Case& c : cases) {
    Psd::ParagraphStyle p;
    p.justification = c.justification;
    const Layout layout = typeset::set_text(text_of(u"abc"), styles, {p}, TextFrame{}, {});
    ASSERT_EQ(layout.lines.size(), 1u);
    EXPECT_EQ(layout.lines[0].baseline, 0);
    EXPECT_NEAR(layout.lines[0].left, c.left, 1e-9) << c.justification;
    ASSERT_EQ(layout.glyphs.size(), 3u);
    EXPECT_NEAR(layout.glyphs[2].x - layout.glyphs[1].x, 14, 1e-9);
  }
}

TEST(TypesetStyledText, AValueTakesTheRunsOfTheUnitsItReplaces) {
  StyledText t;
  t.text = u"ab{X}c";
  t.style = {0, 0, 1, 1, 1, 2};
  t.paragraph = {0, 0, 0, 0, 0, 1};
  t.replace(2, 3, u"value");
  EXPECT_EQ(t.text, u"abvaluec");
  EXPECT_EQ(t.style, (std::vector<std::uint32_t>{0, 0, 1, 1, 1, 1, 1, 2}));
  EXPECT_EQ(t.paragraph, (std::vector<std::uint32_t>{0, 0, 0, 0, 0, 0, 0, 1}));
  // at the end, the runs of the unit before; an empty value leaves none
  t.replace(8, 0, u"!");
  EXPECT_EQ(t.style.back(), 2u);
  t.replace(2, 5, u"");
  EXPECT_EQ(t.text, u"abc!");
  EXPECT_EQ(t.style, (std::vector<std::uint32_t>{0, 0, 2, 2}));
}
