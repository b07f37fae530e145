// The pre-flight data check: every row of every phase through the run's own mapping into a row of
// the target table, which RowValidator judges as a write would and which is then forgotten.
// Nothing is written to either database; both are read in read-only transactions.
#pragma once

#include <vector>

#include "conversion/data_module.h"
#include "conversion/findings.h"
#include "conversion/phase.h"
#include "conversion/run_context.h"
#include "db/dataset.h"
#include "db/table.h"

namespace conversion {

// Hears of every row of one phase that would go through, as its mapping gives it: the
// verification's expected rows. Called on the thread that checks the phase, between the row's
// checks and the row's cancellation: `target` holds the mapped row (before the defaulting pass),
// `source` the source row it came from.
class MappedRows {
 public:
  virtual void Add(long long source_row, db::Dataset& source, db::Table& target) = 0;

 protected:
  ~MappedRows() = default;
};

// Checks the phases in order on the connected databases of `module` (after CheckSchema). A row
// would fail for whatever its mapping throws (a number out of range, a character the code page
// lacks, a text that is no integer) and its Verdict refuses (a required column left NULL, a text
// longer than its column), and when it would write a primary key of the target that an earlier
// row, or a row the clearing statement keeps, already has; the check then goes on with the next
// row. The result keeps the first kListedFailingRows failing rows and every failing row's number.
// Rows that would fail are numbered as a run without them numbers the rest. Findings go to
// `findings` (when given) in phase and source-row order, the nulls the defaulting pass will fill at
// the end of each phase; progress goes to the context's observer. A requested stop ends the check
// with RunStopped. The first phase is checked on the calling thread through the module's
// connections, the others meanwhile on a thread of their own through connections of their own (the
// same settings); the observer and the sink are only called from the calling thread. `mapped`, when
// not empty, holds one MappedRows (or nullptr) per phase.
CheckResult CheckData(DataModule& module, const std::vector<const Phase*>& phases,
                      RunContext& context, FindingsSink* findings,
                      const std::vector<MappedRows*>& mapped = {});

}  // namespace conversion
