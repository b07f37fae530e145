#include "conversion/findings.h"

#include <algorithm>

namespace conversion {

std::string_view KindName(FindingKind kind) {
  switch (kind) {
    case FindingKind::kWouldFail:
      return "would fail";
    case FindingKind::kSkipped:
      return "skipped";
    case FindingKind::kTextCut:
      return "text cut";
    case FindingKind::kCityNotFound:
      return "city not found";
    case FindingKind::kKeyRepeated:
      return "key repeated";
    case FindingKind::kNullsDefaulted:
      return "nulls defaulted";
  }
  return "?";
}

long long TextCutTally::Count(const Finding& finding) {
  if (finding.kind != FindingKind::kTextCut) return 0;
  // A run has a few dozen cut columns at most: a search beats a map here.
  auto column = std::find_if(columns_.begin(), columns_.end(), [&](const TextCutColumn& known) {
    return known.target_column == finding.target_column && known.phase == finding.phase;
  });
  if (column == columns_.end()) {
    columns_.push_back({finding.phase, finding.target_column, 0, 0});
    column = columns_.end() - 1;
  }
  const std::size_t before = finding.source_value.size();
  const std::size_t after = finding.written_value.size();
  column->longest_loss = std::max(column->longest_loss, before > after ? before - after : 0);
  return ++column->cuts;
}

long long CheckResult::FailingRows() const {
  long long rows = 0;
  for (const PhaseCheck& phase : phases) rows += phase.failing_rows;
  return rows;
}

}  // namespace conversion
