// What the rules did to a row, as findings: the pre-flight check's, and a run's without the check,
// which reports the same of the rows it writes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/findings.h"
#include "conversion/mapping_program.h"
#include "db/field.h"

namespace conversion {

// Collects the findings of the row being mapped (MappingProgram::Run), without their phase, row
// and key: kept until the row is known to go through.
class RowFindings final : public MappingFindings {
 public:
  void TextCut(const std::string& target_column, std::u16string_view before,
               std::u16string_view after) override;
  void CityNotFound(const std::string& target_column, std::u16string_view source_text,
                    bool integer_text, std::int32_t written) override;

  std::vector<Finding> found;
};

// The kNullsDefaulted finding of `count` NULLs of `field` that the defaulting pass fills, with the
// neutral value it writes.
Finding NullsDefaulted(const std::string& phase, const db::Field& field, long long count);

}  // namespace conversion
