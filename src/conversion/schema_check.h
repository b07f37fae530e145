// Before a run changes anything: every phase resolved against both databases, so that a target
// that cannot take the mapping is known while the target is still whole.
#pragma once

#include <vector>

#include "conversion/data_module.h"
#include "conversion/phase.h"
#include "db/error.h"

namespace conversion {

// The databases do not fit the mapping: a column missing from a source select or a target table,
// a NOT NULL target column the mapping never assigns, a target that cannot be written. The
// message names the table and the column. An ordinary failure of the run (nothing has changed),
// not an error of the program.
class SchemaError : public db::Error {
 public:
  using db::Error::Error;
};

// Checks, on the connected databases of `module`, that the target can be written and, for each
// phase: every source column the mapping reads (branch tests and source key included) is a column
// of its select; every target column it writes is a column of its table (found regardless of
// letter case, as the run finds it); every column of the table that is NOT NULL, with a default or
// without, is one the mapping assigns (the run sends every column, so no default applies), save a
// column with a default in a table whose trigger may fill it before the insert. The
// selects are prepared, not executed; nothing is written. Throws SchemaError for the first
// mismatch, server errors as they come (a select the source refuses).
void CheckSchema(DataModule& module, const std::vector<const Phase*>& phases);

}  // namespace conversion
