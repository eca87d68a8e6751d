/*
 * Reads recorded type-layer cases from JSON, rebuilds each as a PSD document with a field token in
 * its text, and finds the lines of ink in a rendered frame. On the writing side, run lengths are
 * expanded to one run index per text unit, the token's place is chosen from those, and the keys of
 * each run are converted through two tables of value kinds. On the measuring side, pixels become
 * connected pieces and pieces become lines, with every threshold relative to an em in pixels such
 * as em_of derives from a case. The functions share no state except the constant key tables.
 */
#include "tests/pictor/text_cases.h"

#include <QChar>
#include <QFile>
#include <QJsonDocument>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "tools/textcheck/text_check.h"

namespace textcases {

namespace {

using psdwriter::EngineMembers;
using psdwriter::EngineValue;

enum class Kind { kInteger, kBoolean, kReal, kColour };

// The kind each key of a style run, style sheet or paragraph run is
// written as (the JSON does not tell 30.0 from 30).
const std::map<std::string, Kind>& style_keys() {
  static const std::map<std::string, Kind> keys = {
      {"Font", Kind::kInteger},          {"FontSize", Kind::kReal},        {"AutoLeading", Kind::kBoolean},
      {"Leading", Kind::kReal},          {"Tracking", Kind::kInteger},     {"AutoKerning", Kind::kBoolean},
      {"Kerning", Kind::kInteger},       {"FontCaps", Kind::kInteger},     {"BaselineShift", Kind::kReal},
      {"FontBaseline", Kind::kInteger},  {"HorizontalScale", Kind::kReal}, {"VerticalScale", Kind::kReal},
      {"FauxBold", Kind::kBoolean},      {"FauxItalic", Kind::kBoolean},   {"Underline", Kind::kBoolean},
      {"Strikethrough", Kind::kBoolean}, {"Ligatures", Kind::kBoolean},    {"FillFlag", Kind::kBoolean},
      {"FillColor", Kind::kColour},      {"StrokeFlag", Kind::kBoolean},   {"StrokeColor", Kind::kColour},
      {"OutlineWidth", Kind::kReal},     {"FillFirst", Kind::kBoolean},
  };
  return keys;
}

// Kept apart from style_keys because AutoLeading occurs in both with different kinds: a real here,
// a boolean there. Merging the tables would write one of them wrongly.
const std::map<std::string, Kind>& paragraph_keys() {
  static const std::map<std::string, Kind> keys = {
      {"Justification", Kind::kInteger}, {"FirstLineIndent", Kind::kReal}, {"StartIndent", Kind::kReal},
      {"EndIndent", Kind::kReal},        {"SpaceBefore", Kind::kReal},     {"SpaceAfter", Kind::kReal},
      {"AutoLeading", Kind::kReal},      {"LeadingType", Kind::kInteger},  {"AutoHyphenate", Kind::kBoolean},
  };
  return keys;
}

EngineValue value_of(const QJsonValue& v, Kind kind) {
  switch (kind) {
    // An integer may be stored plainly or as an object with an "index" member, so both 2 and
    // {"index": 2} give 2.
    case Kind::kInteger: return EngineValue::integer(v.isObject() ? v.toObject()["index"].toInt() : v.toInt());
    case Kind::kBoolean: return EngineValue::boolean(v.toBool());
    case Kind::kReal: return EngineValue::real(v.toDouble());
    case Kind::kColour: {
      // Missing components read as 0, since a constant QJsonArray yields an undefined value beyond
      // its end.
      const QJsonArray values = v.toObject()["values"].toArray();
      return psdwriter::engine_colour(values[0].toDouble(), values[1].toDouble(), values[2].toDouble(),
                                      values[3].toDouble());
    }
  }
  // Each Kind returns inside the switch; this only gives the function a value on the path after
  // it.
  return EngineValue::integer(0);
}

// The keys of `from` that `names` lists (every key of the table when it is
// empty), in the table's kinds.
EngineMembers members(const QJsonObject& from, const QJsonArray& names, const std::map<std::string, Kind>& kinds) {
  EngineMembers out;
  std::vector<std::string> wanted;
  for (const QJsonValue& n : names) wanted.push_back(n.toString().toStdString());
  // Listed names keep their order in the output, while an empty list falls back to the table's
  // alphabetical order.
  if (names.isEmpty()) {
    for (const auto& [key, kind] : kinds) wanted.push_back(key);
  }
  for (const std::string& key : wanted) {
    const auto kind = kinds.find(key);
    // A name without a known kind, or one the JSON object lacks, is left out silently rather than
    // written with a default.
    if (kind == kinds.end() || !from.contains(QString::fromStdString(key))) continue;
    out.push_back({key, value_of(from[QString::fromStdString(key)], kind->second)});
  }
  return out;
}

std::u16string units_of(const QString& s) {
  // The size is passed explicitly, so a zero unit inside the text does not cut it short. The
  // result is a copy and may outlive the QString.
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size()));
}

