// Which source row each target row came from, for as long as the target table may still hold the
// row back (packed inserts): a row the server refuses after its Post returned is then named as a
// row-at-a-time run names it.
#pragma once

#include <deque>
#include <string>
#include <utility>

#include "conversion/run_context.h"
#include "db/error.h"
#include "db/table.h"

namespace conversion {

// What names a source row in a failure report.
struct RowOrigin {
  long long source_row = 0;  // 1-based row of the phase's source select
  std::string source_key;    // "ID_PRODUTO=9", or "" when the row is named by its number alone
};

class RowOrigins {
 public:
  // `target` is the open table the phase appends to; it must outlive this object.
  explicit RowOrigins(db::Table& target) : target_(target) {}

  // Right before each Post: the origin of the row about to be posted. Forgets the rows the table
  // has sent, so that at most a block's worth is kept.
  void Posting(const RowOrigin& origin);

  // For a catch block around the posting loop and the sending of the rows it left held. A refused
  // row becomes the context's failing row. Any other failure ends the run after the row being
  // written, so the rows posted before it must be written, as they are one at a time: the rows
  // the table still holds are sent first, and a refusal among them takes the failure's place,
  // since that row came first. Rethrows.
  [[noreturn]] void RethrowNamingTheRow(RunContext& context) const;

 private:
  void Name(const db::RefusedRowError& refused, RunContext& context) const;

  db::Table& target_;
  std::deque<std::pair<long long, RowOrigin>> origins_;  // by the table's insert number
};

}  // namespace conversion
