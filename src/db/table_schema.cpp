#include "db/table_schema.h"

#include <initializer_list>

#include "db/catalogue_query.h"
#include "db/code_page.h"
#include "db/database.h"
#include "db/query.h"

namespace db {
namespace {

std::vector<TableSchema::Column> ReadColumns(Query& query, const std::string& table_name) {
  OpenOnTableName(query,
                  {
                      u"SELECT TRIM(TRAILING FROM RF.RDB$FIELD_NAME) AS FIELD_NAME,",
                      u"  CASE WHEN RF.RDB$NULL_FLAG = 1 OR F.RDB$NULL_FLAG = 1 THEN 1 ELSE 0 END,",
                      u"  CASE WHEN RF.RDB$DEFAULT_SOURCE IS NULL AND F.RDB$DEFAULT_SOURCE IS NULL",
                      u"    AND RF.RDB$IDENTITY_TYPE IS NULL THEN 0 ELSE 1 END,",
                      u"  CASE WHEN F.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END",
                      u"FROM RDB$RELATION_FIELDS RF",
                      u"JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE",
                      u"WHERE RF.RDB$RELATION_NAME = :TABLE_NAME AND F.RDB$DIMENSIONS IS NULL",
                      u"ORDER BY RF.RDB$FIELD_POSITION",
                  },
                  table_name);
  std::vector<TableSchema::Column> columns;
  for (; !query.Eof(); query.Next()) {
    columns.push_back({query.Db().Codepage().Encode(query.Fields(0).AsString()),
                       query.Fields(1).AsInteger() != 0, query.Fields(2).AsInteger() != 0,
                       query.Fields(3).AsInteger() != 0});
  }
  return columns;
}

std::vector<std::string> ReadPrimaryKey(Query& query, const std::string& table_name) {
  OpenOnTableName(
      query,
      {
          u"SELECT TRIM(TRAILING FROM S.RDB$FIELD_NAME)",
          u"FROM RDB$RELATION_CONSTRAINTS RC",
          u"JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME",
          u"WHERE RC.RDB$RELATION_NAME = :TABLE_NAME AND RC.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
          u"ORDER BY S.RDB$FIELD_POSITION",
      },
      table_name);
  std::vector<std::string> key;
  for (; !query.Eof(); query.Next()) {
    key.push_back(query.Db().Codepage().Encode(query.Fields(0).AsString()));
  }
  return key;
}

bool ReadTriggerFillsOnInsert(Query& query, const std::string& table_name) {
  // CHECK constraints are system triggers too; they cannot give a column a value.
  OpenOnTableName(query,
                  {
                      u"SELECT RDB$TRIGGER_TYPE FROM RDB$TRIGGERS",
                      u"WHERE RDB$RELATION_NAME = :TABLE_NAME",
                      u"  AND COALESCE(RDB$TRIGGER_INACTIVE, 0) = 0",
                      u"  AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0",
                  },
                  table_name);
  for (; !query.Eof(); query.Next()) {
    if (FiresBeforeInsert(query.Fields(0).AsInteger())) return true;
  }
  return false;
}

}  // namespace

TableSchema ReadTableSchema(const std::string& dataset_name, Database& database,
                            Transaction& transaction, const std::string& table_name) {
  TableSchema schema;
  {
    Query query(dataset_name, database, transaction);
    schema.columns = ReadColumns(query, table_name);
  }
  if (schema.columns.empty()) return schema;
  {
    Query query(dataset_name, database, transaction);
    schema.primary_key = ReadPrimaryKey(query, table_name);
  }
  Query query(dataset_name, database, transaction);
  schema.trigger_fills_on_insert = ReadTriggerFillsOnInsert(query, table_name);
  return schema;
}

// A DML trigger's type is 1 (before) or 2 (after), plus up to three two-bit action slots
// (1 insert, 2 update, 3 delete) at bits 1, 3 and 5 counted from the type plus one; database and
// DDL triggers start at 8192.
bool FiresBeforeInsert(long long trigger_type) {
  if (trigger_type <= 0 || trigger_type >= 8192 || trigger_type % 2 == 0) return false;
  const long long slots = trigger_type + 1;
  for (int shift = 1; shift <= 5; shift += 2) {
    if (((slots >> shift) & 3) == 1) return true;
  }
  return false;
}

}  // namespace db
