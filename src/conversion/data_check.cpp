#include "conversion/data_check.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <variant>

#include "conversion/mapping_program.h"
#include "db/code_page.h"
#include "db/error.h"
#include "db/query.h"
#include "db/table.h"
#include "db/transaction.h"
#include "funcoes/funcoes.h"

namespace conversion {
namespace {

// CheckProgress after this many rows of a phase; the displays pace themselves.
constexpr long long kProgressRows = 1000;

// What the rules did to the row being checked; kept until the row is known to go through.
class RowFindings final : public MappingFindings {
 public:
  void TextCut(const std::string& target_column, std::u16string_view before,
               std::u16string_view after) override {
    const std::u16string lost(before.substr(std::min(after.size(), before.size())));
    found.push_back({FindingKind::kTextCut, "", 0, "", target_column, std::u16string(before),
                     std::u16string(after), "lost '" + TStr::ToUtf8(lost) + "'"});
  }
  void CityNotFound(const std::string& target_column, std::u16string_view source_text,
                    bool integer_text, std::int32_t written) override {
    const std::string code = TStr::ToUtf8(source_text);
    const std::string message =
        integer_text ? "no CIDADE row has COD_CID_IBGE " + code
                     : "'" + code + "' is no integer IBGE code: looked up as 0";
    found.push_back({FindingKind::kCityNotFound, "", 0, "", target_column,
                     std::u16string(source_text), TStr::FromUtf8(std::to_string(written)),
                     message + "; " + std::to_string(written) + " was written"});
  }

  std::vector<Finding> found;
};

// The condition of the target rows a phase's clearing statement keeps ("Delete From T Where C"
// keeps "Not (C)"); none when it deletes every row.
std::optional<std::u16string> KeptRowsCondition(const Phase& phase) {
  const std::u16string& statement = phase.clearing_statement;
  const std::size_t where = statement.find(u" Where ");
  if (where == std::u16string::npos) return std::nullopt;
  return u"Not (" + statement.substr(where + 7) + u")";
}

// The text of the source column that the assignment to `target_column` reads, in the source's
// current row; "" when the column gets a constant or a number.
std::u16string SourceValueFor(const Mapping& mapping, const std::string& target_column,
                              db::Dataset& source) {
  const auto read = [&](const Assignment& assignment) -> std::optional<std::u16string> {
    if (assignment.target_column != target_column) return std::nullopt;
    if (assignment.value.kind != Value::Kind::kSource &&
        assignment.value.kind != Value::Kind::kCityLookup) {
      return std::u16string();
    }
    const db::Field* field = source.FindField(assignment.value.column);
    return field != nullptr ? field->AsString() : std::u16string();
  };
  for (const Step& step : mapping.steps) {
    if (const auto* assignment = std::get_if<Assignment>(&step)) {
      if (auto value = read(*assignment)) return *value;
      continue;
    }
    const Branch& branch = std::get<Branch>(step);
    for (const auto* side : {&branch.when_equal, &branch.otherwise}) {
      for (const Assignment& assignment : *side) {
        if (auto value = read(assignment)) return *value;
      }
    }
  }
  return {};
}

class PhaseChecker {
 public:
  PhaseChecker(DataModule& module, const Phase& phase, RunContext& context, FindingsSink* sink,
               CheckResult& result)
      : module_(module), phase_(phase), context_(context), sink_(sink), result_(result) {
    source_transaction_.SetReadOnly(true);
    target_transaction_.SetReadOnly(true);
    check_.phase = phase.name;
  }

  void Run() {
    for (const std::u16string& line : phase_.source_select) source_.SQL().Add(line);
    target_.SetTableName(phase_.target_table);
    target_.SetInsertMode(db::Table::InsertMode::kCheckOnly);
    target_.Open();
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      key_fields_.push_back(&target_.FieldByName(column));
    }
    for (int index = 0; index < target_.FieldCount(); ++index) {
      const db::Field& field = target_.Fields(index);
      if (!field.ReadOnly() && field.Family() != db::FieldFamily::kNone) fill_.push_back(index);
    }
    nulls_.assign(target_.FieldCount(), 0);
    ReadKeptRows();

    source_.Open();
    CityLookup cities(city_query_);
    MappingProgram program(phase_.mapping, source_, target_, module_.ADCKesto.Codepage(), cities);
    context_.observer.CheckProgress(phase_.name, 0, -1);
    std::int32_t number = phase_.numbering_start.value_or(0);
    long long row = 0;
    for (; !source_.Eof(); source_.Next()) {
      ++row;
      if (row % kProgressRows == 0) {
        context_.ThrowIfStopRequested();
        context_.observer.CheckProgress(phase_.name, row, -1);
      }
      if (CheckRow(program, row, number + 1)) ++number;
    }
    check_.rows = row;
    context_.observer.CheckProgress(phase_.name, row, row);
    for (int index = 0; index < target_.FieldCount(); ++index) {
      if (nulls_[index] == 0) continue;
      Add({FindingKind::kNullsDefaulted, phase_.name, 0, "", target_.Fields(index).FieldName(), {},
           NeutralText(target_.Fields(index)), std::to_string(nulls_[index])});
    }
    result_.phases.push_back(check_);
  }

 private:
  // The rows the clearing statement keeps stay in the table: their keys are taken, and their
  // NULLs are filled by the defaulting pass as well.
  void ReadKeptRows() {
    const std::optional<std::u16string> condition = KeptRowsCondition(phase_);
    if (!condition) return;
    db::Query kept("QryKesto", module_.ADCKesto, target_transaction_);
    kept.SQL().Add(u"Select * From " + TStr::FromUtf8(phase_.target_table));
    kept.SQL().Add(u"Where " + *condition);
    kept.Open();
    std::vector<db::Field*> key;
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      key.push_back(&kept.FieldByName(column));
    }
    for (; !kept.Eof(); kept.Next()) {
      target_keys_.emplace(KeyOf(key), 0);
      for (const int index : fill_) {
        const db::Field* field = kept.FindField(target_.Fields(index).FieldName());
        if (field != nullptr && field->IsNull()) ++nulls_[index];
      }
    }
  }

