#include "baseline/row_mapping.h"

#include <algorithm>

namespace baseline {
namespace {

using conversion::Assignment;
using conversion::Branch;
using conversion::Rule;
using conversion::Step;
using conversion::Value;

bool LooksUpCity(const Assignment& assignment) {
  return assignment.value.kind == Value::Kind::kCityLookup;
}

}  // namespace

bool LooksUpCities(const conversion::Mapping& mapping) {
  return std::any_of(mapping.steps.begin(), mapping.steps.end(), [](const Step& step) {
    if (const auto* assignment = std::get_if<Assignment>(&step)) return LooksUpCity(*assignment);
    const Branch& branch = std::get<Branch>(step);
    return std::any_of(branch.when_equal.begin(), branch.when_equal.end(), LooksUpCity) ||
           std::any_of(branch.otherwise.begin(), branch.otherwise.end(), LooksUpCity);
  });
}

RowMapping::RowMapping(const conversion::Mapping& mapping, const SourceRow& source,
                       Parameters& target, const db::CodePage& target_code_page,
                       const CityMap& cities)
    : source_(source),
      target_(target),
      cities_(cities),
      can_store_([&target_code_page](char16_t unit) { return target_code_page.Represents(unit); }) {
  for (const Step& step : mapping.steps) {
    if (const auto* assignment = std::get_if<Assignment>(&step)) {
      steps_.emplace_back(Resolve(*assignment));
      continue;
    }
    const Branch& branch = std::get<Branch>(step);
    steps_.emplace_back(BranchSlots{&branch, &source_.Find(branch.test_column),
                                    Resolve(branch.when_equal), Resolve(branch.otherwise)});
  }
}

RowMapping::Slot RowMapping::Resolve(const Assignment& assignment) const {
  const bool reads_source =
      assignment.value.kind == Value::Kind::kSource || LooksUpCity(assignment);
  return {&assignment, reads_source ? &source_.Find(assignment.value.column) : nullptr,
          target_.Find(assignment.target_column)};
}

std::vector<RowMapping::Slot> RowMapping::Resolve(
    const std::vector<Assignment>& assignments) const {
  std::vector<Slot> slots;
  for (const Assignment& assignment : assignments) slots.push_back(Resolve(assignment));
  return slots;
}

void RowMapping::Map(std::int32_t number) {
  for (const auto& step : steps_) {
    if (const auto* slot = std::get_if<Slot>(&step)) {
      Assign(*slot, number);
      continue;
    }
    const BranchSlots& branch = std::get<BranchSlots>(step);
    const bool equal =
        ApplyRules(branch.test->AsString(), branch.branch->test_rules) == branch.branch->equals;
    for (const Slot& slot : equal ? branch.when_equal : branch.otherwise) Assign(slot, number);
  }
}

void RowMapping::Assign(const Slot& slot, std::int32_t number) {
  const Assignment& assignment = *slot.assignment;
  const Value& value = assignment.value;
  switch (value.kind) {
    case Value::Kind::kSource:
      switch (assignment.access) {
        case conversion::Access::kText:
          target_.SetText(slot.target, ApplyRules(slot.source->AsString(), assignment.rules));
          return;
        case conversion::Access::kInteger:
          target_.SetInteger(slot.target, slot.source->AsInteger());
          return;
        case conversion::Access::kFloating:
          target_.SetFloat(slot.target, slot.source->AsFloat());
          return;
      }
      return;
    case Value::Kind::kConstant:
      if (const auto* text = std::get_if<std::u16string>(&value.constant)) {
        target_.SetText(slot.target, *text);
      } else if (const auto* integer = std::get_if<std::int32_t>(&value.constant)) {
        target_.SetInteger(slot.target, *integer);
      } else if (const auto* floating = std::get_if<double>(&value.constant)) {
        target_.SetFloat(slot.target, *floating);
      }
      return;
    case Value::Kind::kCounter:
      target_.SetInteger(slot.target, number);
      return;
    case Value::Kind::kCityLookup: {
      // A code that is no integer text is looked up as 0.
      const auto city = cities_.find(TStr::StrToIntDef(slot.source->AsString(), 0));
      target_.SetInteger(slot.target, city == cities_.end() ? 0 : city->second);
      return;
    }
  }
}

std::u16string RowMapping::ApplyRules(std::u16string text, const std::vector<Rule>& rules) const {
  for (const Rule& rule : rules) {
    switch (rule.kind) {
      case Rule::Kind::kCut:
        text = TStr::Cut(text, rule.length);
        break;
      case Rule::Kind::kUpperCase:
        text = TStr::UpperCase(text, can_store_);
        break;
      case Rule::Kind::kStrDef:
        text = TStr::StrDef(text, rule.default_text, rule.length, can_store_);
        break;
      case Rule::Kind::kFormatCPFCNPJ:
        text = TStr::FormatCPFCNPJ(text);
        break;
    }
  }
  return text;
}

}  // namespace baseline
