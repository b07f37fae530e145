// A CHECK condition of the target rewritten so that the server can evaluate it on the values of a
// row before the row is written: each column it reads becomes a parameter of that column's type.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace conversion {

struct RowCondition {
  // The condition without its CHECK, each column read as "CAST(:N2K_Pi AS TYPE OF COLUMN
  // "T"."C")", i the column's place in the list of columns given; `columns` are the columns
  // read, in the order read.
  std::u16string sql;
  std::vector<std::string> columns;
};

// Rewrites `source` ("CHECK (PRECO_VEND < 30)", as the catalogue keeps it) for the table
// `table` with the columns `columns` (as stored). For a domain's CHECK, `domain_column` names the
// column of the domain, which VALUE stands for; only VALUE is a column then. Columns are found
// unquoted in any letter case, or quoted exactly, optionally qualified by the table; string
// literals (also q'...'), quoted names that are no column and comments stay as they are. Nothing
// when the condition cannot be rewritten safely: it holds a select, or a name qualified by
// something other than the table (NEW, OLD, another table's alias), or it does not start with
// CHECK.
std::optional<RowCondition> RewriteCheck(std::u16string_view source, const std::string& table,
                                         const std::vector<std::string>& columns,
                                         const std::string& domain_column = "");

// The parameter text of `column` of `table` (quoted, as dialect 3 writes names) as parameter
// N2K_P`index`: "CAST(:N2K_P0 AS TYPE OF COLUMN "ACADPROD"."PRECO_VEND")".
std::u16string ColumnParameter(const std::string& table, const std::string& column, int index);

// `name` as dialect 3 quotes it.
std::u16string QuotedName(const std::string& name);

}  // namespace conversion
