// A small deterministic generator for the demo data. The distributions of <random> are
// implementation-defined, so they would give other data on another standard library; this one gives
// the same data for the same seed everywhere.
#pragma once

#include <cstdint>
#include <span>

namespace demo {

class Random {
 public:
  // `stream` separates the sequences of the tables, so that changing the number of rows of one
  // table leaves the others as they were.
  Random(std::uint64_t seed, std::uint64_t stream);

  std::uint64_t Next();
  // Uniform in [low, high]; low <= high.
  int Between(int low, int high);
  // True with the given chance, in percent.
  bool Percent(int percent) { return Between(1, 100) <= percent; }
  char Digit() { return static_cast<char>('0' + Between(0, 9)); }

  template <typename T>
  const T& Pick(std::span<const T> items) {
    return items[static_cast<std::size_t>(Between(0, static_cast<int>(items.size()) - 1))];
  }

 private:
  std::uint64_t state_;
};

}  // namespace demo
