#include "conversion/findings.h"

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

long long CheckResult::FailingRows() const {
  long long rows = 0;
  for (const PhaseCheck& phase : phases) rows += phase.failing_rows;
  return rows;
}

}  // namespace conversion