bool is_break(char16_t c) { return c == u'\r' || c == u'\n'; }

// Run index of each unit of the text, from the runs' lengths.
std::vector<int> run_of_units(const QJsonArray& runs, std::size_t units) {
  // Units past the sum of the lengths keep the last run's index: lengths 2 and 3 over 7 units give
  // 0 0 1 1 1 1 1. With no runs at all, every unit gets -1.
  std::vector<int> out(units, static_cast<int>(runs.size()) - 1);
  std::size_t at = 0;
  for (int r = 0; r < runs.size(); ++r) {
    // The bound on `at` stops runs that claim more units than the text has.
    for (int k = 0; k < runs[r].toObject()["length"].toInt() && at < units; ++k) out[at++] = r;
  }
  return out;
}

// Where three units of one style run may become the token, as text-check
// puts it; -1: nowhere.
int token_place(const std::u16string& text, const std::vector<int>& styleOf, const std::vector<int>& paragraphOf) {
  typeset::StyledText styled;
  styled.text = text;
  // Run indexes serve as the style and paragraph numbers, so two neighbouring runs with equal
  // settings still carry different ones.
  styled.style.assign(styleOf.begin(), styleOf.end());
  styled.paragraph.assign(paragraphOf.begin(), paragraphOf.end());
  return textcheck::token_place(styled);
}

std::vector<double> doubles(const QJsonArray& a) {
  std::vector<double> out;
  for (const QJsonValue& v : a) out.push_back(v.toDouble());
  return out;
}

}  // namespace

QJsonArray load_cases() {
  QFile file(QStringLiteral(KX_TEXT_CASES_JSON));
  // An unopened file gives an empty array, and so does malformed JSON, so a caller that merely
  // loops over the cases would run none of them without an error.
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(file.readAll()).object()["cases"].toArray();
}

