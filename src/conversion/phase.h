// What a phase hands to the phase procedure: its target table, clearing statement, source select,
// numbering and column mapping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/mapping.h"

namespace conversion {

// Commit after this many rows of a phase.
inline constexpr int kBatchSize = 200;

struct Phase {
  std::string name;
  std::string target_table;
  std::u16string clearing_statement;
  std::vector<std::u16string> source_select;  // lines, added to QryNorva unchanged
  // The counter's value before the first row; the first row gets one more. None: no numbering.
  std::optional<std::int32_t> numbering_start;
  // The source columns that name a source row in messages ("ID_PRODUTO=9"); not necessarily
  // unique, since a row of the select may repeat its key (a product with two price rows).
  std::vector<std::string> source_key;
  Mapping mapping;
};

}  // namespace conversion
