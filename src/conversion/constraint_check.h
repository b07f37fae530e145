// The target's constraints beyond NOT NULL and the primary key, checked on each row the check maps
// before the run writes it: unique constraints and indexes, CHECK constraints of the table and of
// its columns' domains, and foreign keys to other tables. What only a trigger decides stays
// unchecked.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/dataset.h"
#include "db/query.h"
#include "db/table.h"
#include "db/transaction.h"

namespace conversion {

// A constraint the row being checked would break.
struct BrokenConstraint {
  std::string columns;    // "PRECO_VEND", "COD_BARRA,UNIDADE"
  std::u16string values;  // "PRECO_VEND=35.5"
  std::string message;    // names the constraint and what the row breaks in it
};

// A constraint the check cannot evaluate before the run.
struct UncheckedConstraint {
  std::string name;
  std::string reason;
};

class RowConstraints {
 public:
  // Reads the constraints of `target` (open, in kCheckOnly mode) through `transaction` and
  // prepares their evaluation by the server; a condition the server cannot evaluate on its own
  // (see RewriteCheck) is left unchecked, as is a foreign key to the table itself. `filled` are
  // the fields (by index) whose NULLs the defaulting pass gives a neutral value after the rows
  // are written: a row must then still keep every constraint.
  RowConstraints(db::Table& target, db::Transaction& transaction, std::vector<int> filled);
  ~RowConstraints();
  RowConstraints(const RowConstraints&) = delete;
  RowConstraints& operator=(const RowConstraints&) = delete;

  const std::vector<UncheckedConstraint>& Unchecked() const { return unchecked_; }

  // A row the clearing statement keeps, current in `kept` (a dataset with the table's columns):
  // its unique keys are taken.
  void Keep(db::Dataset& kept);
  // The row being appended to the target, as the mapping left it: the first constraint it breaks,
  // found by the server for CHECKs and foreign keys (NULL passes both) as the row is inserted and
  // again as the defaulting pass leaves it, or against the keys of earlier rows and kept rows for
  // unique keys (as the defaulting pass leaves them; a key with a NULL column repeats nothing).
  // Throws the server's errors that are no fault of the row (a lost connection).
  std::optional<BrokenConstraint> Evaluate();
  // The row last evaluated goes through: its unique keys are taken by source row `row`.
  void Claim(long long row);

 private:
  struct Unique;
  struct Condition;
  void BindColumns(db::Query& query);
  // `defaulted`: the row as the defaulting pass leaves it, which the message says.
  std::optional<BrokenConstraint> EvaluateConditions(bool defaulted);
  std::optional<std::string> KeyOf(const std::vector<db::Field*>& fields,
                                   const std::vector<int>& indices) const;
  // The finding, its message `pattern` given the condition (%1$s), the values it read (%2$s) and
  // the server's words (%3$s) when it could not be evaluated.
  std::optional<BrokenConstraint> Broken(const Condition& condition, const char* pattern,
                                         std::string_view error = {});

  db::Table& target_;
  db::Transaction& transaction_;
  std::vector<bool> filled_;  // by field index
  std::vector<UncheckedConstraint> unchecked_;
  std::vector<std::unique_ptr<Unique>> unique_;
  std::vector<std::unique_ptr<Condition>> conditions_;
  std::unique_ptr<db::Query> all_conditions_;  // one statement for every condition of a row
};

}  // namespace conversion
