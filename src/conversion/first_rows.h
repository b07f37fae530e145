// The first row that had each key, for the check's search for keys written twice. Keys of one
// integer column are kept in one flat array: a node-based map took some 40 bytes per row, which at
// 100k rows per phase was most of what the check added to the run's memory; this takes 11 to 21.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace conversion {

class FirstRowsByInteger {
 public:
  // The row that had `key` first: `row` (which must be 0 or more) when no row did before.
  long long FirstRow(std::optional<std::int32_t> key, long long row) {
    if (!key) {
      if (!null_row_) null_row_ = row;
      return *null_row_;
    }
    if (row >= kEmpty) throw std::length_error("more rows than the check can tell apart");
    if (2 * (used_ + 1) > slots_.size() * kMaxLoadHalves / 2) Grow();
    Slot& slot = Find(*key);
    if (slot.row == kEmpty) {
      slot = {*key, static_cast<std::uint32_t>(row)};
      ++used_;
    }
    return slot.row;
  }

 private:
  struct Slot {
    std::int32_t key = 0;
    std::uint32_t row = kEmpty;
  };
  static constexpr std::uint32_t kEmpty = UINT32_MAX;
  static constexpr std::size_t kMaxLoadHalves = 3;  // grow beyond three quarters full

  // The slot holding `key`, or the empty slot where it goes (linear probing; the table is never
  // full).
  Slot& Find(std::int32_t key) {
    const std::size_t mask = slots_.size() - 1;
    // Fibonacci hashing spreads the consecutive numbers keys usually are.
    std::size_t index =
        static_cast<std::size_t>(
            (static_cast<std::uint64_t>(static_cast<std::uint32_t>(key)) * 0x9E3779B97F4A7C15u) >>
            32) &
        mask;
    while (slots_[index].row != kEmpty && slots_[index].key != key) index = (index + 1) & mask;
    return slots_[index];
  }

  void Grow() {
    std::vector<Slot> old(slots_.empty() ? 16 : slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old) {
      if (slot.row != kEmpty) Find(slot.key) = slot;
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  std::optional<long long> null_row_;
};

}  // namespace conversion
