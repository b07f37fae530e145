// The statements a table sends, as text, and the decoding of trigger types: no server needed.
#include "db/table_sql.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/table_schema.h"

namespace db {
namespace {

TEST(TableSqlTest, IdentifiersAreQuotedFromDialectThreeOn) {
  EXPECT_EQ(QuoteIdentifier("ACADPROD", 1), "ACADPROD");
  EXPECT_EQ(QuoteIdentifier("ACADPROD", 3), "\"ACADPROD\"");
  EXPECT_EQ(QuoteIdentifier("Say \"hi\"", 3), "\"Say \"\"hi\"\"\"");
}

TEST(TableSqlTest, StatementsOfATable) {
  const std::vector<std::string> writable{"\"ID\"", "\"NAME\""};
  const std::vector<std::string> computed{"\"TWICE\""};
  const std::string select = SelectRowsSql("\"P\"", writable, computed);
  EXPECT_EQ(select, "SELECT \"ID\", \"NAME\", RDB$DB_KEY, \"TWICE\" FROM \"P\"");
  EXPECT_EQ(OrderedByKeySql(select, {"\"ID\"", "\"NAME\""}), select + " ORDER BY \"ID\", \"NAME\"");
  EXPECT_EQ(OrderedByKeySql(select, {}), select);
  EXPECT_EQ(LocateSql(select), select + " WHERE RDB$DB_KEY = ?");
  EXPECT_EQ(InsertSql("\"P\"", writable, false),
            "INSERT INTO \"P\" (\"ID\", \"NAME\") VALUES (?, ?)");
  EXPECT_EQ(InsertSql("\"P\"", writable, true),
            "INSERT INTO \"P\" (\"ID\", \"NAME\") VALUES (?, ?) RETURNING RDB$DB_KEY");
  EXPECT_EQ(InsertSql("\"P\"", {}, false), "INSERT INTO \"P\" DEFAULT VALUES");
  EXPECT_EQ(UpdateByKeySql("\"P\"", writable),
            "UPDATE \"P\" SET \"ID\" = ?, \"NAME\" = ? WHERE RDB$DB_KEY = ?");
  EXPECT_EQ(DeleteByKeySql("\"P\""), "DELETE FROM \"P\" WHERE RDB$DB_KEY = ?");
}

TEST(TableSqlTest, FillNullsWritesEveryRowOnce) {
  EXPECT_EQ(FillNullsSql("P", {{"QTY", "0"}, {"NAME", "' '"}}, "ID"),
            "UPDATE P SET QTY = COALESCE(QTY, 0), NAME = COALESCE(NAME, ' ')");
  // Nothing to fill: each row is still written back, so its triggers fire.
  EXPECT_EQ(FillNullsSql("P", {}, "ID"), "UPDATE P SET ID = ID");
}

// RDB$TRIGGER_TYPE: 1 before or 2 after, plus action slots (1 insert, 2 update, 3 delete).
TEST(TableSqlTest, TriggerTypesThatFireBeforeAnInsert) {
  const struct {
    long long type;
    bool fires;
  } cases[] = {
      {1, true},       // before insert
      {2, false},      // after insert
      {3, false},      // before update
      {5, false},      // before delete
      {17, true},      // before insert or update
      {25, true},      // before insert or delete
      {27, false},     // before update or delete
      {113, true},     // before insert or update or delete
      {114, false},    // after insert or update or delete
      {0, false},      // none
      {8192, false},   // a database trigger
      {16385, false},  // a DDL trigger
  };
  for (const auto& c : cases) EXPECT_EQ(FiresBeforeInsert(c.type), c.fires) << c.type;
}

}  // namespace
}  // namespace db
