#include "db/constraints.h"

#include <initializer_list>

#include "db/catalogue_query.h"
#include "db/code_page.h"
#include "db/database.h"
#include "db/query.h"
#include "db/transaction.h"

namespace db {
namespace {

std::string Name(const Query& query, int index) {
  return query.Db().Codepage().Encode(query.Fields(index).AsString());
}

std::vector<UniqueKey> ReadUnique(Transaction& transaction, const std::string& table_name) {
  Query query("Constraints", transaction.Db(), transaction);
  // The primary key's index is the primary key's, which Table reads; a foreign key's is never
  // unique.
  OpenOnTableName(
      query,
      {
          u"SELECT TRIM(TRAILING FROM I.RDB$INDEX_NAME),",
          u"  TRIM(TRAILING FROM RC.RDB$CONSTRAINT_NAME),",
          u"  TRIM(TRAILING FROM S.RDB$FIELD_NAME)",
          u"FROM RDB$INDICES I",
          u"LEFT JOIN RDB$RELATION_CONSTRAINTS RC",
          u"  ON RC.RDB$INDEX_NAME = I.RDB$INDEX_NAME",
          u"LEFT JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME",
          u"WHERE I.RDB$RELATION_NAME = :TABLE_NAME AND I.RDB$UNIQUE_FLAG = 1",
          u"  AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0",
          u"  AND (RC.RDB$CONSTRAINT_TYPE IS NULL OR RC.RDB$CONSTRAINT_TYPE = 'UNIQUE')",
          u"ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION",
      },
      table_name);
  std::vector<UniqueKey> keys;
  std::string index;
  for (; !query.Eof(); query.Next()) {
    if (Name(query, 0) != index || keys.empty()) {
      index = Name(query, 0);
      const bool of_constraint = !query.Fields(1).IsNull();
      keys.push_back({of_constraint ? Name(query, 1) : index, !of_constraint, {}});
    }
    if (!query.Fields(2).IsNull()) keys.back().columns.push_back(Name(query, 2));
  }
  return keys;
}

std::vector<CheckCondition> ReadChecks(Transaction& transaction, const std::string& table_name) {
  std::vector<CheckCondition> checks;
  {
    Query query("Constraints", transaction.Db(), transaction);
    // Each CHECK constraint is two triggers of the same source, before insert (type 1) and
    // before update (type 3).
    OpenOnTableName(query,
                    {
                        u"SELECT TRIM(TRAILING FROM RC.RDB$CONSTRAINT_NAME), T.RDB$TRIGGER_SOURCE",
                        u"FROM RDB$RELATION_CONSTRAINTS RC",
                        u"JOIN RDB$CHECK_CONSTRAINTS CC",
                        u"  ON CC.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME",
                        u"JOIN RDB$TRIGGERS T ON T.RDB$TRIGGER_NAME = CC.RDB$TRIGGER_NAME",
                        u"WHERE RC.RDB$RELATION_NAME = :TABLE_NAME",
                        u"  AND RC.RDB$CONSTRAINT_TYPE = 'CHECK' AND T.RDB$TRIGGER_TYPE = 1",
                        u"ORDER BY RC.RDB$CONSTRAINT_NAME",
                    },
                    table_name);
    for (; !query.Eof(); query.Next()) {
      checks.push_back({Name(query, 0), "", query.Fields(1).AsString()});
    }
  }
  Query query("Constraints", transaction.Db(), transaction);
  OpenOnTableName(query,
                  {
                      u"SELECT TRIM(TRAILING FROM F.RDB$FIELD_NAME),",
                      u"  TRIM(TRAILING FROM RF.RDB$FIELD_NAME), F.RDB$VALIDATION_SOURCE",
                      u"FROM RDB$RELATION_FIELDS RF",
                      u"JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE",
                      u"WHERE RF.RDB$RELATION_NAME = :TABLE_NAME",
                      u"  AND F.RDB$VALIDATION_SOURCE IS NOT NULL",
                      u"ORDER BY RF.RDB$FIELD_POSITION",
                  },
                  table_name);
  for (; !query.Eof(); query.Next()) {
    checks.push_back({Name(query, 0), Name(query, 1), query.Fields(2).AsString()});
  }
  return checks;
}

DeleteRule RuleOf(const std::string& rule) {
  if (rule == "CASCADE") return DeleteRule::kCascade;
  if (rule == "SET NULL") return DeleteRule::kSetNull;
  if (rule == "SET DEFAULT") return DeleteRule::kSetDefault;
  return DeleteRule::kRestrict;
}

void ReadForeignKeys(Transaction& transaction, const std::string& table_name,
                     TableConstraints& constraints) {
  Query query("Constraints", transaction.Db(), transaction);
  OpenOnTableName(
      query,
      {
          u"SELECT TRIM(TRAILING FROM RC.RDB$CONSTRAINT_NAME),",
          u"  TRIM(TRAILING FROM RC.RDB$RELATION_NAME), TRIM(TRAILING FROM R.RDB$DELETE_RULE),",
          u"  TRIM(TRAILING FROM UQ.RDB$RELATION_NAME), TRIM(TRAILING FROM S.RDB$FIELD_NAME),",
          u"  TRIM(TRAILING FROM US.RDB$FIELD_NAME)",
          u"FROM RDB$RELATION_CONSTRAINTS RC",
          u"JOIN RDB$REF_CONSTRAINTS R ON R.RDB$CONSTRAINT_NAME = RC.RDB$CONSTRAINT_NAME",
          u"JOIN RDB$RELATION_CONSTRAINTS UQ ON UQ.RDB$CONSTRAINT_NAME = R.RDB$CONST_NAME_UQ",
          u"JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = RC.RDB$INDEX_NAME",
          u"JOIN RDB$INDEX_SEGMENTS US ON US.RDB$INDEX_NAME = UQ.RDB$INDEX_NAME",
          u"  AND US.RDB$FIELD_POSITION = S.RDB$FIELD_POSITION",
          u"WHERE RC.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'",
          u"  AND (RC.RDB$RELATION_NAME = :TABLE_NAME OR UQ.RDB$RELATION_NAME = :TABLE_NAME)",
          u"ORDER BY RC.RDB$CONSTRAINT_NAME, S.RDB$FIELD_POSITION",
      },
      table_name);
  std::vector<ForeignKey> keys;
  for (; !query.Eof(); query.Next()) {
    if (keys.empty() || keys.back().name != Name(query, 0)) {
      keys.push_back(
          {Name(query, 0), Name(query, 1), {}, Name(query, 3), {}, RuleOf(Name(query, 2))});
    }
    keys.back().columns.push_back(Name(query, 4));
    keys.back().referenced_columns.push_back(Name(query, 5));
  }
  for (ForeignKey& key : keys) {
    if (key.table == table_name) constraints.references.push_back(key);
    if (key.referenced_table == table_name) constraints.referenced_by.push_back(std::move(key));
  }
}

}  // namespace

TableConstraints ReadConstraints(Transaction& transaction, const std::string& table_name) {
  TableConstraints constraints;
  constraints.unique = ReadUnique(transaction, table_name);
  constraints.checks = ReadChecks(transaction, table_name);
  ReadForeignKeys(transaction, table_name, constraints);
  return constraints;
}

}  // namespace db
