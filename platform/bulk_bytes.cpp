#include "platform/bulk_bytes.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace platform {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;

}  // namespace

// A fresh anonymous mapping is zero. A block of a huge page or more starts
// on a huge-page boundary and is offered to the kernel for huge pages; a
// smaller one takes ordinary pages.
BulkBytes::BulkBytes(size_t size) : size_(size) {
  if (size == 0) return;
  const bool huge = size >= kHugePage;
  mapped_ = huge ? size + kHugePage : size;
  mapping_ = ::mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (mapping_ == MAP_FAILED) {
    mapping_ = nullptr;
    mapped_ = size_ = 0;
    throw std::bad_alloc();
  }
  auto start = reinterpret_cast<uintptr_t>(mapping_);
  if (huge) {
    start = (start + kHugePage - 1) & ~(kHugePage - 1);
    ::madvise(reinterpret_cast<void*>(start), size, MADV_HUGEPAGE);
  }
  data_ = reinterpret_cast<char*>(start);
}

BulkBytes::~BulkBytes() { release(); }

BulkBytes::BulkBytes(BulkBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mapped_(std::exchange(other.mapped_, 0)) {}

BulkBytes& BulkBytes::operator=(BulkBytes&& other) noexcept {
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapping_ = std::exchange(other.mapping_, nullptr);
    mapped_ = std::exchange(other.mapped_, 0);
  }
  return *this;
}

void BulkBytes::release() {
  if (mapping_ != nullptr) ::munmap(mapping_, mapped_);
  data_ = nullptr;
  size_ = 0;
  mapping_ = nullptr;
  mapped_ = 0;
}

}  // namespace platform
