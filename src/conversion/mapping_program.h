// Runs a mapping table (mapping.h) over rows: its columns are looked up once, then each call
// assigns one target row from one source row, in the table's order.
//
// The interpreter is written once, over any source, target and city answers that offer what a
// dataset and CityLookup offer; MappingProgram is it over the data layer's datasets, as the run and
// the pre-flight check use it. The benchmark's baseline runs the same interpreter over its own
// source row and parameter buffer, so that it differs from the converter only in how it writes.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "conversion/city_lookup.h"
#include "conversion/mapping.h"
#include "db/code_page.h"
#include "db/dataset.h"
#include "funcoes/funcoes.h"

namespace conversion {

// What the rules did to a row that an operator may want to know of. Told during
// MappingProgram::Run, for the row being mapped.
class MappingFindings {
 public:
  // A cut lost text: `after` is the value the cut left, a start of `before`. For a cut rule the
  // texts around the cut; for StrDef its result without and with its length.
  virtual void TextCut(const std::string& target_column, std::u16string_view before,
                       std::u16string_view after) = 0;
  // The IBGE code `source_text` ("" for NULL) found no CIDADE row, or is no integer text and was
  // looked up as 0 (`integer_text` false); `written` went into the column: 0, or the city of
  // code 0 when the text was no integer.
  virtual void CityNotFound(const std::string& target_column, std::u16string_view source_text,
                            bool integer_text, std::int32_t written) = 0;

 protected:
  ~MappingFindings() = default;
};

// `Source` and `Target` look their columns up as a dataset does: FindField(name) gives a pointer to
// the column's field or nullptr, FieldByName(name) the field or the error a missing column is.
// Source fields read with AsString, AsInteger and AsFloat; target fields write with SetAsString,
// SetAsInteger and SetAsFloat, with the data layer's rules for each (db/field.h). `Cities`
// answers Find(ibge_code) as CityLookup::Find does.
template <typename Source, typename Target, typename Cities>
class BasicMappingProgram {
 public:
  // Looks every column of `mapping` up by name, once, in `source` and `target`. A column that one
  // of them lacks is not an error here: the row that first needs it fails as FieldByName fails
  // ("TblKesto: Field 'CPF' not found"), so a branch's columns are needed only by rows that take
  // it. `target_code_page` decides which capitals the upper-casing rule may make; `cities` serves
  // the city lookups. Every argument must outlive the program, and the fields found must stay
  // valid (datasets open on the same statement and table).
  BasicMappingProgram(const Mapping& mapping, Source& source, Target& target,
                      const db::CodePage& target_code_page, Cities& cities);
  BasicMappingProgram(const BasicMappingProgram&) = delete;
  BasicMappingProgram& operator=(const BasicMappingProgram&) = delete;

  // Assigns the target's current row (appended or being edited) from the source's current row, in
  // the mapping's order: each assignment reads its source, applies its rules, then writes its
  // target column. `number` is the numbering counter for this row. `findings`, when given, hears
  // of cuts that lost text and of city lookups that found nothing; without it nothing is compared
  // or reported. Errors are those of reading and writing fields; the row is left as far as it got.
  void Run(std::int32_t number, MappingFindings* findings = nullptr);

  // The assignment Run was making when it threw: a failure can name its source and target column
  // with it. nullptr before the first Run, while a branch reads its test column, and once Run has
  // assigned the whole row, so that a failure of what follows (the row's post) names no column.
  const Assignment* CurrentAssignment() const { return current_; }

 private:
  using SourceField =
      std::remove_pointer_t<decltype(std::declval<Source&>().FindField(std::string_view()))>;
  using TargetField =
      std::remove_pointer_t<decltype(std::declval<Target&>().FindField(std::string_view()))>;

  struct Resolved {
    const Assignment* assignment;
    SourceField* source;  // nullptr: none, or not in the source
    TargetField* target;  // nullptr: not in the target
  };
  struct ResolvedBranch {
    const Branch* branch;
    SourceField* test;
    std::vector<Resolved> when_equal;
    std::vector<Resolved> otherwise;
  };

  Resolved Resolve(const Assignment& assignment);
  std::vector<Resolved> Resolve(const std::vector<Assignment>& assignments);
  void Assign(const Resolved& step, std::int32_t number, MappingFindings* findings);
  std::u16string ApplyRules(std::u16string text, const std::vector<Rule>& rules,
                            const std::string& target_column, MappingFindings* findings) const;
  SourceField& SourceColumn(SourceField* resolved, const std::string& column) {
    return resolved != nullptr ? *resolved : source_.FieldByName(column);
  }
  TargetField& TargetColumn(TargetField* resolved, const std::string& column) {
    return resolved != nullptr ? *resolved : target_.FieldByName(column);
  }