  // Maps and checks one row; true when it would go through.
  bool CheckRow(MappingProgram& program, long long row, std::int32_t number) {
    const std::string source_key = DescribeSourceKey(phase_.source_key, source_);
    RowFindings row_findings;
    std::string key;
    std::vector<int> null_fields;
    target_.Append();
    try {
      program.Run(number, &row_findings);
      key = KeyOf(key_fields_);
      for (const int index : fill_) {
        if (target_.Fields(index).IsNull()) null_fields.push_back(index);
      }
      target_.Post();
    } catch (const db::FieldValueError& error) {
      const db::Field& field = target_.FieldByName(error.FieldName());
      const std::u16string written =
          field.OversizeLength() > 0 ? module_.ADCKesto.Codepage().Decode(field.OversizeBytes())
                                     : std::u16string();
      target_.Cancel();
      return Fails(row, source_key, error.FieldName(),
                   SourceValueFor(phase_.mapping, error.FieldName(), source_), written,
                   error.what());
    } catch (const db::Error& error) {
      target_.Cancel();
      const Assignment* assignment = program.CurrentAssignment();
      const std::string column = assignment != nullptr ? assignment->target_column : "";
      return Fails(row, source_key, column, SourceValueFor(phase_.mapping, column, source_), {},
                   error.what());
    }
    if (!key_fields_.empty()) {
      const auto [taken, fresh] = target_keys_.emplace(key, row);
      if (!fresh) {
        const std::string by = taken->second == 0
                                   ? "a row the clearing statement keeps"
                                   : "source row " + std::to_string(taken->second);
        return Fails(row, source_key, KeyColumns(), DescribeKey(key), DescribeKey(key),
                     "the primary key of " + phase_.target_table + " " +
                         TStr::ToUtf8(DescribeKey(key)) + " is written by " + by + " already");
      }
    }
    for (const int index : null_fields) ++nulls_[index];
    for (Finding& finding : row_findings.found) {
      finding.phase = phase_.name;
      finding.source_row = row;
      finding.source_key = source_key;
      Add(std::move(finding));
    }
    if (!phase_.source_key.empty()) {
      const auto [first, fresh] = source_keys_.emplace(source_key, row);
      if (!fresh) {
        Add({FindingKind::kKeyRepeated, phase_.name, row, source_key, "", {}, {},
             "also written from source row " + std::to_string(first->second)});
      }
    }
    return true;
  }

  bool Fails(long long row, const std::string& source_key, const std::string& column,
             std::u16string source_value, std::u16string written_value,
             const std::string& message) {
    Finding finding{FindingKind::kWouldFail, phase_.name, row, source_key, column,
                    std::move(source_value), std::move(written_value), message};
    ++check_.failing_rows;
    result_.failing.push_back(finding);
    Add(std::move(finding));
    return false;
  }

  void Add(Finding finding) {
    ++check_.findings[static_cast<std::size_t>(finding.kind)];
    if (sink_ != nullptr) sink_->Add(finding);
  }

  static std::string KeyOf(const std::vector<db::Field*>& fields) {
    std::string key;
    for (const db::Field* field : fields) {
      key += TStr::ToUtf8(field->AsString());
      key += '\x1f';
    }
    return key;
  }

  std::string KeyColumns() const {
    std::string columns;
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      columns += (columns.empty() ? "" : ",") + column;
    }
    return columns;
  }

  // "CODIGO=5" from a key made by KeyOf.
  std::u16string DescribeKey(const std::string& key) const {
    std::string text;
    std::size_t start = 0;
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      const std::size_t end = key.find('\x1f', start);
      text += (text.empty() ? "" : ", ") + column + "=" + key.substr(start, end - start);
      start = end + 1;
    }
    return TStr::FromUtf8(text);
  }

  static std::u16string NeutralText(const db::Field& field) {
    switch (field.Family()) {
      case db::FieldFamily::kNumeric:
        return u"0";
      case db::FieldFamily::kString:
        return u" ";
      default:
        return u"30/12/1899";
    }
  }

  DataModule& module_;
  const Phase& phase_;
  RunContext& context_;
  FindingsSink* sink_;
  CheckResult& result_;
  PhaseCheck check_;
  db::Transaction source_transaction_{"CheckNorva", module_.ADCNorva};
  db::Transaction target_transaction_{"CheckKesto", module_.ADCKesto};
  db::Query source_{"QryNorva", module_.ADCNorva, source_transaction_};
  db::Table target_{"TblKesto", module_.ADCKesto, target_transaction_};
  db::Query city_query_{"QryKesto", module_.ADCKesto, target_transaction_};
  std::vector<db::Field*> key_fields_;
  std::vector<int> fill_;
  std::vector<long long> nulls_;  // by field index
  std::unordered_map<std::string, long long> target_keys_;  // key -> source row (0: kept row)
  std::unordered_map<std::string, long long> source_keys_;  // source key -> first source row
};

}  // namespace

CheckResult CheckData(DataModule& module, const std::vector<const Phase*>& phases,
                      RunContext& context, FindingsSink* findings) {
  CheckResult result;
  for (const Phase* phase : phases) {
    context.phase = phase->name;
    PhaseChecker(module, *phase, context, findings, result).Run();
  }
  context.phase.clear();
  return result;
}

}  // namespace conversion
