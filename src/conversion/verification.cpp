#include "conversion/verification.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "conversion/data_check.h"
#include "conversion/mapping_program.h"
#include "conversion/phase.h"
#include "conversion/rows_by_key.h"
#include "conversion/schema_check.h"
#include "db/query.h"
#include "db/transaction.h"
#include "funcoes/funcoes.h"
#include "funcoes/otr.h"

namespace conversion {
namespace {

// Ask for a stop after this many target rows read.
constexpr long long kStopRows = 1000;

// A row's compared values in one string, so that equal rows (nearly all) cost one comparison and
// a row of a large table little memory: each value is its length in one code unit (kNull for
// NULL) and its text. Values longer than a code unit can count are cut to that length before
// they are compared, which no column of these tables comes near.
constexpr char16_t kNull = 0xFFFF;

void AppendValue(std::u16string& packed, const db::Field& field) {
  if (field.IsNull()) {
    packed += kNull;
    return;
  }
  const std::u16string text = field.AsString();
  const std::size_t length = std::min<std::size_t>(text.size(), kNull - 1);
  packed += static_cast<char16_t>(length);
  packed.append(text, 0, length);
}

// The values of a packed row, in column order; none for NULL.
std::vector<std::optional<std::u16string_view>> Unpack(std::u16string_view packed) {
  std::vector<std::optional<std::u16string_view>> values;
  for (std::size_t at = 0; at < packed.size();) {
    const char16_t length = packed[at++];
    if (length == kNull) {
      values.emplace_back(std::nullopt);
      continue;
    }
    values.emplace_back(packed.substr(at, length));
    at += length;
  }
  return values;
}

// "CODIGO=5" from the key columns of the current row.
std::string DescribeKey(const std::vector<db::Field*>& key) {
  std::string text;
  for (const db::Field* field : key) {
    text += (text.empty() ? "" : ", ") + field->FieldName() + "=" +
            (field->IsNull() ? std::string("NULL") : TStr::ToUtf8(field->AsString()));
  }
  return text;
}

// The columns a phase's rows are compared in and keyed by, as the target table has them.
struct ComparedColumns {
  std::vector<std::string> names;  // of the columns compared, in the table's order
  // The primary key; a table without one (a bare ACADCLIE) is keyed by the column the mapping
  // assigns first, the running number or the supplier's own.
  std::vector<std::string> key;
};

// A row the mapping gives, as the verification keeps it until the target's row is read.
struct ExpectedRow {
  long long source_row = 0;
  std::string source_key;  // "ID_PRODUTO=9"
  std::string target_key;  // "CODIGO=5"
  std::u16string values;   // packed, the neutral values in place of NULLs
};

// One phase's expected rows, by key: filled by the check (on the thread that checks the phase),
// then compared with the target on the verification's thread.
class ExpectedRows final : public MappedRows {
 public:
  explicit ExpectedRows(const Phase& phase) : phase_(phase) {}

  void Add(long long source_row, db::Dataset& source, db::Table& target) override {
    if (!columns_) Describe(target);
    ExpectedRow row;
    row.source_row = source_row;
    row.source_key = DescribeSourceKey(phase_.source_key, source);
    row.target_key = DescribeKey(key_fields_);
    for (std::size_t index = 0; index < fields_.size(); ++index) {
      db::Field& field = *fields_[index];
      // What the defaulting pass gives a NULL, as the column holds it.
      if (field.IsNull() && neutral_[index]) field.SetAsString(*neutral_[index]);
      AppendValue(row.values, field);
    }
    rows_.emplace(RowsByKey::KeyOf(key_fields_, integer_key_), std::move(row));
    ++count_;
  }

  // Rows expected: the check's rows that would go through.
  long long Count() const { return count_; }
  const std::optional<ComparedColumns>& Columns() const { return columns_; }
  std::map<RowsByKey::Key, ExpectedRow>& Rows() { return rows_; }

 private:
  void Describe(db::Table& target) {
    ComparedColumns columns;
    for (int index = 0; index < target.FieldCount(); ++index) {
      db::Field& field = target.Fields(index);
      if (field.ReadOnly()) continue;  // computed by the server
      columns.names.push_back(field.FieldName());
      fields_.push_back(&field);
      const std::optional<TOtr::NeutralValue> neutral = TOtr::NeutralValueOf(field.DataType());
      neutral_.push_back(neutral ? std::optional<std::u16string>(neutral->text) : std::nullopt);
    }
    columns.key = target.PrimaryKeyColumns();
    if (columns.key.empty()) columns.key = {phase_.mapping.TargetColumns().front()};
    for (const std::string& column : columns.key)
      key_fields_.push_back(&target.FieldByName(column));
    integer_key_ = RowsByKey::IsInteger(key_fields_);
    columns_ = std::move(columns);
  }

  const Phase& phase_;
  std::optional<ComparedColumns> columns_;              // from the first row
  std::vector<db::Field*> fields_;                      // compared, of the check's target table
  std::vector<std::optional<std::u16string>> neutral_;  // by compared field
  std::vector<db::Field*> key_fields_;
  bool integer_key_ = false;
  std::map<RowsByKey::Key, ExpectedRow> rows_;
  long long count_ = 0;
};

class Comparison {
 public:
  Comparison(DataModule& module, RunContext& context, FindingsSink* findings)
      : module_(module), context_(context), findings_(findings) {
    transaction_.SetReadOnly(true);
    transaction_.StartTransaction();
  }

