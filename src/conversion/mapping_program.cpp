#include "conversion/mapping_program.h"

#include <limits>

namespace conversion {

MappingProgram::MappingProgram(const Mapping& mapping, db::Dataset& source, db::Dataset& target,
                               const db::CodePage& target_code_page, CityLookup& cities)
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
    steps_.emplace_back(ResolvedBranch{&branch, source_.FindField(branch.test_column),
                                       Resolve(branch.when_equal), Resolve(branch.otherwise)});
  }
}

MappingProgram::Resolved MappingProgram::Resolve(const Assignment& assignment) {
  const bool reads_source = assignment.value.kind == Value::Kind::kSource ||
                            assignment.value.kind == Value::Kind::kCityLookup;
  return {&assignment, reads_source ? source_.FindField(assignment.value.column) : nullptr,
          target_.FindField(assignment.target_column)};
}

std::vector<MappingProgram::Resolved> MappingProgram::Resolve(
    const std::vector<Assignment>& assignments) {
  std::vector<Resolved> resolved;
  for (const Assignment& assignment : assignments) resolved.push_back(Resolve(assignment));
  return resolved;
}

void MappingProgram::Run(std::int32_t number, MappingFindings* findings) {
  for (const auto& step : steps_) {
    if (const auto* resolved = std::get_if<Resolved>(&step)) {
      Assign(*resolved, number, findings);
      continue;
    }
    const ResolvedBranch& branch = std::get<ResolvedBranch>(step);
    const Branch& table = *branch.branch;
    current_ = nullptr;
    const std::u16string test = ApplyRules(SourceField(branch.test, table.test_column).AsString(),
                                           table.test_rules, table.test_column, nullptr);
    for (const Resolved& resolved : test == table.equals ? branch.when_equal : branch.otherwise) {
      Assign(resolved, number, findings);
    }
  }
}

void MappingProgram::Assign(const Resolved& step, std::int32_t number, MappingFindings* findings) {
  const Assignment& assignment = *step.assignment;
  current_ = &assignment;
  const Value& value = assignment.value;
  switch (value.kind) {
    case Value::Kind::kSource: {
      db::Field& source = SourceField(step.source, value.column);
      switch (assignment.access) {
        case Access::kText: {
          const std::u16string text =
              ApplyRules(source.AsString(), assignment.rules, assignment.target_column, findings);
          TargetField(step.target, assignment.target_column).SetAsString(text);
          return;
        }
        case Access::kInteger: {
          const std::int32_t integer = source.AsInteger();
          TargetField(step.target, assignment.target_column).SetAsInteger(integer);
          return;
        }
        case Access::kFloating: {
          const double floating = source.AsFloat();
          TargetField(step.target, assignment.target_column).SetAsFloat(floating);
          return;
        }
      }
      return;
    }
    case Value::Kind::kConstant: {
      db::Field& target = TargetField(step.target, assignment.target_column);
      if (const auto* text = std::get_if<std::u16string>(&value.constant)) {
        target.SetAsString(*text);
      } else if (const auto* integer = std::get_if<std::int32_t>(&value.constant)) {
        target.SetAsInteger(*integer);
      } else if (const auto* floating = std::get_if<double>(&value.constant)) {
        target.SetAsFloat(*floating);
      }
      return;
    }
    case Value::Kind::kCounter:
      TargetField(step.target, assignment.target_column).SetAsInteger(number);
      return;
    case Value::Kind::kCityLookup: {
      const std::u16string code_text = SourceField(step.source, value.column).AsString();
      std::int32_t code = 0;
      const bool integer_text = TStr::TryStrToInt(code_text, code);
      const std::optional<std::int32_t> city = cities_.Find(integer_text ? code : 0);
      const std::int32_t written = city.value_or(0);
      TargetField(step.target, assignment.target_column).SetAsInteger(written);
      if (findings != nullptr && !(integer_text && city)) {
        findings->CityNotFound(assignment.target_column, code_text, integer_text, written);
      }
      return;
    }
  }
}

std::u16string MappingProgram::ApplyRules(std::u16string text, const std::vector<Rule>& rules,
                                          const std::string& target_column,
                                          MappingFindings* findings) const {
  for (const Rule& rule : rules) {
    switch (rule.kind) {
      case Rule::Kind::kCut: {
        std::u16string cut = TStr::Cut(text, rule.length);
        if (findings != nullptr && cut.size() != text.size()) {
          findings->TextCut(target_column, text, cut);
        }
        text = std::move(cut);
        break;
      }
      case Rule::Kind::kUpperCase:
        text = TStr::UpperCase(text, can_store_);
        break;
      case Rule::Kind::kStrDef: {
        std::u16string result = TStr::StrDef(text, rule.default_text, rule.length, can_store_);
        if (findings != nullptr) {
          const std::u16string whole =
              TStr::StrDef(text, rule.default_text, std::numeric_limits<int>::max(), can_store_);
          if (whole != result) findings->TextCut(target_column, whole, result);
        }
        text = std::move(result);
        break;
      }
      case Rule::Kind::kFormatCPFCNPJ:
        text = TStr::FormatCPFCNPJ(text);
        break;
    }
  }
  return text;
}

db::Field& MappingProgram::SourceField(db::Field* resolved, const std::string& column) {
  return resolved != nullptr ? *resolved : source_.FieldByName(column);
}

db::Field& MappingProgram::TargetField(db::Field* resolved, const std::string& column) {
  return resolved != nullptr ? *resolved : target_.FieldByName(column);
}

std::string DescribeSourceKey(const std::vector<std::string>& key_columns, db::Dataset& source) {
  std::string description;
  for (const std::string& column : key_columns) {
    if (!description.empty()) description += ", ";
    description += column + "=" + TStr::ToUtf8(source.FieldByName(column).AsString());
  }
  return description;
}

}  // namespace conversion
