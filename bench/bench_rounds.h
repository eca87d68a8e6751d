#pragma once
// The rounds of a benchmark. Each round times both sides of the comparison
// right after one another (or over the same interval) and gives one ratio;
// the benchmark's ratio is the median of the rounds' ratios, printed with
// their spread (the lowest and the highest), so that one round slowed by
// other work on the machine moves neither the figure nor its comparison.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

inline double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// How many rounds to run: `fallback`, or KX_BENCH_ROUNDS when it is set to a
// number from 1 to 99.
inline int rounds(int fallback) {
  const char* text = std::getenv("KX_BENCH_ROUNDS");
  if (text == nullptr) return fallback;
  const int n = std::atoi(text);
  return n >= 1 && n <= 99 ? n : fallback;
}

class Ratios {
 public:
  void add(double ratio) { values_.push_back(ratio); }
  int count() const { return static_cast<int>(values_.size()); }
  double median() const { return bench::median(values_); }
  double low() const { return values_.empty() ? 0 : *std::min_element(values_.begin(), values_.end()); }
  double high() const { return values_.empty() ? 0 : *std::max_element(values_.begin(), values_.end()); }
  // The spread as a share of the median: (highest - lowest) / median.
  double relative_spread() const { return median() > 0 ? (high() - low()) / median() : 0; }

  // "2.04 (median of 7 rounds, 1.98 to 2.11" with `decimals` places; the
  // caller closes the parenthesis after its own notes.
  std::string text(int decimals) const {
    char line[160];
    if (count() == 1) {
      std::snprintf(line, sizeof line, "%.*f (1 round", decimals, median());
    } else {
      std::snprintf(line, sizeof line, "%.*f (median of %d rounds, %.*f to %.*f", decimals, median(), count(), decimals,
                    low(), decimals, high());
    }
    return line;
  }

 private:
  std::vector<double> values_;
};

}  // namespace bench
