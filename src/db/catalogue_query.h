// Selects over the system tables about one table, shared by the readers of its columns and of its
// constraints.
#pragma once

#include <initializer_list>
#include <string>

#include "db/code_page.h"
#include "db/database.h"
#include "db/query.h"

namespace db {

// Opens `query` on the select of `lines` over the system tables, whose parameter :TABLE_NAME is
// `table_name` (in the database's code page, as the catalogue holds it).
inline void OpenOnTableName(Query& query, std::initializer_list<const char16_t*> lines,
                            const std::string& table_name) {
  for (const char16_t* line : lines) query.SQL().Add(line);
  query.ParamByName("TABLE_NAME").SetAsString(query.Db().Codepage().Decode(table_name));
  query.Open();
}

}  // namespace db
