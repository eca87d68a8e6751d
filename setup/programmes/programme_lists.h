#pragma once
// Inserting into and removing from the 1-based lists of the programme tables.

#include <utility>

#include "common/lists.h"

namespace programmes {

// `value` becomes element `at` (1 to count + 1); the ones from there move back.
template <typename T>
void insert_at(common::List<T>& list, int at, const T& value) {
  list.append(value);
  for (int i = list.count(); i > at; --i) std::swap(list[i], list[i - 1]);
}

// Element `at` removed; the ones behind it move forward.
template <typename T>
void remove_at(common::List<T>& list, int at) {
  for (int i = at; i < list.count(); ++i) std::swap(list[i], list[i + 1]);
  list.resize(list.count() - 1);
}

}  // namespace programmes
