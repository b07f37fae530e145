// What a run without the pre-flight check reports of the rows it writes, as the check would have:
// text cuts, cities not found, source keys repeated, and the NULLs the defaulting fills. A run
// after the check reports only the rows it leaves out: the check has reported the rest.
#pragma once

#include <string>
#include <vector>

#include "conversion/data_module.h"
#include "conversion/findings.h"
#include "conversion/phase.h"
#include "conversion/row_findings.h"
#include "conversion/rows_by_key.h"

namespace conversion {

class RunFindings {
 public:
  // `source` is the phase's open source select; `sink` receives the findings.
  RunFindings(const Phase& phase, db::Dataset& source, FindingsSink& sink);

  // The collector for the row about to be mapped, emptied.
  MappingFindings& Row() {
    row_.found.clear();
    return row_;
  }
  // After source row `row` was posted: its findings, and its source key when an earlier row had
  // it.
  void RowWritten(long long row);
  // Before the defaulting pass over `target` (open): one finding per column holding NULLs that
  // the pass fills, with their count. Reads the table once through `module.QryKesto`.
  void CountNulls(DataModule& module, db::Table& target);

 private:
  const Phase& phase_;
  db::Dataset& source_;
  FindingsSink& sink_;
  RowFindings row_;
  std::vector<db::Field*> key_fields_;
  bool integer_key_ = false;
  RowsByKey keys_;
};

}  // namespace conversion
