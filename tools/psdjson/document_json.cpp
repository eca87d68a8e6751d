#include "tools/psdjson/document_json.h"

#include <QByteArray>

#include <cstdio>
#include <sstream>

#include "platform/cp1252.h"

namespace psdjson {

namespace {

std::string ansi_string(const std::string& ansi) {
  return json_string(platform::from_ansi(QByteArray::fromStdString(ansi)).toUtf8().toStdString());
}

const char* bool_text(bool b) { return b ? "true" : "false"; }

// Writes "[ item, item ]" with one item per line at the given indent.
template <typename Items, typename Write>
void write_list(std::ostringstream& out, const Items& items, const char* indent, Write write) {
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
  out << std::string(std::char_traits<char>::length(indent) - 2, ' ') << "]";
}

std::string argb(std::uint32_t v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "#%08X", v);
  return json_string(buf);
}

void write_style(std::ostringstream& out, const Psd::TextStyle& s) {
  out << "{\"runLength\": " << s.runLength << ", \"justification\": " << s.justification
      << ", \"fontName\": " << json_string(s.fontName) << ", \"fontSize\": " << s.fontSize
      << ", \"fontStyle\": " << s.fontStyle << ", \"fillColor\": " << argb(s.fillColor)
      << ", \"strokeColor\": " << argb(s.strokeColor) << ", \"outlineWidth\": " << s.outlineWidth
      << ", \"autoLeading\": " << bool_text(s.autoLeading) << ", \"leading\": " << s.leading << "}";
}

void write_text(std::ostringstream& out, const Psd::TextInfo& t) {
  out << ", \"text\": {\"text\": " << json_string(t.text) << ", \"transform\": [";
  for (int i = 0; i < 6; ++i) out << (i ? ", " : "") << t.transform[i];
  out << "], \"box\": [" << t.boxLeft << ", " << t.boxTop << ", " << t.boxRight << ", " << t.boxBottom
      << "], \"styles\": [";
  for (std::size_t i = 0; i < t.styles.size(); ++i) {
    out << (i ? ", " : "");
    write_style(out, t.styles[i]);
  }
  out << "]}";
}

void write_layer(std::ostringstream& out, const Psd::Layer& l) {
  out << "{\"name\": " << ansi_string(l.name) << ", \"left\": " << l.left << ", \"top\": " << l.top
      << ", \"width\": " << l.width << ", \"height\": " << l.height
      << ", \"opacity\": " << static_cast<int>(l.opacity) << ", \"clipping\": " << bool_text(l.clipping)
      << ", \"flags\": " << static_cast<int>(l.flags) << ", \"visible\": " << bool_text(l.visible)
      << ", \"groupLevel\": " << l.groupLevel << ", \"blendMode\": " << ansi_string(l.blendKey)
      << ", \"channels\": [";
  for (std::size_t i = 0; i < l.channels.size(); ++i) {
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
  if (l.text) write_text(out, *l.text);
  out << "}";
}

}  // namespace

std::string json_string(const std::string& utf8) {
  std::string out = "\"";
  for (const char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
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
  out.precision(10);
  out << "{\n  \"width\": " << doc.width << ",\n  \"height\": " << doc.height
      << ",\n  \"channels\": " << doc.channelCount << ",\n  \"depth\": " << doc.depth
      << ",\n  \"colorMode\": " << doc.colorMode << ",\n  \"resources\": ";
  write_list(out, doc.resources, "    ", [&](const Psd::ImageResource& r) {
    out << "{\"id\": " << r.id << ", \"size\": " << r.size << "}";
  });
  out << ",\n  \"frames\": ";
  write_list(out, doc.frames, "    ", [&](const Psd::Frame& f) {
    out << "{\"id\": " << f.id << ", \"delayMs\": " << f.delay << "}";
  });
  out << ",\n  \"groups\": ";
  write_list(out, doc.groups, "    ", [&](const Psd::LayerGroup& g) {
    out << "{\"id\": " << g.id << ", \"name\": " << ansi_string(g.name)
        << ", \"opacity\": " << static_cast<int>(g.opacity) << ", \"visible\": " << bool_text(g.visible) << "}";
  });
  out << ",\n  \"layers\": ";
  write_list(out, doc.layers, "    ", [&](const std::unique_ptr<Psd::Layer>& l) { write_layer(out, *l); });
  out << ",\n  \"globalBlocks\": [";
  for (std::size_t i = 0; i < doc.infoBlocks.size(); ++i) {
    out << (i ? ", " : "") << ansi_string(doc.infoBlocks[i].key);
  }
  out << "]\n}\n";
  return out.str();
}

std::string error_json(int code) {
  std::ostringstream out;
  out << "{\"error\": " << code << ", \"message\": " << json_string(Psd::load_result_text(code)) << "}\n";
  return out.str();
}

}  // namespace psdjson
