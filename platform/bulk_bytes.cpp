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

BulkBytes::~BulkBytes() {
  if (mapping_ != nullptr) ::munmap(mapping_, mapped_);
}

BulkBytes::BulkBytes(BulkBytes&& other) noexcept { swap(other); }

// The block this one held is gone when `other` has been moved in.
BulkBytes& BulkBytes::operator=(BulkBytes&& other) noexcept {
  BulkBytes(std::move(other)).swap(*this);
  return *this;
}

void BulkBytes::swap(BulkBytes& other) noexcept {
  std::swap(data_, other.data_);
  std::swap(size_, other.size_);
  std::swap(mapping_, other.mapping_);
  std::swap(mapped_, other.mapped_);
}

}  // namespace platform
