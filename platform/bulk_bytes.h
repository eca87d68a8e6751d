#pragma once
// A zero-filled block of many megabytes that is written once and then read
// (the packets of an upload). Where the system offers them it lies on huge
// pages: filling it then costs a few page faults instead of one for every
// 4 KiB, which on a virtual machine is most of the filling's time.

#include <cstddef>

namespace platform {

class BulkBytes {
 public:
  BulkBytes() = default;
  // `size` bytes, all zero; throws std::bad_alloc when there is no memory.
  explicit BulkBytes(size_t size);
  ~BulkBytes();
  BulkBytes(BulkBytes&& other) noexcept;
  BulkBytes& operator=(BulkBytes&& other) noexcept;
  BulkBytes(const BulkBytes&) = delete;
  BulkBytes& operator=(const BulkBytes&) = delete;

  char* data() { return data_; }
  const char* data() const { return data_; }
  size_t size() const { return size_; }
  void swap(BulkBytes& other) noexcept;

 private:
  char* data_ = nullptr;
  size_t size_ = 0;
  void* mapping_ = nullptr;
  size_t mapped_ = 0;
};

}  // namespace platform
