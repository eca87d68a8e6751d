#pragma once
// Font files that no computer has: a copy of an installed TrueType font with
// a name table of its own (family, style and PostScript name), so that a
// test can have a font that is missing until the test installs it or gives
// its file.

#include <QByteArray>
#include <QDirIterator>
#include <QString>

#include <cstdint>
#include <vector>

#include "tests/support/test_support.h"

namespace testsupport {

// The path of an installed font file of that name below /usr/share/fonts;
// empty when there is none.
inline QString installed_font_file(const QString& fileName) {
  QDirIterator it(QStringLiteral("/usr/share/fonts"), {fileName}, QDir::Files, QDirIterator::Subdirectories);
  return it.hasNext() ? it.next() : QString();
}

namespace font_detail {

inline std::uint32_t be32(const QByteArray& b, int at) {
  std::uint32_t v = 0;
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
  return v;
}
inline void put16(QByteArray& b, int v) {
  b.append(static_cast<char>((v >> 8) & 0xFF));
  b.append(static_cast<char>(v & 0xFF));
}
inline void set32(QByteArray& b, int at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (24 - 8 * i)) & 0xFF);
}

}  // namespace font_detail

// The TrueType font with a new "name" table (Windows Unicode records of the
// family, the style, the full name and the PostScript name) appended and
// named in its table directory; empty when the bytes hold no such table.
inline QByteArray renamed_font(const QByteArray& font, const QString& family, const QString& style,
                               const QString& postscript) {
  using namespace font_detail;
  if (font.size() < 12) return {};
  const int tables = (static_cast<std::uint8_t>(font[4]) << 8) | static_cast<std::uint8_t>(font[5]);
  int entry = -1;
  for (int i = 0; i < tables && 12 + 16 * i + 16 <= font.size(); ++i) {
    if (font.mid(12 + 16 * i, 4) == "name") entry = 12 + 16 * i;
  }
  if (entry < 0) return {};
  const std::vector<std::pair<int, QString>> names = {
      {1, family}, {2, style}, {3, postscript}, {4, family + QLatin1Char(' ') + style}, {6, postscript}};
  QByteArray table;
  QByteArray strings;
  put16(table, 0);
  put16(table, static_cast<int>(names.size()));
  put16(table, 6 + 12 * static_cast<int>(names.size()));
  for (const auto& [id, text] : names) {
    QByteArray utf16;
    for (const QChar c : text) put16(utf16, c.unicode());
    for (const int v : {3, 1, 0x409, id, static_cast<int>(utf16.size()), static_cast<int>(strings.size())})
      put16(table, v);
    strings += utf16;
  }
  table += strings;
  const int length = static_cast<int>(table.size());
  while (table.size() % 4) table.append('\0');
  std::uint32_t sum = 0;
  for (int at = 0; at < table.size(); at += 4) sum += be32(table, at);
  QByteArray out = font;
  while (out.size() % 4) out.append('\0');
  set32(out, entry + 4, sum);
  set32(out, entry + 8, static_cast<std::uint32_t>(out.size()));
  set32(out, entry + 12, static_cast<std::uint32_t>(length));
  return out + table;
}

// An installed Liberation Sans renamed; empty when it is not installed.
inline QByteArray font_no_computer_has(const QString& family, const QString& postscript) {
  const QString source = installed_font_file(QStringLiteral("LiberationSans-Regular.ttf"));
  return source.isEmpty() ? QByteArray()
                          : renamed_font(read_file(source), family, QStringLiteral("Regular"), postscript);
}

}  // namespace testsupport
