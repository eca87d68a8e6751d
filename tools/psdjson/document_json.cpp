#include "tools/psdjson/document_json.h"

#include <QByteArray>

#include <cstdio>
#include <sstream>

#include "platform/cp1252.h"

namespace psdjson {

namespace {

std::string ansiString(const std::string& ansi) {
  return jsonString(platform::fromAnsi(QByteArray::fromStdString(ansi)).toUtf8().toStdString());
}

const char* boolText(bool b) { return b ? "true" : "false"; }

// Writes "[ item, item ]" with one item per line at the given indent.
template <typename Items, typename Write>
void writeList(std::ostringstream& out, const Items& items, const char* indent, Write write) {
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
  return jsonString(buf);
}

void writeStyle(std::ostringstream& out, const Psd::TextStyle& s) {
  out << "{\"runLength\": " << s.runLength << ", \"justification\": " << s.justification
      << ", \"fontName\": " << jsonString(s.fontName) << ", \"fontSize\": " << s.fontSize
      << ", \"fontStyle\": " << s.fontStyle << ", \"fillColor\": " << argb(s.fillColor)
      << ", \"strokeColor\": " << argb(s.strokeColor) << ", \"outlineWidth\": " << s.outlineWidth
      << ", \"autoLeading\": " << boolText(s.autoLeading) << ", \"leading\": " << s.leading << "}";
}

void writeText(std::ostringstream& out, const Psd::TextInfo& t) {
  out << ", \"text\": {\"text\": " << jsonString(t.text) << ", \"transform\": [";
  for (int i = 0; i < 6; ++i) out << (i ? ", " : "") << t.transform[i];
  out << "], \"box\": [" << t.boxLeft << ", " << t.boxTop << ", " << t.boxRight << ", " << t.boxBottom
      << "], \"styles\": [";
  for (std::size_t i = 0; i < t.styles.size(); ++i) {
    out << (i ? ", " : "");
    writeStyle(out, t.styles[i]);
  }
  out << "]}";
}

void writeLayer(std::ostringstream& out, const Psd::Layer& l) {
  out << "{\"name\": " << ansiString(l.name) << ", \"left\": " << l.left << ", \"top\": " << l.top
      << ", \"width\": " << l.width << ", \"height\": " << l.height
      << ", \"opacity\": " << static_cast<int>(l.opacity) << ", \"clipping\": " << boolText(l.clipping)
      << ", \"flags\": " << static_cast<int>(l.flags) << ", \"visible\": " << boolText(l.visible)
      << ", \"groupLevel\": " << l.groupLevel << ", \"blendMode\": " << ansiString(l.blendKey)
      << ", \"channels\": [";
  for (std::size_t i = 0; i < l.channels.size(); ++i) {
    const Psd::Channel& c = l.channels[i];
    out << (i ? ", " : "") << "{\"id\": " << c.id << ", \"length\": " << c.length << ", \"size\": " << c.size << "}";
  }
  out << "], \"blocks\": [";
  for (std::size_t i = 0; i < l.infoBlocks.size(); ++i) {
    out << (i ? ", " : "") << ansiString(l.infoBlocks[i].key);
  }
  out << "], \"frameStates\": [";
  for (std::size_t i = 0; i < l.frameStates.size(); ++i) {
    const Psd::LayerFrameState& f = l.frameStates[i];
    out << (i ? ", " : "") << "{\"frameId\": " << f.frameId << ", \"x\": " << f.x << ", \"y\": " << f.y
        << ", \"opacity\": " << static_cast<int>(f.opacity) << ", \"visible\": " << boolText(f.visible) << "}";
  }
  out << "]";
  if (l.text) writeText(out, *l.text);
  out << "}";
}

}  // namespace

std::string jsonString(const std::string& utf8) {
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

std::string documentJson(const Psd::Document& doc) {
  std::ostringstream out;
  out.precision(10);
  out << "{\n  \"width\": " << doc.width << ",\n  \"height\": " << doc.height
      << ",\n  \"channels\": " << doc.channelCount << ",\n  \"depth\": " << doc.depth
      << ",\n  \"colorMode\": " << doc.colorMode << ",\n  \"resources\": ";
  writeList(out, doc.resources, "    ", [&](const Psd::ImageResource& r) {
    out << "{\"id\": " << r.id << ", \"size\": " << r.size << "}";
  });
  out << ",\n  \"frames\": ";
  writeList(out, doc.frames, "    ", [&](const Psd::Frame& f) {
    out << "{\"id\": " << f.id << ", \"delayMs\": " << f.delay << "}";
  });
  out << ",\n  \"groups\": ";
  writeList(out, doc.groups, "    ", [&](const Psd::LayerGroup& g) {
    out << "{\"id\": " << g.id << ", \"name\": " << ansiString(g.name)
        << ", \"opacity\": " << static_cast<int>(g.opacity) << ", \"visible\": " << boolText(g.visible) << "}";
  });
  out << ",\n  \"layers\": ";
  writeList(out, doc.layers, "    ", [&](const std::unique_ptr<Psd::Layer>& l) { writeLayer(out, *l); });
  out << ",\n  \"globalBlocks\": [";
  for (std::size_t i = 0; i < doc.infoBlocks.size(); ++i) {
    out << (i ? ", " : "") << ansiString(doc.infoBlocks[i].key);
  }
  out << "]\n}\n";
  return out.str();
}

std::string errorJson(int code) {
  std::ostringstream out;
  out << "{\"error\": " << code << ", \"message\": " << jsonString(Psd::loadResultText(code)) << "}\n";
  return out.str();
}

}  // namespace psdjson
