// What a phase hands to the phase procedure: its target table, clearing statement, source select
// and column mapping.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/data_module.h"

namespace conversion {

// Commit after this many rows of a phase.
inline constexpr int kBatchSize = 200;

// One loop turn's view of the run: the current source row is QryNorva's, the appended target row
// TblKesto's. `number` is the phase's numbering counter, already raised for this row.
struct RowContext {
  DataModule& module;
  std::int32_t number;
};

struct Phase {
  std::string name;
  std::string target_table;
  std::u16string clearing_statement;
  std::vector<std::u16string> source_select;  // lines, added to QryNorva unchanged
  // The counter's value before the first row; the first row gets one more. None: no numbering.
  std::optional<std::int32_t> numbering_start;
  // Assigns the target columns of one row, in the mapping's order.
  std::function<void(RowContext&)> map_row;
};

}  // namespace conversion
