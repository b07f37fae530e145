#include "conversion/mapping_program.h"

namespace conversion {

template class BasicMappingProgram<db::Dataset, db::Dataset, CityLookup>;

std::string DescribeSourceKey(const std::vector<std::string>& key_columns, db::Dataset& source) {
  std::string description;
  for (const std::string& column : key_columns) {
    if (!description.empty()) description += ", ";
    description += column + "=" + TStr::ToUtf8(source.FieldByName(column).AsString());
  }
  return description;
}

}  // namespace conversion
