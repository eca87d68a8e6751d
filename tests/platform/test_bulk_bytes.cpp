// The bulk byte block: zero from end to end, writable, and moved without a
// copy, below and beyond the size at which it takes huge pages.

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "platform/bulk_bytes.h"

namespace {

TEST(BulkBytes, IsZeroWritableAndMovesItsBlock) {
  for (const size_t size :
       {size_t{0}, size_t{1}, size_t{4096}, (size_t{2} << 20) - 1, size_t{2} << 20, (size_t{5} << 20) + 3}) {
    platform::BulkBytes block(size);
    ASSERT_EQ(block.size(), size);
    EXPECT_TRUE(std::all_of(block.data(), block.data() + size, [](char c) { return c == 0; })) << size;
    std::fill(block.data(), block.data() + size, '\x5a');
    const char* where = block.data();
    platform::BulkBytes moved(std::move(block));
    EXPECT_EQ(block.size(), 0u);
    EXPECT_EQ(moved.data(), where);
    EXPECT_TRUE(std::all_of(moved.data(), moved.data() + size, [](char c) { return c == '\x5a'; })) << size;
    platform::BulkBytes other(64);
    other = std::move(moved);
    EXPECT_EQ(other.size(), size);
    EXPECT_EQ(other.data(), where);
  }
}

}  // namespace
