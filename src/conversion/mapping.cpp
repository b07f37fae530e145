#include "conversion/mapping.h"

#include <algorithm>

namespace conversion {
namespace {

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

bool ReadsSource(const Assignment& assignment) {
  return assignment.value.kind == Value::Kind::kSource ||
         assignment.value.kind == Value::Kind::kCityLookup;
}

bool WritesColumn(const std::vector<Assignment>& assignments, const std::string& column) {
  return std::any_of(assignments.begin(), assignments.end(), [&](const Assignment& assignment) {
    return assignment.target_column == column;
  });
}

// The target columns the steps write; with `every_row`, a branch's columns only when both of its
// branches write them.
std::vector<std::string> Targets(const std::vector<Step>& steps, bool every_row) {
  std::vector<std::string> names;
  for (const Step& step : steps) {
    if (const auto* assignment = std::get_if<Assignment>(&step)) {
      AddOnce(names, assignment->target_column);
      continue;
    }
    const Branch& branch = std::get<Branch>(step);
    for (const Assignment& assignment : branch.when_equal) {
      if (!every_row || WritesColumn(branch.otherwise, assignment.target_column)) {
        AddOnce(names, assignment.target_column);
      }
    }
    if (every_row) continue;
    for (const Assignment& assignment : branch.otherwise) AddOnce(names, assignment.target_column);
  }
  return names;
}

}  // namespace

std::vector<std::string> Mapping::SourceColumns() const {
  std::vector<std::string> names;
  const auto add = [&names](const Assignment& assignment) {
    if (ReadsSource(assignment)) AddOnce(names, assignment.value.column);
  };
  for (const Step& step : steps) {
    if (const auto* assignment = std::get_if<Assignment>(&step)) {
      add(*assignment);
      continue;
    }
    const Branch& branch = std::get<Branch>(step);
    AddOnce(names, branch.test_column);
    std::for_each(branch.when_equal.begin(), branch.when_equal.end(), add);
    std::for_each(branch.otherwise.begin(), branch.otherwise.end(), add);
  }
  return names;
}

std::vector<std::string> Mapping::TargetColumns() const {
  return Targets(steps, /*every_row=*/false);
}

std::vector<std::string> Mapping::TargetColumnsOfEveryRow() const {
  return Targets(steps, /*every_row=*/true);
}

}  // namespace conversion
