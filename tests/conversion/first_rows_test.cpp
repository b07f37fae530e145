#include "conversion/first_rows.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <optional>

namespace conversion {
namespace {

TEST(FirstRowsByIntegerTest, EachKeyAnswersWithTheFirstRowThatHadIt) {
  FirstRowsByInteger rows;
  // Enough keys to grow the table many times, with consecutive, spread, negative and extreme
  // values, and row 0 (a row the target keeps) among them.
  constexpr std::int32_t kKeys = 200000;
  for (std::int32_t key = 1; key <= kKeys; ++key) ASSERT_EQ(rows.FirstRow(key * 7, key), key);
  for (const std::int32_t key : {INT32_MIN, INT32_MAX, -1, 0}) {
    EXPECT_EQ(rows.FirstRow(key, 0), 0);
  }
  EXPECT_EQ(rows.FirstRow(std::nullopt, kKeys + 1), kKeys + 1);

  for (std::int32_t key = 1; key <= kKeys; ++key) ASSERT_EQ(rows.FirstRow(key * 7, 999999), key);
  for (const std::int32_t key : {INT32_MIN, INT32_MAX, -1, 0}) {
    EXPECT_EQ(rows.FirstRow(key, 999999), 0);
  }
  EXPECT_EQ(rows.FirstRow(std::nullopt, 999999), kKeys + 1);
  EXPECT_EQ(rows.FirstRow(kKeys * 7 + 1, 5), 5) << "a key no row had";
}

}  // namespace
}  // namespace conversion
