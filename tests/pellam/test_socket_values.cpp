// Error numbers and texts, and the conversion of values to and from bytes.

#include <gtest/gtest.h>

#include "pellam/socket_buffers.h"
#include "pellam/socket_errors.h"
#include "pellam/socket_module.h"

#include <netdb.h>

#include <cerrno>
#include <cmath>

using namespace pellam;

// Checks how system and resolver errors become the codes in the 10000 and 11000 ranges and how
// those codes become texts, then how values turn into bytes, back again and into numbers, and how
// a byte queue behaves. The first four tests walk tables of cases and print the case's input, or
// its type, on a failure, so a new case is one more row. The queue test is one sequence whose
// steps build on each other. The tests share no state.
TEST(SocketErrors, TextsOfCodes) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {10035, "Resource temporarily unavailable."},
      {10047, "Address family not supported by protocol family."},
      {10054, "Connection reset by peer."},
      {10061, "Connection refused."},
      {11001, "Host not found."},
      {11004, "Valid name, no data record of requested type."},
      {10059, "Unknown error."},
      {0, "Unknown error."},
      {20000 + ENOENT, "Unknown error."},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(modSocketUnit::GetErrorDescription(c.code).toStdString(), c.text) << c.code;
  }
}

TEST(SocketErrors, ErrnoAndResolverCodes) {
  // EPIPE and ECONNRESET give the same 10054, so the two can't be told apart afterwards. An errno
  // without a code of its own, here ENOENT, is added to kUnmappedErrnoBase, which keeps the
  // original number recoverable.
  const struct {
    int err;
    int code;
  } cases[] = {
      {0, 0},
      {EAGAIN, 10035},
      {EWOULDBLOCK, 10035},
      {EINPROGRESS, 10036},
      {ECONNREFUSED, 10061},
      {ECONNRESET, 10054},
      {EPIPE, 10054},
      {ETIMEDOUT, 10060},
      {EADDRINUSE, 10048},
      {EADDRNOTAVAIL, 10049},
      {EMFILE, 10024},
      {EMSGSIZE, 10040},
      {ENOTCONN, 10057},
      {EHOSTUNREACH, 10065},
      {ENOENT, kUnmappedErrnoBase + ENOENT},
  };
  for (const auto& c : cases) EXPECT_EQ(wsa_from_errno(c.err), c.code) << c.err;
  EXPECT_EQ(wsa_from_resolver(0), 0);
  EXPECT_EQ(wsa_from_resolver(EAI_NONAME), 11001);
  EXPECT_EQ(wsa_from_resolver(EAI_AGAIN), 11002);
  EXPECT_EQ(wsa_from_resolver(EAI_FAIL), 11003);
  EXPECT_EQ(wsa_from_resolver(EAI_NODATA), 11004);
}

// Numbers are laid out low byte first: 0x01020304 becomes 04 03 02 01. Currency is a 64-bit count
// of ten-thousandths, so 15000 (0x3A98) starts with 98 3A. Text takes one byte per character, the
// euro sign becoming 80, and True is a 16-bit -1, hence FF FF.
TEST(SocketValues, BytesOfEachType) {
  const struct {
    Variant value;
    QByteArray bytes;
  } cases[] = {
      {Variant(std::int16_t(-2)), QByteArray("\xFE\xFF", 2)},
      {Variant(std::int32_t(0x01020304)), QByteArray("\x04\x03\x02\x01", 4)},
      {Variant(1.0f), QByteArray("\x00\x00\x80\x3F", 4)},
      {Variant(1.0), QByteArray("\x00\x00\x00\x00\x00\x00\xF0\x3F", 8)},
      {Variant::currency(15000), QByteArray("\x98\x3A\x00\x00\x00\x00\x00\x00", 8)},
      {Variant::date(2.0), QByteArray("\x00\x00\x00\x00\x00\x00\x00\x40", 8)},
      {Variant(QString::fromUtf8("h\xC3\xA9\xE2\x82\xAC")), QByteArray("h\xE9\x80")},
      {Variant(true), QByteArray("\xFF\xFF", 2)},
      {Variant(false), QByteArray("\x00\x00", 2)},
      {Variant(std::uint8_t(0xAB)), QByteArray("\xAB", 1)},
      {Variant(QByteArray("\x00\x01\x02", 3)), QByteArray("\x00\x01\x02", 3)},
  };
  for (const auto& c : cases) {
    QByteArray out;
    ASSERT_TRUE(variant_to_bytes(c.value, &out)) << c.value.type();
    EXPECT_EQ(out.toHex().toStdString(), c.bytes.toHex().toStdString()) << c.value.type();
    // The bytes don't say what they hold, so the way back needs the type of the original value.
    const Variant back = variant_from_bytes(c.value.type(), out);
    EXPECT_TRUE(back == c.value) << c.value.type();
    const int size = fixed_size_of(c.value.type());
    if (size > 0) {
      EXPECT_EQ(size, out.size()) << c.value.type();
    }
  }
  QByteArray out;
  // Empty and object values have no byte form: the conversion reports false and their fixed size
  // is -1.
  EXPECT_FALSE(variant_to_bytes(Variant(), &out));
  EXPECT_FALSE(variant_to_bytes(Variant::of_type(kVbObject), &out));
  EXPECT_EQ(fixed_size_of(kVbObject), -1);
  EXPECT_EQ(fixed_size_of(kVbEmpty), -1);
}

// Blanks around a number and exponents are accepted; trailing letters, empty text and "nan" are
// not. Bytes are not numeric even when they spell a digit. The 0 in the non-numeric rows is a
// filler that is never compared.
TEST(SocketValues, NumericArguments) {
  const struct {
    Variant value;
    bool numeric;
    double number;
  } cases[] = {
      {Variant("5000"), true, 5000},
      {Variant(" 12 "), true, 12},
      {Variant("-1"), true, -1},
      {Variant("1e3"), true, 1000},
      {Variant("12abc"), false, 0},
      {Variant(""), false, 0},
      {Variant("nan"), false, 0},
      {Variant(), false, 0},
      {Variant(std::int32_t(80)), true, 80},
      {Variant(true), true, -1},
      {Variant::currency(25000), true, 2.5},
      {Variant(QByteArray("1")), false, 0},
  };
  for (const auto& c : cases) {
    double number = 0;
    EXPECT_EQ(c.value.is_numeric(), c.numeric) << c.value.to_text().toStdString();
    if (c.numeric) {
      ASSERT_TRUE(c.value.to_number(&number));
      EXPECT_DOUBLE_EQ(number, c.number);
    }
  }
}

// Dropping 2 of "abcdef" and adding "gh" leaves "cdefgh". The peek removes nothing, so the take of
// 5 still starts at "c" and leaves "h". Asking for 100 bytes returns just the 3 that are there.
TEST(SocketValues, ByteQueueKeepsOrderAcrossPartialRemoval) {
  ByteQueue queue;
  queue.append(QByteArray("abcdef"));
  queue.drop(2);
  queue.append(QByteArray("gh"));
  EXPECT_EQ(queue.peek(3), QByteArray("cde"));
  EXPECT_EQ(queue.take(5), QByteArray("cdefg"));
  queue.append(QByteArray("ij"));
  EXPECT_EQ(queue.take(100), QByteArray("hij"));
  EXPECT_TRUE(queue.is_empty());
}
