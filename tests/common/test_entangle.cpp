/*
 * Holds the scrambler and its inverse to the hand-worked vectors, then to random data. The byte
 * functions take a random source as an argument, which makes their output predictable;
 * EntangleText draws its own, so its results are checked only by their properties.
 */
#include <random>

#include <gtest/gtest.h>

#include "common/entangle.h"
#include "tests/common/entangle_vectors.h"

using vectors::Sequence;

TEST(Entangle, VectorsScramble) {
  for (const auto& v : vectors::entangle_vectors()) {
    // Passed by std::ref so that pos counts in this object and not in a copy; the check below then
    // shows that all the listed bytes were drawn.
    Sequence random(v.random);
    EXPECT_EQ(entangle::scramble_bytes(v.ansi.toStdString(), std::ref(random)), v.scrambled) << v.utf8;
    EXPECT_EQ(random.pos, v.random.size()) << v.utf8;
  }
}

TEST(Entangle, VectorsUnscramble) {
  for (const auto& v : vectors::entangle_vectors()) {
    EXPECT_EQ(entangle::unscramble_bytes(v.scrambled), v.ansi.toStdString()) << v.utf8;
    EXPECT_EQ(UntangleText(QString::fromStdString(v.scrambled)), QString::fromUtf8(v.utf8)) << v.utf8;
  }
}

TEST(Entangle, LowerCaseHexIsAccepted) {
  EXPECT_EQ(entangle::unscramble_bytes("K02ff102040050661T"), std::string("ab"));
}

TEST(Entangle, DamagedLinesAreRefused) {
  for (const std::string& line : vectors::damaged_lines()) {
    // The byte function tells a refusal from an empty text, UntangleText gives an empty string for
    // both.
    EXPECT_FALSE(entangle::unscramble_bytes(line).has_value()) << line;
    EXPECT_TRUE(UntangleText(QString::fromLatin1(line.data(), static_cast<int>(line.size()))).isEmpty()) << line;
  }
  EXPECT_TRUE(UntangleText(QString::fromUtf8("K0001EBQé")).isEmpty());
}

TEST(Entangle, TextRoundTripsAndDiffersEachTime) {
  const QString plain = QString::fromUtf8("/a /m /f:. /t:/home/op/Vorlagen été €");
  const QString a = EntangleText(plain);
  const QString b = EntangleText(plain);
  EXPECT_NE(a, b);
  EXPECT_EQ(UntangleText(a), plain);
  EXPECT_EQ(UntangleText(b), plain);
  // Marker, one pair for the start byte and the check character.
  EXPECT_EQ(EntangleText("").size(), 4);
  EXPECT_EQ(UntangleText(EntangleText("")), "");
  EXPECT_EQ(UntangleText(EntangleText(QString::fromUtf8("Ж"))), "?");
  for (const QChar c : a) {
    EXPECT_TRUE(c.unicode() > 0x20 && c.unicode() < 0x7F);
  }
}

TEST(Entangle, RandomBytesRoundTripWithTheFormatsLength) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 gen(12345);
  for (int i = 0; i < 500; ++i) {
    std::string plain(gen() % 40, '\0');
    for (char& c : plain) c = static_cast<char>(gen() & 0xFF);
    std::vector<unsigned char> drawn;
    const std::string line = entangle::scramble_bytes(plain, [&] {
      drawn.push_back(static_cast<unsigned char>(gen() & 0xFF));
      return drawn.back();
    });
    // 4 + 2 * sum(k + 1): every drawn byte but the start is a filler.
    EXPECT_EQ(line.size(), 4 + 2 * ((drawn.size() - 1) + plain.size()));
    ASSERT_EQ(entangle::unscramble_bytes(line), plain);
  }
}
