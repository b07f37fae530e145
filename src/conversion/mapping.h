// A phase's column mapping as data: per target column where its value comes from (a source column,
// a constant, the numbering counter or the city lookup), the text rules applied to it in order and
// the kind of access that reads and writes it. A table is written once in its phase's file and
// serves the run, the mapping document and any check of a target's schema; MappingProgram runs it.
//
// To add a column: add one line to the phase's table, in the place where the column is to be
// assigned (the order of assignments is the table's order).
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace conversion {

// How a value is read from its source column and written to its target column: as text, as
// integer or as floating value (a 64-bit double).
enum class Access { kText, kInteger, kFloating };

// One text rule; rules apply to text values only, in the order listed.
struct Rule {
  enum class Kind {
    kCut,            // the first `length` code units
    kUpperCase,      // the upper-casing rule; a letter whose capital the target cannot store stays
    kStrDef,         // TStr::StrDef with `default_text` and `length`
    kFormatCPFCNPJ,  // TStr::FormatCPFCNPJ
  };
  Kind kind;
  int length = 0;
  std::u16string default_text;
};

inline Rule Cut(int length) {
  return {Rule::Kind::kCut, length, {}};
}
inline Rule UpperCase() {
  return {Rule::Kind::kUpperCase, 0, {}};
}
inline Rule StrDef(std::u16string default_text, int length) {
  return {Rule::Kind::kStrDef, length, std::move(default_text)};
}
inline Rule FormatCPFCNPJ() {
  return {Rule::Kind::kFormatCPFCNPJ, 0, {}};
}

// Where a target column's value comes from.
struct Value {
  enum class Kind {
    kSource,      // `column` of the current source row, read with the assignment's access
    kConstant,    // `constant`, whose type matches the access
    kCounter,     // the phase's numbering counter
    kCityLookup,  // `column` read as text, converted to an integer with the default 0, and the
                  // target's CIDADE.CODIGO for that IBGE code (0 when none)
  };
  Kind kind;
  std::string column;
  std::variant<std::monostate, std::u16string, std::int32_t, double> constant;
};

struct Assignment {
  std::string target_column;
  Value value;
  Access access;
  std::vector<Rule> rules;  // for text values only
};

// Table-building helpers, so that a mapping reads as a table.
inline Assignment Text(std::string target, std::string source, std::vector<Rule> rules = {}) {
  return {std::move(target),
          {Value::Kind::kSource, std::move(source), {}},
          Access::kText,
          std::move(rules)};
}
inline Assignment Integer(std::string target, std::string source) {
  return {std::move(target), {Value::Kind::kSource, std::move(source), {}}, Access::kInteger, {}};
}
inline Assignment Floating(std::string target, std::string source) {
  return {std::move(target), {Value::Kind::kSource, std::move(source), {}}, Access::kFloating, {}};
}
inline Assignment Constant(std::string target, std::u16string text) {
  return {std::move(target), {Value::Kind::kConstant, {}, std::move(text)}, Access::kText, {}};
}
inline Assignment Constant(std::string target, std::int32_t integer) {
  return {std::move(target), {Value::Kind::kConstant, {}, integer}, Access::kInteger, {}};
}
inline Assignment Constant(std::string target, double floating) {
  return {std::move(target), {Value::Kind::kConstant, {}, floating}, Access::kFloating, {}};
}
inline Assignment Counter(std::string target) {
  return {std::move(target), {Value::Kind::kCounter, {}, {}}, Access::kInteger, {}};
}
inline Assignment CityOf(std::string target, std::string ibge_code_column) {
  return {std::move(target),
          {Value::Kind::kCityLookup, std::move(ibge_code_column), {}},
          Access::kInteger,
          {}};
}

// Assignments made only for some rows: `test_column` is read as text, `test_rules` are applied,
// and the result is compared with `equals` for exact equality of the whole text. Only the columns
// of the branch taken are looked up, so a target without the other branch's columns converts until
// the first row that needs them.
struct Branch {
  std::string test_column;
  std::vector<Rule> test_rules;
  std::u16string equals;
  std::string when_equal_label;  // what the rows are, for the document ("company")
  std::vector<Assignment> when_equal;
  std::string otherwise_label;  // ("person")
  std::vector<Assignment> otherwise;
};

using Step = std::variant<Assignment, Branch>;

struct Mapping {
  std::vector<Step> steps;  // in the order of assignment

  // Every source column some row reads (branch tests and both branches included), in the order of
  // first use, each once.
  std::vector<std::string> SourceColumns() const;
  // Every target column some row writes (both branches), in the order of first assignment.
  std::vector<std::string> TargetColumns() const;
  // The target columns every row writes: a branch's columns only when both branches write them.
  std::vector<std::string> TargetColumnsOfEveryRow() const;
};

}  // namespace conversion
