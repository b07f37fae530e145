// The constraints of a table as the catalogue records them, beyond its columns' NOT NULL and its
// primary key (which Table reads): what a check of rows before they are written must know.
#pragma once

#include <string>
#include <vector>

namespace db {

class Transaction;

// A unique constraint, or a unique index of no constraint. `columns` is empty for an index on an
// expression.
struct UniqueKey {
  std::string name;  // the constraint's, or the index's when it is of no constraint
  bool is_index = false;
  std::vector<std::string> columns;  // as stored, in key order
};

// The condition a row must not make FALSE: a CHECK constraint of the table, or the CHECK of the
// domain of one of its columns.
struct CheckCondition {
  std::string name;       // the constraint's, or the domain's
  std::string column;     // for a domain's CHECK: the column of that domain (its VALUE)
  std::u16string source;  // as written: "CHECK (PRECO_VEND < 30)", "check (value > 0)"
};

enum class DeleteRule { kRestrict, kCascade, kSetNull, kSetDefault };

// A foreign key: each row of `table` whose `columns` are all non-NULL names a row of
// `referenced_table` with those values in `referenced_columns`.
struct ForeignKey {
  std::string name;
  std::string table;
  std::vector<std::string> columns;
  std::string referenced_table;
  std::vector<std::string> referenced_columns;
  DeleteRule on_delete = DeleteRule::kRestrict;  // NO ACTION is RESTRICT
};

struct TableConstraints {
  std::vector<UniqueKey> unique;          // active, besides the primary key
  std::vector<CheckCondition> checks;     // the table's first, then the domains' in column order
  std::vector<ForeignKey> references;     // from the table to others (and to itself)
  std::vector<ForeignKey> referenced_by;  // from other tables (and itself) into the table
};

// Reads them through `transaction` for the table named as stored (upper case unless created
// quoted). Server errors as they come.
TableConstraints ReadConstraints(Transaction& transaction, const std::string& table_name);

}  // namespace db
