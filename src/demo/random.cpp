/*
 * Advances a 64-bit state by a fixed step and mixes it into each result, so seed and stream alone
 * fix the sequence.
 */
#include "demo/random.h"

namespace demo {

Random::Random(std::uint64_t seed, std::uint64_t stream)
    : state_(seed * 0x9E3779B97F4A7C15ULL + stream * 0xD1B54A32D192ED03ULL) {}

// SplitMix64: fast, and good enough for sample data.
std::uint64_t Random::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int Random::Between(int low, int high) {
  // Widening to 64 bits first keeps high - low + 1 from overflowing; Between(0, 9) gives 10.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(high) - low + 1);
  return static_cast<int>(low + static_cast<std::int64_t>(Next() % span));
}

}  // namespace demo
