/*
 * Checks the conversion between Unicode text and Windows-1252 bytes in both directions; a
 * character outside the code page, even a surrogate pair, becomes one question mark.
 */
#include <gtest/gtest.h>

#include "platform/cp1252.h"

using namespace platform;

TEST(Cp1252, EncodesAndDecodes) {
  struct Case {
    const char* utf8;
    QByteArray ansi;
  };
  const Case cases[] = {
      {"plain ASCII", "plain ASCII"},
      {"é€ü", QByteArray("\xE9\x80\xFC")},
      {"„quoted“ – …", QByteArray("\x84quoted\x93 \x96 \x85")},
      {"Ж", "?"},
      {"😀", "?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(to_ansi(QString::fromUtf8(c.utf8)), c.ansi) << c.utf8;
  }
  EXPECT_EQ(from_ansi(QByteArray("\xE9\x80\xFC")), QString::fromUtf8("é€ü"));
}

TEST(Cp1252, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    const QByteArray one(1, static_cast<char>(b));
    EXPECT_EQ(to_ansi(from_ansi(one)), one) << b;
  }
  // Windows-1252 assigns no character to 0x81, so it decodes to the code point of equal value.
  EXPECT_EQ(ansi_to_unicode(0x81), 0x81u);
  EXPECT_EQ(ansi_code(0x20AC), 0x80);
  EXPECT_EQ(ansi_code(0x0416), -1);
}
