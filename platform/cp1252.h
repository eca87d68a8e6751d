#pragma once
// The "ANSI" code page: Windows-1252. The five bytes that Windows-1252 leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control characters of
// the same value, so every byte round-trips.

#include <QByteArray>
#include <QString>

namespace platform {

// The ANSI code of a Unicode code point, or -1 when the code page lacks it.
int ansi_code(char32_t codePoint);

// The code point of an ANSI byte.
char32_t ansi_to_unicode(unsigned char byte);

// Text to ANSI bytes; a character the code page cannot hold becomes '?'.
QByteArray to_ansi(const QString& text);

// ANSI bytes to text.
QString from_ansi(const QByteArray& bytes);

}  // namespace platform