  Source& source_;
  Target& target_;
  Cities& cities_;
  TStr::CanStore can_store_;
  std::vector<std::variant<Resolved, ResolvedBranch>> steps_;
  const Assignment* current_ = nullptr;
};

// The run's and the check's interpreter: from a source dataset (QryNorva) to a target dataset
// (TblKesto), with the run's city lookup.
using MappingProgram = BasicMappingProgram<db::Dataset, db::Dataset, CityLookup>;
extern template class BasicMappingProgram<db::Dataset, db::Dataset, CityLookup>;

// "ID_PRODUTO=9": the key columns' names and values in the source's current row, for messages
// that name a source row. Throws as FieldByName does for a key the source lacks.
std::string DescribeSourceKey(const std::vector<std::string>& key_columns, db::Dataset& source);

// The interpreter's definitions follow; each kind of rows instantiates them once, explicitly (the
// converter's in mapping_program.cpp).

template <typename Source, typename Target, typename Cities>
BasicMappingProgram<Source, Target, Cities>::BasicMappingProgram(
    const Mapping& mapping, Source& source, Target& target, const db::CodePage& target_code_page,
    Cities& cities)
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

template <typename Source, typename Target, typename Cities>
auto BasicMappingProgram<Source, Target, Cities>::Resolve(const Assignment& assignment)
    -> Resolved {
  const bool reads_source = assignment.value.kind == Value::Kind::kSource ||
                            assignment.value.kind == Value::Kind::kCityLookup;
  return {&assignment, reads_source ? source_.FindField(assignment.value.column) : nullptr,
          target_.FindField(assignment.target_column)};
}

template <typename Source, typename Target, typename Cities>
auto BasicMappingProgram<Source, Target, Cities>::Resolve(
    const std::vector<Assignment>& assignments) -> std::vector<Resolved> {
  std::vector<Resolved> resolved;
  for (const Assignment& assignment : assignments) resolved.push_back(Resolve(assignment));
  return resolved;
}

template <typename Source, typename Target, typename Cities>
void BasicMappingProgram<Source, Target, Cities>::Run(std::int32_t number,
                                                      MappingFindings* findings) {
  for (const auto& step : steps_) {
    if (const auto* resolved = std::get_if<Resolved>(&step)) {
      Assign(*resolved, number, findings);
      continue;
    }
    const ResolvedBranch& branch = std::get<ResolvedBranch>(step);
    const Branch& table = *branch.branch;
    current_ = nullptr;
    const std::u16string test = ApplyRules(SourceColumn(branch.test, table.test_column).AsString(),
                                           table.test_rules, table.test_column, nullptr);
    for (const Resolved& resolved : test == table.equals ? branch.when_equal : branch.otherwise) {
      Assign(resolved, number, findings);
    }
  }
  current_ = nullptr;
}

template <typename Source, typename Target, typename Cities>
void BasicMappingProgram<Source, Target, Cities>::Assign(const Resolved& step, std::int32_t number,
                                                         MappingFindings* findings) {
  const Assignment& assignment = *step.assignment;
  current_ = &assignment;
  const Value& value = assignment.value;
  switch (value.kind) {
    case Value::Kind::kSource: {
      SourceField& source = SourceColumn(step.source, value.column);
      switch (assignment.access) {
        case Access::kText: {
          const std::u16string text =
              ApplyRules(source.AsString(), assignment.rules, assignment.target_column, findings);
          TargetColumn(step.target, assignment.target_column).SetAsString(text);
          return;
        }
        case Access::kInteger: {
          const std::int32_t integer = source.AsInteger();
          TargetColumn(step.target, assignment.target_column).SetAsInteger(integer);
          return;
        }
        case Access::kFloating: {
          const double floating = source.AsFloat();
          TargetColumn(step.target, assignment.target_column).SetAsFloat(floating);
          return;
        }
      }
      return;
    }
    case Value::Kind::kConstant: {
      TargetField& target = TargetColumn(step.target, assignment.target_column);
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
      TargetColumn(step.target, assignment.target_column).SetAsInteger(number);
      return;
    case Value::Kind::kCityLookup: {
      const std::u16string code_text = SourceColumn(step.source, value.column).AsString();
      std::int32_t code = 0;
      const bool integer_text = TStr::TryStrToInt(code_text, code);
      const std::optional<std::int32_t> city = cities_.Find(integer_text ? code : 0);
      const std::int32_t written = city.value_or(0);
      TargetColumn(step.target, assignment.target_column).SetAsInteger(written);
      if (findings != nullptr && !(integer_text && city)) {
        findings->CityNotFound(assignment.target_column, code_text, integer_text, written);
      }
      return;
    }
  }
}

template <typename Source, typename Target, typename Cities>
std::u16string BasicMappingProgram<Source, Target, Cities>::ApplyRules(
    std::u16string text, const std::vector<Rule>& rules, const std::string& target_column,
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

}  // namespace conversion
