#include "conversion/mapping_document.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <variant>

#include "conversion/phase.h"
#include "funcoes/funcoes.h"

namespace conversion {
namespace {

constexpr const char* kIntroduction =
    R"(# Column mappings

What the conversion writes into each target column, phase by phase, in the order of assignment.
This file is generated from the mapping tables the converter runs
(`src/conversion/*_phase.cpp`); do not edit it by hand. After changing a table, regenerate it with
`cmake --build build --target mapping-doc`.

Every phase empties its target table with its clearing statement, then appends one target row per
row of its source select, assigning the columns below in order; a column not listed is inserted as
NULL. After the last row, every column still NULL in the table (also a text column given an empty
text, which is stored as NULL) receives a neutral value: 0 for numbers, one blank for texts,
30 December 1899 for dates and times.

**Value**: a source column of the select, a constant, the numbering counter, or the city lookup.

**Access**: how the value is read from its source column and written to its target column: as
*text*, as *integer* or as *floating* value. A NULL source column reads as the empty text, or
as 0 from a numeric column.

**Rules**, applied to text values in the order listed:

- *cut to N*: the first N characters; the rest is dropped.
- *upper-cased*: letters become capitals (ç → Ç); a letter whose capital the target's code page
  cannot store (µ, ƒ) and ß stay as they are.
- *StrDef(default, N)*: the default when the value is blank or contains `***`, else the value; then
  trimmed, upper-cased, cut to N and trimmed again.
- *CPF/CNPJ mask*: 11 digits become 999.999.999-99, 14 digits 99.999.999/9999-99; any other value is
  only trimmed.

**City lookup**: the source code, read as text, is converted to an integer (0 when it is not an
integer text), and the `CODIGO` of the first `CIDADE` row whose `COD_CID_IBGE` equals it (as
`Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG` returns it) is written; 0 when there is
none.
)";

std::string Code(const std::string& text) {
  return "`" + text + "`";
}

// A constant as it is written in the table: texts quoted, floating values with a decimal point.
std::string ConstantText(const Value& value) {
  if (const auto* text = std::get_if<std::u16string>(&value.constant)) {
    return "\"" + TStr::ToUtf8(*text) + "\"";
  }
  if (const auto* integer = std::get_if<std::int32_t>(&value.constant)) {
    return std::to_string(*integer);
  }
  char number[32];
  const double floating = std::get<double>(value.constant);
  std::snprintf(number, sizeof number, floating == std::trunc(floating) ? "%.1f" : "%g", floating);
  return number;
}

std::string ValueText(const Value& value) {
  switch (value.kind) {
    case Value::Kind::kSource:
      return Code(value.column);
    case Value::Kind::kConstant:
      return "constant " + ConstantText(value);
    case Value::Kind::kCounter:
      return "the numbering counter";
    case Value::Kind::kCityLookup:
      return "city lookup of " + Code(value.column);
  }
  return {};
}

std::string RuleText(const Rule& rule) {
  switch (rule.kind) {
    case Rule::Kind::kCut:
      return "cut to " + std::to_string(rule.length);
    case Rule::Kind::kUpperCase:
      return "upper-cased";
    case Rule::Kind::kStrDef:
      return "StrDef(\"" + TStr::ToUtf8(rule.default_text) + "\", " + std::to_string(rule.length) +
             ")";
    case Rule::Kind::kFormatCPFCNPJ:
      return "CPF/CNPJ mask";
  }
  return {};
}

std::string RulesText(const std::vector<Rule>& rules) {
  std::string text;
  for (const Rule& rule : rules) text += (text.empty() ? "" : ", then ") + RuleText(rule);
  return text.empty() ? "—" : text;
}

const char* AccessText(Access access) {
  switch (access) {
    case Access::kText:
      return "text";
    case Access::kInteger:
      return "integer";
    case Access::kFloating:
      return "floating";
  }
  return "";
}

void AddRow(std::string& out, const std::string& number, const Assignment& assignment,
            const std::string& condition) {
  out += "| " + number + " | " + Code(assignment.target_column) + " | " + condition +
         ValueText(assignment.value) + " | " + RulesText(assignment.rules) + " | " +
         AccessText(assignment.access) + " |\n";
}

std::string NumberingText(const Phase& phase) {
  if (!phase.numbering_start) return "none";
  const std::int32_t start = *phase.numbering_start;
  return "starts at " + std::to_string(start) + " and is raised by 1 before each row (the first " +
         "row gets " + std::to_string(start + 1) + ")";
}

std::string Names(const std::vector<std::string>& names) {
  std::string text;
  for (const std::string& name : names) text += (text.empty() ? "" : ", ") + Code(name);
  return text;
}

std::string AfterStepText(const Phase& phase) {
  const SequenceUpdate& update = *phase.after_step;
  return Code(TStr::ToUtf8(update.statement)) + " with " + Code(update.register_parameter) + " \"" +
         TStr::ToUtf8(update.register_code) + "\" and " + Code(update.number_parameter) +
         " the numbering counter's last value (0 without " + phase.name + ")";
}

void AddPhase(std::string& out, const Phase& phase) {
  out += "\n## " + phase.name + ": " + phase.target_table + "\n\n";
  out += "- Target table: " + Code(phase.target_table) + "\n";
  out += "- Clearing statement: " + Code(TStr::ToUtf8(phase.clearing_statement)) + "\n";
  if (phase.kept_rows) {
    out += "- Rows the clearing statement keeps: " + Code(TStr::ToUtf8(*phase.kept_rows)) + "\n";
  }
  out += "- Numbering counter: " + NumberingText(phase) + "\n";
  out += "- Source rows named in messages by: " + Names(phase.source_key) + "\n";
  if (phase.after_step) out += "- After the phase: " + AfterStepText(phase) + "\n";
  out += "\nSource select:\n\n```sql\n";
  for (const std::u16string& line : phase.source_select) out += TStr::ToUtf8(line) + "\n";
  out += "```\n";

  std::string branches;
  std::string table =
      "\n| # | Target column | Value | Rules, in order | Access |\n|---|---|---|---|---|\n";
  int number = 0;
  for (const Step& step : phase.mapping.steps) {
    if (const auto* assignment = std::get_if<Assignment>(&step)) {
      AddRow(table, std::to_string(++number), *assignment, "");
      continue;
    }
    const Branch& branch = std::get<Branch>(step);
    branches += "\nRows are told apart by " + Code(branch.test_column);
    if (!branch.test_rules.empty()) branches += " (" + RulesText(branch.test_rules) + ")";
    branches += ": exactly \"" + TStr::ToUtf8(branch.equals) + "\" makes a " +
                branch.when_equal_label + ", any other value (NULL included) a " +
                branch.otherwise_label + ". A row gets only the columns of its own kind.\n";
    // The two kinds share their numbers, told apart by the kind's initial: 2c and 2p.
    const int before = number;
    for (const auto& [label, assignments] :
         {std::pair{&branch.when_equal_label, &branch.when_equal},
          std::pair{&branch.otherwise_label, &branch.otherwise}}) {
      int kind_number = before;
      for (const Assignment& assignment : *assignments) {
        AddRow(table, std::to_string(++kind_number) + label->substr(0, 1), assignment,
               "*" + *label + ":* ");
      }
      number = std::max(number, kind_number);
    }
  }
  out += branches + table;
}

}  // namespace

std::string MappingDocument() {
  std::string out = kIntroduction;
  for (const Phase* phase : Phases()) AddPhase(out, *phase);
  return out;
}

}  // namespace conversion