  // The phase's target rows, read in one pass ordered by key, against its expected rows.
  void Compare(const Phase& phase, ExpectedRows& expected) {
    context_.phase = phase.name;
    std::map<RowsByKey::Key, ExpectedRow>& rows = expected.Rows();
    const std::optional<ComparedColumns>& columns = expected.Columns();
    db::Query target("QryKesto", module_.ADCKesto, transaction_);
    target.SQL().Add(u"Select * From " + TStr::FromUtf8(phase.target_table));
    if (phase.kept_rows) target.SQL().Add(u"Where Not (" + *phase.kept_rows + u")");
    target.Open();
    if (!columns) {
      // No row expected: every row there is extra.
      std::vector<db::Field*> first{&target.Fields(0)};
      for (; !target.Eof(); target.Next()) Extra(phase, DescribeKey(first));
      return;
    }
    std::vector<db::Field*> key;
    for (const std::string& column : columns->key) key.push_back(&target.FieldByName(column));
    std::vector<const db::Field*> fields;
    for (const std::string& column : columns->names) fields.push_back(&target.FieldByName(column));
    const bool integer_key = RowsByKey::IsInteger(key);
    std::u16string found;
    long long read = 0;
    for (; !target.Eof(); target.Next()) {
      if (++read % kStopRows == 0) context_.ThrowIfStopRequested();
      found.clear();
      for (const db::Field* field : fields) AppendValue(found, *field);
      const auto row = rows.find(RowsByKey::KeyOf(key, integer_key));
      if (row == rows.end()) {
        Extra(phase, DescribeKey(key));
        continue;
      }
      if (row->second.values == found) {
        ++result_.rows_equal;
      } else {
        Differs(phase, row->second, found, columns->names);
      }
      rows.erase(row);
    }
    for (const auto& [unused, row] : rows) {
      Add({FindingKind::kMissing,
           phase.name,
           row.source_row,
           row.source_key,
           "",
           {},
           {},
           phase.target_table + " " + row.target_key});
    }
    rows.clear();
  }

  // The step after the phase: the counter its update leaves, in the row it updates.
  void CompareAfterStep(const Phase& phase, const ExpectedRows& expected) {
    if (!phase.after_step) return;
    const SequenceUpdate& update = *phase.after_step;
    const std::int32_t last_number =
        phase.numbering_start ? *phase.numbering_start + static_cast<std::int32_t>(expected.Count())
                              : 0;
    db::Query sequence("QryKesto", module_.ADCKesto, transaction_);
    sequence.SQL().Add(u"Select " + TStr::FromUtf8(update.number_parameter) + u" From " +
                       TStr::FromUtf8(update.table) + u" Where " +
                       TStr::FromUtf8(update.register_parameter) + u" = :" +
                       TStr::FromUtf8(update.register_parameter));
    sequence.ParamByName(update.register_parameter).SetAsString(update.register_code);
    sequence.Open();
    const std::string row =
        update.table + " " + update.register_parameter + "=" + TStr::ToUtf8(update.register_code);
    const std::u16string expected_text = TStr::FromUtf8(std::to_string(last_number));
    if (sequence.Eof()) {
      Add({FindingKind::kMissing,
           phase.name,
           0,
           "",
           update.number_parameter,
           expected_text,
           {},
           row});
      return;
    }
    const db::Field& number = sequence.Fields(0);
    if (!number.IsNull() && number.AsInteger() == last_number) {
      ++result_.rows_equal;
      return;
    }
    Add({FindingKind::kDiffers, phase.name, 0, "", update.number_parameter, expected_text,
         number.IsNull() ? u"" : number.AsString(), row});
  }

  VerifyResult Result() && { return std::move(result_); }

 private:
  void Extra(const Phase& phase, const std::string& target_key) {
    Add({FindingKind::kExtra,
         phase.name,
         0,
         "",
         "",
         {},
         {},
         phase.target_table + " " + target_key});
  }

  // One finding per column that differs.
  void Differs(const Phase& phase, const ExpectedRow& row, std::u16string_view found,
               const std::vector<std::string>& names) {
    const auto expected_values = Unpack(row.values);
    const auto found_values = Unpack(found);
    for (std::size_t index = 0; index < names.size(); ++index) {
      if (expected_values[index] == found_values[index]) continue;
      Add({FindingKind::kDiffers, phase.name, row.source_row, row.source_key, names[index],
           std::u16string(expected_values[index].value_or(u"")),
           std::u16string(found_values[index].value_or(u"")),
           phase.target_table + " " + row.target_key});
    }
  }

  void Add(Finding finding) {
    ++result_.differences;
    if (findings_ != nullptr) findings_->Add(finding);
    if (result_.listed.size() < kListedDifferences) result_.listed.push_back(std::move(finding));
  }

  DataModule& module_;
  RunContext& context_;
  FindingsSink* findings_;
  db::Transaction transaction_{"VerifyKesto", module_.ADCKesto};
  VerifyResult result_;
};

}  // namespace

VerifyResult VerifyTarget(DataModule& module, RunContext& context, FindingsSink* findings) {
  if (!module.ADCNorva.Connected()) module.ADCNorva.Open();
  if (!module.ADCKesto.Connected()) module.ADCKesto.Open();
  const std::vector<const Phase*>& phases = Phases();
  CheckSchema(module, phases);
  std::vector<std::unique_ptr<ExpectedRows>> expected;
  std::vector<MappedRows*> mapped;
  for (const Phase* phase : phases) {
    expected.push_back(std::make_unique<ExpectedRows>(*phase));
    mapped.push_back(expected.back().get());
  }
  // The check maps every row and finds those that would fail, which no run writes.
  CheckData(module, phases, context, nullptr, mapped);
  Comparison comparison(module, context, findings);
  for (std::size_t index = 0; index < phases.size(); ++index) {
    comparison.Compare(*phases[index], *expected[index]);
    comparison.CompareAfterStep(*phases[index], *expected[index]);
  }
  context.phase.clear();
  return std::move(comparison).Result();
}

}  // namespace conversion
