// Whether a target row would go through a write, asked without writing it: the pre-flight check's
// judge of each row. A refusal is a value, the verdict, not an exception: the check meets many.
#pragma once

#include <string>
#include <vector>

#include "db/table.h"

namespace conversion {

// What a write of one row would meet.
struct Verdict {
  std::string column;  // the column refused; "" when the row is refused as a whole
  std::string reason;  // in the words the write's refusal would use; "" when the row goes through
  // The value the write would send for `column`, as text, when the column alone cannot hold it
  // (a text too long); "" otherwise.
  std::u16string written_value;

  bool Passes() const { return reason.empty(); }
};

class RowValidator {
 public:
  // `table` is open, and stays open on the same fields while the validator is used.
  explicit RowValidator(const db::Table& table);

  // The verdict on the row being inserted into the table: what Post refuses (PostRefusal), and a
  // NULL left in a NOT NULL column with a default, which Post sends and the server refuses, in
  // the server's words ("validation error for column "T"."C", value "*** null ***""), unless a
  // trigger fires before the insert and may give the column its value (only the server can tell
  // then). The first refused field in column order decides.
  Verdict Check() const;

 private:
  const db::Table& table_;
  // Looked at for every row: pointers, in column order, cost less than the table's field list.
  std::vector<const db::Field*> fields_;
  std::vector<const db::Field*> not_null_;  // none when a trigger fires before the insert
};

}  // namespace conversion
