// What a phase is: its target table, clearing statement, the rows that statement keeps, source
// select, numbering, column mapping and the step after it. The run, the pre-flight check, the
// schema check, the mapping document and the benchmark's baseline all take the phases from
// Phases().
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "conversion/mapping.h"

namespace conversion {

// Commit after this many rows of a phase.
inline constexpr int kBatchSize = 200;

// A statement run once after the phase's procedure, given the numbering counter's last value: the
// product sequence update. It is committed with what the phase left pending.
struct SequenceUpdate {
  std::string table;               // the table it writes, "ACADMEST"
  std::u16string statement;        // with the two named parameters below
  std::string register_parameter;  // set as text to `register_code`
  std::u16string register_code;
  std::string number_parameter;  // set as integer to the counter's last value (0 without rows)
};

struct Phase {
  // "products": the phase's identifier in the report's `phase` column and the mapping document,
  // the same in every language; PhaseDisplayName gives it in the operator's.
  std::string name;
  std::string target_table;
  std::u16string clearing_statement;
  // The rows of target_table that the clearing statement keeps, as a condition over its columns
  // ("CODIGO <= 1 Or CODIGO Is Null": a NULL key is not greater than 1); none when it deletes
  // every row. The check takes their keys as written already and counts their NULLs with the
  // phase's, which the defaulting pass fills.
  std::optional<std::u16string> kept_rows = std::nullopt;
  std::vector<std::u16string> source_select;  // lines, added to QryNorva unchanged
  // The counter's value before the first row; the first row gets one more. None: no numbering.
  std::optional<std::int32_t> numbering_start;
  // The source columns that name a source row in messages ("ID_PRODUTO=9"); not necessarily
  // unique, since a row of the select may repeat its key (a product with two price rows).
  std::vector<std::string> source_key;
  Mapping mapping;
  std::optional<SequenceUpdate> after_step = std::nullopt;
};

// Every phase, in the order of the run: products, customers, suppliers.
const std::vector<const Phase*>& Phases();

// A phase's name (Phase::name, PhaseProgress::name) as a person reads it in the operator's
// language: "produtos" for "products".
std::string PhaseDisplayName(const std::string& name);

}  // namespace conversion
