/*
 * Prints a loaded PSD document as JSON and supplies the string escaping this needs. document_json
 * opens one string stream and passes it down through write_list, write_layer, write_text and the
 * style writers, which append to it in document order, so number formatting set on the stream
 * holds for all of them. Texts taken from the document end up in json_string, which keeps the
 * output valid UTF-8; layer names, group names and block keys are first decoded by ansi_string.
 * Commas and brackets are written by hand, so each writer has to leave the stream where its caller
 * expects it.
 */
#include "tools/psdjson/document_json.h"

#include <QByteArray>

#include <cstdio>
#include <sstream>

#include "platform/cp1252.h"

namespace psdjson {

namespace {

// Decodes to Unicode before escaping. Given the raw bytes, json_string would take a name that
// happens to hold 0xC3 0xA9 for UTF-8 and show one character instead of two.
std::string ansi_string(const std::string& ansi) {
  return json_string(platform::from_ansi(QByteArray::fromStdString(ansi)).toUtf8().toStdString());
}

const char* bool_text(bool b) { return b ? "true" : "false"; }

// Writes "[ item, item ]" with one item per line at the given indent.
template <typename Items, typename Write>
void write_list(std::ostringstream& out, const Items& items, const char* indent, Write write) {
  // Without this an empty list would be spread over two lines.
  if (items.empty()) {
    out << "[]";
    return;
  }
  out << "[\n";
  for (std::size_t i = 0; i < items.size(); ++i) {
    out << indent;
    write(items[i]);
    out << (i + 1 < items.size() ? ",\n" : "\n");
  }
  // Puts the closing bracket two columns left of the items: an indent of four spaces gives two.
  // The indent must have at least two characters, as the unsigned subtraction would wrap around.
  out << std::string(std::char_traits<char>::length(indent) - 2, ' ') << "]";
}

// JSON has no hexadecimal numbers, so a colour is written as a string, padded to eight digits:
// 0xFF becomes "#000000FF". The buffer needs ten bytes, the terminating NUL included.
std::string argb(std::uint32_t v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "#%08X", v);
  return json_string(buf);
}

// Writes one complete object without a line break, so the caller can separate runs with commas.
// The font name goes straight to json_string and not through ansi_string, which leaves it to the
// byte-by-byte fallback there if it is not UTF-8.
void write_style(std::ostringstream& out, const Psd::TextStyle& s) {
  out << "{\"runLength\": " << s.runLength << ", \"justification\": " << s.justification
      << ", \"fontName\": " << json_string(s.fontName) << ", \"fontSize\": " << s.fontSize
      << ", \"fontStyle\": " << s.fontStyle << ", \"fillColor\": " << argb(s.fillColor)
      << ", \"strokeColor\": " << argb(s.strokeColor) << ", \"outlineWidth\": " << s.outlineWidth
      << ", \"autoLeading\": " << bool_text(s.autoLeading) << ", \"leading\": " << s.leading
      << ", \"tracking\": " << s.tracking << ", \"autoKerning\": " << bool_text(s.autoKerning)
      << ", \"kerning\": " << s.kerning << ", \"fontCaps\": " << s.fontCaps << ", \"fontBaseline\": " << s.fontBaseline
      << ", \"baselineShift\": " << s.baselineShift << ", \"horizontalScale\": " << s.horizontalScale
      << ", \"verticalScale\": " << s.verticalScale << ", \"fauxBold\": " << bool_text(s.fauxBold)
      << ", \"fauxItalic\": " << bool_text(s.fauxItalic) << ", \"underline\": " << bool_text(s.underlined)
      << ", \"strikethrough\": " << bool_text(s.strikethrough) << ", \"ligatures\": " << bool_text(s.ligatures)
      << ", \"fillFlag\": " << bool_text(s.fillFlag) << ", \"strokeFlag\": " << bool_text(s.strokeFlag)
      << ", \"fillFirst\": " << bool_text(s.fillFirst) << "}";
}

// Here autoLeading is printed as a number, while the member of the same name in write_style is a
// true or false.
void write_paragraph(std::ostringstream& out, const Psd::ParagraphStyle& p) {
  out << "{\"runLength\": " << p.runLength << ", \"justification\": " << p.justification
      << ", \"firstLineIndent\": " << p.firstLineIndent << ", \"startIndent\": " << p.startIndent
      << ", \"endIndent\": " << p.endIndent << ", \"spaceBefore\": " << p.spaceBefore
      << ", \"spaceAfter\": " << p.spaceAfter << ", \"autoLeading\": " << p.autoLeading
      << ", \"leadingType\": " << p.leadingType << ", \"autoHyphenate\": " << bool_text(p.autoHyphenate)
      << ", \"hyphenatedWordSize\": " << p.hyphenatedWordSize << ", \"preHyphen\": " << p.preHyphen
      << ", \"postHyphen\": " << p.postHyphen << "}";
}

// kSmooth leaves the switch for the return at the end, which also answers for a value outside the
// enumeration. With no default label, a compiler can warn when a new enumerator is not handled.
const char* anti_alias_text(Psd::AntiAlias a) {
  switch (a) {
    case Psd::AntiAlias::kNone: return "none";
    case Psd::AntiAlias::kSharp: return "sharp";
    case Psd::AntiAlias::kCrisp: return "crisp";
    case Psd::AntiAlias::kStrong: return "strong";
    case Psd::AntiAlias::kSmooth: break;
  }
  return "smooth";
}

// Begins with a comma because it continues the layer object that write_layer has open; it must run
// after at least one member has been written and before the closing brace. Its last two braces
// close "shares" and "text", not the layer.
void write_text(std::ostringstream& out, const Psd::TextInfo& t) {
  out << ", \"text\": {\"text\": " << json_string(t.text) << ", \"transform\": [";
  for (int i = 0; i < 6; ++i) out << (i ? ", " : "") << t.transform[i];
  out << "], \"box\": [" << t.boxLeft << ", " << t.boxTop << ", " << t.boxRight << ", " << t.boxBottom
      << "], \"antiAlias\": " << json_string(anti_alias_text(t.antiAlias)) << ", \"styles\": [";
  for (std::size_t i = 0; i < t.styles.size(); ++i) {
    out << (i ? ", " : "");
    write_style(out, t.styles[i]);
  }
  out << "], \"paragraphs\": [";
  for (std::size_t i = 0; i < t.paragraphs.size(); ++i) {
    out << (i ? ", " : "");
    write_paragraph(out, t.paragraphs[i]);
  }
  const Psd::TextMetricsShares& m = t.shares;
  out << "], \"shares\": {\"smallCapSize\": " << m.smallCapSize << ", \"superscriptSize\": " << m.superscriptSize
      << ", \"superscriptPosition\": " << m.superscriptPosition << ", \"subscriptSize\": " << m.subscriptSize
      << ", \"subscriptPosition\": " << m.subscriptPosition << "}}";
}

// The casts to int make the stream print opacity and flags as numbers even if the fields are
// character-sized, which it would otherwise print as characters.
void write_layer(std::ostringstream& out, const Psd::Layer& l) {
  out << "{\"name\": " << ansi_string(l.name) << ", \"left\": " << l.left << ", \"top\": " << l.top
      << ", \"width\": " << l.width << ", \"height\": " << l.height << ", \"opacity\": " << static_cast<int>(l.opacity)
      << ", \"clipping\": " << bool_text(l.clipping) << ", \"flags\": " << static_cast<int>(l.flags)
      << ", \"visible\": " << bool_text(l.visible) << ", \"groupLevel\": " << l.groupLevel
      << ", \"blendMode\": " << ansi_string(l.blendKey) << ", \"channels\": [";
  for (std::size_t i = 0; i < l.channels.size(); ++i) {
    // A layer with no document has no depth to compute the decoded size from, so the size stored
    // in the channel is printed instead.
    const Psd::Channel& c = l.channels[i];
    // the size it decodes to, decoded or not
    const std::int64_t size = l.document ? l.decoded_size(c, l.document->depth) : c.size;
    out << (i ? ", " : "") << "{\"id\": " << c.id << ", \"length\": " << c.length << ", \"size\": " << size << "}";
  }
  out << "], \"blocks\": [";
  for (std::size_t i = 0; i < l.infoBlocks.size(); ++i) {
    out << (i ? ", " : "") << ansi_string(l.infoBlocks[i].key);
  }
  out << "], \"frameStates\": [";
  for (std::size_t i = 0; i < l.frameStates.size(); ++i) {
    const Psd::LayerFrameState& f = l.frameStates[i];
    out << (i ? ", " : "") << "{\"frameId\": " << f.frameId << ", \"x\": " << f.x << ", \"y\": " << f.y
        << ", \"opacity\": " << static_cast<int>(f.opacity) << ", \"visible\": " << bool_text(f.visible) << "}";
  }
  out << "]";
  // A layer without text has no "text" member at all, rather than a null one.
  if (l.text) write_text(out, *l.text);
  out << "}";
}

// The length of the well-formed UTF-8 sequence at `at`, 0 when there is
// none (a stray or missing continuation byte, an overlong form, a
// surrogate, a character beyond U+10FFFF).
std::size_t utf8_sequence(const std::string& s, std::size_t at) {
  // Plain char may be signed, and 0xC3 would then be negative and miss the ranges below.
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char b = byte(at);
  std::size_t length = 0;
  std::uint32_t cp = 0;
  // 0xC0 and 0xC1 could only begin overlong forms, and bytes from 0xF5 up would lead beyond
  // U+10FFFF, so neither is accepted as a first byte. ASCII also ends in the 0 branch; valid_utf8
  // steps over it before calling.
  if (b >= 0xC2 && b <= 0xDF)
    length = 2, cp = b & 0x1Fu;
  else if (b >= 0xE0 && b <= 0xEF)
    length = 3, cp = b & 0x0Fu;
  else if (b >= 0xF0 && b <= 0xF4)
    length = 4, cp = b & 0x07u;
  else
    return 0;
  // Must come before the loop, which would otherwise read past the end of a text cut off inside a
  // character.
  if (at + length > s.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    cp = cp << 6 | (byte(at + i) & 0x3Fu);
  }
  // Indexed by sequence length, the smallest character that needs that many bytes. E0 80 AF
  // decodes to 0x2F, which is below 0x800, and is refused as overlong.
  const std::uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < least[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return length;
}

bool valid_utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t n = utf8_sequence(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace

std::string json_string(const std::string& text) {
  // a text that is no UTF-8 as a whole is taken byte by byte
  const bool utf8 = valid_utf8(text);
  std::string out = "\"";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Writes the byte's value as a two-byte character: 0xE9 becomes C3 A9. A single bad byte puts
    // the whole text on this path, so well-formed sequences elsewhere in it are split into bytes
    // as well.
    if (c >= 0x80 && !utf8) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string document_json(const Psd::Document& doc) {
  std::ostringstream out;
  // The default of six significant digits would print 1234.5678 as 1234.57. Set before the first
  // number, as all the writers share this stream.
  out.precision(10);
  out << "{\n  \"width\": " << doc.width << ",\n  \"height\": " << doc.height
      << ",\n  \"channels\": " << doc.channelCount << ",\n  \"depth\": " << doc.depth
      << ",\n  \"colorMode\": " << doc.colorMode << ",\n  \"resources\": ";
  write_list(out, doc.resources, "    ",
             [&](const Psd::ImageResource& r) { out << "{\"id\": " << r.id << ", \"size\": " << r.size << "}"; });
  out << ",\n  \"frames\": ";
  write_list(out, doc.frames, "    ",
             [&](const Psd::Frame& f) { out << "{\"id\": " << f.id << ", \"delayMs\": " << f.delay << "}"; });
  out << ",\n  \"groups\": ";
  write_list(out, doc.groups, "    ", [&](const Psd::LayerGroup& g) {
    out << "{\"id\": " << g.id << ", \"name\": " << ansi_string(g.name)
        << ", \"opacity\": " << static_cast<int>(g.opacity) << ", \"visible\": " << bool_text(g.visible) << "}";
  });
  out << ",\n  \"layers\": ";
  // Each pointer is dereferenced unchecked, so the layer list must hold no null entry.
  write_list(out, doc.layers, "    ", [&](const std::unique_ptr<Psd::Layer>& l) { write_layer(out, *l); });
  out << ",\n  \"globalBlocks\": [";
  for (std::size_t i = 0; i < doc.infoBlocks.size(); ++i) {
    out << (i ? ", " : "") << ansi_string(doc.infoBlocks[i].key);
  }
  out << "]\n}\n";
  return out.str();
}

// Uses the same "error" and "message" members that psd-inspect prints for an exception, so one
// parser can read both.
std::string error_json(int code) {
  std::ostringstream out;
  out << "{\"error\": " << code << ", \"message\": " << json_string(Psd::load_result_text(code)) << "}\n";
  return out.str();
}

}  // namespace psdjson
