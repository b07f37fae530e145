// The phase procedure of the baseline: clear the target table, copy every row of the source select
// through one prepared INSERT that names every writable column, commit-retaining every 200 rows,
// then fill the NULL columns in one set-based UPDATE.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "baseline/firebird.h"
#include "baseline/message.h"

namespace baseline {

constexpr unsigned kSourceDialect = 1;
constexpr unsigned kTargetDialect = 3;
constexpr int kBatchSize = 200;

struct Databases {
  Client& client;
  Attachment& source;
  Transaction& source_transaction;
  Attachment& target;
  Transaction& target_transaction;
};

// A phase's column mapping.
class Mapping {
 public:
  virtual ~Mapping() = default;
  // Once per phase, before the first row: find the columns by name.
  virtual void Resolve(const Message& source, const Message& target) = 0;
  // `target` has every column NULL on entry.
  virtual void Map(const Message& source, Message& target, std::int32_t number) = 0;
};

struct PhaseDefinition {
  std::string table;
  std::string clearing_statement;
  std::vector<std::string> source_select;  // lines
  std::int32_t numbering_start = 0;        // the first row gets numbering_start + 1
  std::unique_ptr<Mapping> mapping;
};

struct PhaseResult {
  long long rows = 0;
  std::int32_t last_number = 0;
};

PhaseResult RunPhase(Databases& databases, PhaseDefinition& phase);

// IBGE code -> CODIGO of the target's CIDADE, the first row of a code winning.
using CityMap = std::unordered_map<std::int32_t, std::int32_t>;
CityMap LoadCities(Databases& databases);

// MST_PROX of the ACADMEST register, then a commit-retaining.
void UpdateSequence(Databases& databases, const std::string& register_name, std::int32_t value);

}  // namespace baseline