Written write_case(const QJsonObject& c, char16_t key) {
  const QJsonObject layer = c["layer"].toObject();
  const QJsonObject canvas = c["canvas"].toObject();
  std::u16string text = units_of(layer["text"].toString());
  const QJsonArray styleRuns = layer["styleRuns"].toArray();
  const QJsonArray paragraphRuns = layer["paragraphRuns"].toArray();
  // Copies of the lengths, because a short text makes the first run longer below; the runs written
  // later must use these and not the JSON's figures.
  std::vector<int> lengths, paragraphLengths;
  for (const QJsonValue& r : styleRuns) lengths.push_back(r.toObject()["length"].toInt());
  for (const QJsonValue& p : paragraphRuns) paragraphLengths.push_back(p.toObject()["length"].toInt());

  Written out;
  const std::u16string token = {u'{', key, u'}'};
  const int at = token_place(text, run_of_units(styleRuns, text.size()), run_of_units(paragraphRuns, text.size()));
  if (at >= 0) {
    // The value has to be taken before the replacement, which overwrites these units. With key k,
    // "Hello" and place 1 give the value "ell" and the text "H{k}o"; three units replace three, so
    // the run lengths stay valid.
    out.value = QString::fromUtf16(text.data() + at, 3);
    text.replace(static_cast<std::size_t>(at), 3, token);
  } else {
    // a text of one or two characters becomes the token as a whole: its
    // runs grow by what it adds
    out.value = QString::fromUtf16(text.data(), static_cast<int>(text.size()));
    // For the text "A" this is 2, and a first run of length 1 becomes 3, the length of the token.
    const int grow = 3 - static_cast<int>(text.size());
    text = token;
    if (!lengths.empty()) lengths.front() += grow;
    if (!paragraphLengths.empty()) paragraphLengths.front() += grow;
  }

  psdwriter::TypeLayer type;
  type.text = text;
  type.fonts.clear();
  for (const QJsonValue& f : layer["fontSet"].toArray()) type.fonts.push_back(units_of(f.toString()));
  const QJsonObject t = layer["transform"].toObject();
  // Order matters: the last two entries are the translation, which the helpers in text_fixture.h
  // set as transform[4] and transform[5].
  const double transform[6] = {t["xx"].toDouble(), t["xy"].toDouble(), t["yx"].toDouble(),
                               t["yy"].toDouble(), t["tx"].toDouble(), t["ty"].toDouble()};
  std::copy(transform, transform + 6, type.transform);
  // Only paragraph text gets a box; for other kinds the member stays as constructed.
  if (layer["kind"].toString() == "paragraph") type.box = doubles(layer["BoxBounds"].toArray());
  type.antiAlias = layer["antiAlias"].toObject()["AntA"].toString().toStdString();
  // A new TypeLayer already holds a run, which would otherwise precede those of the case and put
  // runs and runLengths out of step.
  type.runs.clear();
  for (const QJsonValue& r : styleRuns) {
    const QJsonObject run = r.toObject();
    type.runs.push_back(psdwriter::style_run_of(members(run, run["keysWritten"].toArray(), style_keys())));
  }
  type.runLengths.assign(lengths.begin(), lengths.end());
  // the files' justification 1 of t26-t39 disagrees with their pixels,
  // which are left-aligned (see the cases' notes)
  const bool leftAfterAll = !c["notes"].toArray().isEmpty() && c["notes"].toArray()[0].toString().contains(
                                                                   "To reproduce these pixels, write Justification 0");
  for (int i = 0; i < paragraphRuns.size(); ++i) {
    const QJsonObject p = paragraphRuns[i].toObject();
    psdwriter::ParagraphRun run;
    run.length = paragraphLengths[static_cast<std::size_t>(i)];
    run.properties = members(p, p["keysWritten"].toArray(), paragraph_keys());
    if (leftAfterAll) {
      // Only an existing Justification entry is changed; a run whose written keys omit it does not
      // gain one.
      for (auto& [name, value] : run.properties) {
        if (name == "Justification") value = EngineValue::integer(0);
      }
    }
    run.defaultStyleSheet = p.contains("DefaultStyleSheet") ? p["DefaultStyleSheet"].toInt() : 0;
    type.paragraphs.push_back(run);
  }
  // The empty name list selects every style key that the sheet contains.
  type.normalStyleSheet = members(layer["normalStyleSheet"].toObject(), {}, style_keys());

  out.doc.width = static_cast<std::uint32_t>(canvas["width"].toInt());
  out.doc.height = static_cast<std::uint32_t>(canvas["height"].toInt());
  const QJsonArray rect = layer["storedPixelRect"].toArray();
  const int left = rect[0].toInt(), top = rect[1].toInt();
  // The rectangle holds left, top, right, bottom, so 10, 20, 110, 50 gives 100 by 30. An empty one
  // is raised to a single pixel.
  const int w = std::max(1, rect[2].toInt() - left), h = std::max(1, rect[3].toInt() - top);
  psdwriter::Layer pixels = psdwriter::solid_layer("text", left, top, w, h, 0, 0, 255);
  pixels.blocks.push_back(psdwriter::type_layer_block(type));
  // The layer is copied into the document here, so its type block must be attached before.
  out.doc.layers = {pixels};
  return out;
}

double em_of(const QJsonObject& c) {
  const QJsonObject layer = c["layer"].toObject();
  double size = 0;
  for (const QJsonValue& r : layer["styleRuns"].toArray()) size = std::max(size, r.toObject()["FontSize"].toDouble());
  // Sizes 12 and 30 with a yy of 0.5 give 15. The absolute value keeps the em positive for a layer
  // flipped vertically.
  return size * std::fabs(layer["transform"].toObject()["yy"].toDouble());
}

std::vector<std::u16string> drawn_lines(const QJsonObject& c) {
  const QJsonObject layer = c["layer"].toObject();
  const std::u16string text = units_of(layer["text"].toString());
  const QJsonArray runs = layer["styleRuns"].toArray();
  const std::vector<int> styleOf = run_of_units(runs, text.size());
  // Starts with one open line so that back() is valid before the first break.
  std::vector<std::u16string> lines(1);
  for (std::size_t i = 0; i < text.size(); ++i) {
    char16_t ch = text[i];
    // Unit 0x0003 ends a line just as a carriage return or line feed does. Breaks in a row leave
    // empty lines, which the filter below drops.
    if (is_break(ch) || ch == 0x0003) {
      lines.emplace_back();
      continue;
    }
    // Any caps setting other than 0 gives full capitals, unit by unit.
    if (runs[styleOf[i]].toObject()["FontCaps"].toInt() != 0) ch = QChar::toUpper(ch);
    lines.back().push_back(ch);
  }
  std::vector<std::u16string> out;
  for (const std::u16string& l : lines) {
    // Only the plain space counts as blank, and kept lines retain their spaces: "Ab", "", "cd "
    // and "  " leave "Ab" and "cd ".
    if (std::any_of(l.begin(), l.end(), [](char16_t ch) { return ch != u' '; })) out.push_back(l);
  }
  return out;
}

