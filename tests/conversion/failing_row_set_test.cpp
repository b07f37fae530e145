// The check's compact record of a phase's failing rows: each row's key and column come back as
// they went in, whichever way the key is kept.
#include <gtest/gtest.h>

#include <string>

#include "conversion/findings.h"

namespace conversion {
namespace {

TEST(FailingRowSetTest, KeysAndColumnsComeBackAsTheyWentIn) {
  const struct {
    long long row;
    const char* key;
    const char* column;
  } rows[] = {
      {2, "ID_PRODUTO=9", "NOME"},          // the first key gives the shared part, "ID_PRODUTO="
      {3, "ID_PRODUTO=-3", "NOME"},         // kept as a number
      {7, "ID_PRODUTO=007", "REFERENCIA"},  // not the number's own text: kept as text
      {8, "ID_PRODUTO=", ""},               // a NULL key
      {9, "ID_PRODUTO=9223372036854775807", "NOME"},
      {1000, "CODIGO=5, LOJA=2", "CODIGO,LOJA"},  // another shape altogether
      {1001, "", ""},                             // a phase without a source key
  };
  FailingRowSet set;
  for (const auto& row : rows) set.Add(row.row, row.key, row.column);
  ASSERT_EQ(set.Size(), std::size(rows));
  for (std::size_t index = 0; index < std::size(rows); ++index) {
    SCOPED_TRACE(rows[index].key);
    EXPECT_TRUE(set.Contains(rows[index].row));
    EXPECT_EQ(set.SourceKey(index), rows[index].key);
    EXPECT_EQ(set.TargetColumn(index), rows[index].column);
  }
  EXPECT_FALSE(set.Contains(1));
  EXPECT_FALSE(set.Contains(999));
  EXPECT_FALSE(set.Contains(5000));
  EXPECT_EQ(set.RowAfter(0), 2);
  EXPECT_EQ(set.RowAfter(3), 7);
  EXPECT_EQ(set.RowAfter(9), 1000);
  EXPECT_EQ(set.RowAfter(1001), 0);
}

}  // namespace
}  // namespace conversion
