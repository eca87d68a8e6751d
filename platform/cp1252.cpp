/*
 * Converts between Windows-1252 bytes and Unicode text through one table for 0x80 to 0x9F, which
 * is indexed one way and searched the other; the remaining bytes equal their code points.
 */
#include "platform/cp1252.h"

#include <QVector>

namespace platform {

namespace {

// Code points of the bytes 0x80 to 0x9F.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

char32_t ansi_to_unicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHigh[byte - 0x80];
  return byte;
}

int ansi_code(char32_t codePoint) {
  // Code points 0x80 to 0x9F go to the table as well: U+0081 is found there, U+0080 is not and
  // gives -1.
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int i = 0; i < 32; ++i) {
    if (kHigh[i] == codePoint) return 0x80 + i;
  }
  return -1;
}

QByteArray to_ansi(const QString& text) {
  QByteArray out;
  // Whole code points, so a surrogate pair becomes one '?' and not two.
  const QVector<uint> points = text.toUcs4();
  out.reserve(points.size());
  for (const uint cp : points) {
    const int code = ansi_code(cp);
    out.append(code < 0 ? '?' : static_cast<char>(code));
  }
  return out;
}

QString from_ansi(const QByteArray& bytes) {
  // Written in place: every byte is one UTF-16 unit.
  QString out(static_cast<int>(bytes.size()), Qt::Uninitialized);
  QChar* unit = out.data();
  for (const char b : bytes) *unit++ = QChar(static_cast<char16_t>(ansi_to_unicode(static_cast<unsigned char>(b))));
  return out;
}

}  // namespace platform