namespace {

struct Piece {
  InkBox box;
  double centre() const { return (box.top + box.bottom) / 2.0; }
  // No 1 is added, as the bottom of an InkBox is already one past the last row.
  int height() const { return box.bottom - box.top; }
};

// The 8-connected pieces of ink.
std::vector<Piece> pieces_of(const std::vector<char>& ink, int w, int h) {
  // Holds the index of each pixel's piece, -1 while unvisited. Pixels are labelled when pushed,
  // not when popped, so none enters the stack twice.
  std::vector<int> label(ink.size(), -1);
  std::vector<Piece> out;
  std::vector<int> stack;
  for (int start = 0; start < w * h; ++start) {
    if (!ink[static_cast<std::size_t>(start)] || label[static_cast<std::size_t>(start)] >= 0) continue;
    Piece p;
    // An inside-out box, so that the first pixel sets all four sides.
    p.box = {w, h, -1, -1};
    label[static_cast<std::size_t>(start)] = static_cast<int>(out.size());
    stack.push_back(start);
    while (!stack.empty()) {
      const int i = stack.back();
      stack.pop_back();
      const int x = i % w, y = i / w;
      p.box.left = std::min(p.box.left, x);
      p.box.top = std::min(p.box.top, y);
      p.box.right = std::max(p.box.right, x + 1);
      p.box.bottom = std::max(p.box.bottom, y + 1);
      for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
          const int nx = x + dx, ny = y + dy;
          // Must come before the index is computed: a column of -1 would otherwise land on the
          // last pixel of the row above.
          if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
          const auto n = static_cast<std::size_t>(ny * w + nx);
          if (!ink[n] || label[n] >= 0) continue;
          label[n] = static_cast<int>(out.size());
          stack.push_back(static_cast<int>(n));
        }
      }
    }
    out.push_back(p);
  }
  return out;
}

InkBox joined(const InkBox& a, const InkBox& b) {
  // A default box sits at the origin and would drag the union to 0, 0. Only `a` is checked, so `b`
  // must hold ink, as it does in every call here.
  if (a.empty()) return b;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

}  // namespace

Measured measure(const QImage& frame, double em) {
  const QImage img = frame.convertToFormat(QImage::Format_ARGB32);
  const int w = img.width(), h = img.height();
  std::vector<char> ink(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  Measured m;
  for (int y = 0; y < h; ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(img.constScanLine(y));
    for (int x = 0; x < w; ++x) {
      if (qAlpha(row[x]) < 128) continue;
      ink[static_cast<std::size_t>(y * w + x)] = 1;
      m.ink = joined(m.ink, {x, y, x + 1, y + 1});
    }
  }
  std::vector<Piece> pieces = pieces_of(ink, w, h);
  std::vector<Piece> big, small;
  // Tall pieces define the lines; dots, accents and punctuation wait until all lines are known, so
  // that they cannot open one between two rows of text.
  for (const Piece& p : pieces) (p.height() >= 0.3 * em ? big : small).push_back(p);
  std::sort(big.begin(), big.end(), [](const Piece& a, const Piece& b) { return a.centre() < b.centre(); });
  std::vector<double> lastCentre;
  for (const Piece& p : big) {
    // The comparison is with the previous piece, not the line's first one. With an em of 20,
    // centres 10, 18 and 32 make two lines: 18 is 8 below 10 and joins, 32 is 14 below 18 and
    // exceeds the limit of 10.
    if (m.lines.empty() || p.centre() - lastCentre.back() > 0.5 * em) {
      m.lines.push_back(p.box);
      lastCentre.push_back(p.centre());
    } else {
      m.lines.back() = joined(m.lines.back(), p.box);
      lastCentre.back() = p.centre();
    }
  }
  for (const Piece& p : small) {
    // Reached only when no piece was tall enough: the first small piece opens a line and the
    // others join it.
    if (m.lines.empty()) {
      m.lines.push_back(p.box);
      continue;
    }
    std::size_t best = 0;
    double distance = 1e300;
    for (std::size_t i = 0; i < m.lines.size(); ++i) {
      const double c = p.centre();
      // Vertical distance from the piece's centre to the line's box, 0 inside it. For a line from
      // 10 to 30, a centre of 6 is 4 away and one of 33 is 3 away. On a tie the upper entry in the
      // list wins.
      const double d = c < m.lines[i].top ? m.lines[i].top - c : c > m.lines[i].bottom ? c - m.lines[i].bottom : 0;
      if (d < distance) distance = d, best = i;
    }
    m.lines[best] = joined(m.lines[best], p.box);
  }
  return m;
}

}  // namespace textcases
