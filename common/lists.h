#pragma once
// Lists numbered from 1. Element 0 exists and holds nothing (the folder-tree
// count lists use it for the root); an empty list has upper bound 0.

#include <QString>

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace common {

template <typename T>
class List {
 public:
  List() : items_(1) {}

  // The index of the last entry; 0 for an empty list.
  int upper_bound() const { return static_cast<int>(items_.size()) - 1; }
  int count() const { return upper_bound(); }
  bool is_empty() const { return items_.size() == 1; }

  // Elements 0 to upperBound(); any other index throws std::out_of_range.
  T& operator[](int i) { return items_.at(checked(i)); }
  const T& operator[](int i) const { return items_.at(checked(i)); }

  void append(const T& value) { items_.push_back(value); }
  // Back to element 0 only.
  void clear() { items_.assign(1, T()); }
  // Elements 0 to `upper` (at least element 0); kept elements keep their values.
  void resize(int upper) { items_.resize(upper < 0 ? 1 : static_cast<size_t>(upper) + 1); }

  // The entries 1 to upperBound().
  auto begin() { return items_.begin() + 1; }
  auto end() { return items_.end(); }
  auto begin() const { return items_.begin() + 1; }
  auto end() const { return items_.end(); }

 private:
  static size_t checked(int i) {
    if (i < 0) throw std::out_of_range("list index below 0");
    return static_cast<size_t>(i);
  }
  std::vector<T> items_;
};

using StringList = List<QString>;
using LongList = List<int32_t>;

}  // namespace common
