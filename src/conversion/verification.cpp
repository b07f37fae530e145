#include "conversion/verification.h"

#include <atomic>
#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "conversion/data_check.h"
#include "conversion/mapping_program.h"
#include "conversion/phase.h"
#include "conversion/rows_by_key.h"
#include "conversion/schema_check.h"
#include "db/database.h"
#include "db/query.h"
#include "db/table.h"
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

// The columns a phase's rows are compared in, in the table's order: every column but those the
// server computes. Keyed by the primary key; a table without one (a bare ACADCLIE) by the column
// the mapping assigns first, the running number or the supplier's own.
struct ComparedColumns {
  std::vector<db::Field*> fields;
  std::vector<db::Field*> key;
  bool integer_key = false;
};

ComparedColumns ColumnsOf(const Phase& phase, db::Table& table, db::Dataset& rows) {
  ComparedColumns columns;
  for (int index = 0; index < table.FieldCount(); ++index) {
    const db::Field& field = table.Fields(index);
    if (!field.ReadOnly()) columns.fields.push_back(&rows.FieldByName(field.FieldName()));
  }
  std::vector<std::string> key = table.PrimaryKeyColumns();
  if (key.empty()) key = {phase.mapping.TargetColumns().front()};
  for (const std::string& column : key) columns.key.push_back(&rows.FieldByName(column));
  columns.integer_key = RowsByKey::IsInteger(columns.key);
  return columns;
}

// A row of the target, as the verification keeps it until its expected row comes.
struct FoundRow {
  std::string target_key;  // "CODIGO=5"
  std::u16string values;   // packed
};

// A row the mapping gives.
struct ExpectedRow {
  RowsByKey::Key key;
  long long source_row = 0;
  std::string source_key;  // "ID_PRODUTO=9"
  std::string target_key;
  std::u16string values;  // packed, the neutral values in place of NULLs
};

// One phase's comparison. The target's rows are read on a thread of their own while the check
// maps the source's; each expected row is compared as soon as the target's rows are all read
// (kept until then), on the thread that checks the phase. The differences are kept for the
// verification's thread, which alone reports them.
class PhaseComparison final : public MappedRows {
 public:
  explicit PhaseComparison(const Phase& phase) : phase_(phase) {}

  const Phase& GetPhase() const { return phase_; }

  // On the reading thread: every row of the target table but those the clearing statement keeps.
  void ReadTarget(db::Database& target, const std::atomic<bool>& abandon) {
    db::Transaction transaction("VerifyKesto", target);
    transaction.SetReadOnly(true);
    db::Table table("TblKesto", target, transaction);
    table.SetTableName(phase_.target_table);
    table.Open();
    db::Query rows("QryKesto", target, transaction);
    rows.SQL().Add(u"Select * From " + TStr::FromUtf8(phase_.target_table));
    if (phase_.kept_rows) rows.SQL().Add(u"Where Not (" + *phase_.kept_rows + u")");
    rows.Open();
    const ComparedColumns columns = ColumnsOf(phase_, table, rows);
    long long read = 0;
    for (; !rows.Eof(); rows.Next()) {
      if (++read % kStopRows == 0 && abandon.load()) return;
      FoundRow row{DescribeKey(columns.key), {}};
      for (const db::Field* field : columns.fields) AppendValue(row.values, *field);
      const RowsByKey::Key key = RowsByKey::KeyOf(columns.key, columns.integer_key);
      // A key the target holds twice (a table without its primary key): the second is extra.
      if (found_.contains(key)) {
        repeated_.push_back(std::move(row.target_key));
        continue;
      }
      found_.emplace(key, std::move(row));
    }
    found_ready_.store(true, std::memory_order_release);
  }

  // On the thread that checks the phase.
  void Add(long long source_row, db::Dataset& source, db::Table& target) override {
    if (!columns_) columns_ = ColumnsOf(phase_, target, target);
    ExpectedRow row;
    row.key = RowsByKey::KeyOf(columns_->key, columns_->integer_key);
    row.source_row = source_row;
    row.source_key = DescribeSourceKey(phase_.source_key, source);
    row.target_key = DescribeKey(columns_->key);
    for (db::Field* field : columns_->fields) {
      // What the defaulting pass gives a NULL, as the column holds it.
      if (field->IsNull()) {
        if (const auto neutral = TOtr::NeutralValueOf(field->DataType())) {
          field->SetAsString(neutral->text);
        }
      }
      AppendValue(row.values, *field);
    }
    ++expected_;
    if (!found_ready_.load(std::memory_order_acquire)) {
      waiting_.push_back(std::move(row));
      return;
    }
    CompareWaiting();
    Compare(row);
  }

  // On the verification's thread, once the check and the reading are done: the expected rows
  // still waiting, then the target's rows no expected row had. Returns the differences.
  std::vector<Finding> Finish() {
    CompareWaiting();
    for (const auto& [unused, row] : found_) {
      differences_.push_back(
          {FindingKind::kExtra, phase_.name, 0, "", "", {}, {}, Row(row.target_key)});
    }
    for (const std::string& target_key : repeated_) {
      differences_.push_back(
          {FindingKind::kExtra, phase_.name, 0, "", "", {}, {}, Row(target_key)});
    }
    found_.clear();
    return std::move(differences_);
  }

  long long Expected() const { return expected_; }
  long long Equal() const { return equal_; }

 private:
  std::string Row(const std::string& target_key) const {
    return phase_.target_table + " " + target_key;
  }

  void CompareWaiting() {
    for (const ExpectedRow& row : waiting_) Compare(row);
    waiting_.clear();
  }

  void Compare(const ExpectedRow& row) {
    const auto found = found_.find(row.key);
    if (found == found_.end()) {
      differences_.push_back({FindingKind::kMissing,
                              phase_.name,
                              row.source_row,
                              row.source_key,
                              "",
                              {},
                              {},
                              Row(row.target_key)});
      return;
    }
    if (found->second.values == row.values) {
      ++equal_;
    } else {
      // One difference per column.
      const auto expected_values = Unpack(row.values);
      const auto found_values = Unpack(found->second.values);
      for (std::size_t index = 0; index < columns_->fields.size(); ++index) {
        if (expected_values[index] == found_values[index]) continue;
        differences_.push_back({FindingKind::kDiffers, phase_.name, row.source_row, row.source_key,
                                columns_->fields[index]->FieldName(),
                                std::u16string(expected_values[index].value_or(u"")),
                                std::u16string(found_values[index].value_or(u"")),
                                Row(row.target_key)});
      }
    }
    found_.erase(found);
  }

  const Phase& phase_;
  std::optional<ComparedColumns> columns_;  // of the check's target table, from the first row
  std::map<RowsByKey::Key, FoundRow> found_;
  std::vector<std::string> repeated_;  // keys of rows found again, of the reading thread
  std::atomic<bool> found_ready_{false};
  std::vector<ExpectedRow> waiting_;
  std::vector<Finding> differences_;
  long long expected_ = 0;
  long long equal_ = 0;
};

class Differences {
 public:
  explicit Differences(FindingsSink* findings) : findings_(findings) {}

  void Add(Finding finding) {
    ++result_.differences;
    if (findings_ != nullptr) findings_->Add(finding);
    if (result_.listed.size() < kListedDifferences) result_.listed.push_back(std::move(finding));
  }
  void Equal(long long rows) { result_.rows_equal += rows; }
  VerifyResult Result() && { return std::move(result_); }

 private:
  FindingsSink* findings_;
  VerifyResult result_;
};

// The step after the phase: the counter its update leaves, in the row it updates.
void CompareAfterStep(DataModule& module, const Phase& phase, long long expected_rows,
                      Differences& differences) {
  if (!phase.after_step) return;
  const SequenceUpdate& update = *phase.after_step;
  const std::int32_t last_number =
      phase.numbering_start ? *phase.numbering_start + static_cast<std::int32_t>(expected_rows) : 0;
  db::Transaction transaction("VerifyKesto", module.ADCKesto);
  transaction.SetReadOnly(true);
  db::Query sequence("QryKesto", module.ADCKesto, transaction);
  // The update's parameters are named after the columns they set and select.
  sequence.SQL().Add(u"Select " + TStr::FromUtf8(update.number_parameter) + u" From " +
                     TStr::FromUtf8(update.table) + u" Where " +
                     TStr::FromUtf8(update.register_parameter) + u" = :" +
                     TStr::FromUtf8(update.register_parameter));
  sequence.ParamByName(update.register_parameter).SetAsString(update.register_code);
  sequence.Open();
  const std::string row =
      update.table + " " + update.register_parameter + "=" + TStr::ToUtf8(update.register_code);
  const std::u16string expected = TStr::FromUtf8(std::to_string(last_number));
  if (sequence.Eof()) {
    differences.Add(
        {FindingKind::kMissing, phase.name, 0, "", update.number_parameter, expected, {}, row});
    return;
  }
  const db::Field& number = sequence.Fields(0);
  if (!number.IsNull() && number.AsInteger() == last_number) {
    differences.Equal(1);
    return;
  }
  differences.Add({FindingKind::kDiffers, phase.name, 0, "", update.number_parameter, expected,
                   number.IsNull() ? u"" : number.AsString(), row});
}

}  // namespace

VerifyResult VerifyTarget(DataModule& module, RunContext& context, FindingsSink* findings) {
  if (!module.ADCNorva.Connected()) module.ADCNorva.Open();
  if (!module.ADCKesto.Connected()) module.ADCKesto.Open();
  const std::vector<const Phase*>& phases = Phases();
  CheckSchema(module, phases);
  std::vector<std::unique_ptr<PhaseComparison>> comparisons;
  std::vector<MappedRows*> mapped;
  for (const Phase* phase : phases) {
    comparisons.push_back(std::make_unique<PhaseComparison>(*phase));
    mapped.push_back(comparisons.back().get());
  }
  // The target's rows are read meanwhile, through a connection of its own (the same settings,
  // copied before the thread starts).
  db::Database target_settings("ADCKesto");
  target_settings.CopySettingsFrom(module.ADCKesto);
  std::atomic<bool> abandon{false};
  std::exception_ptr reader_error;
  std::thread reader([&] {
    try {
      db::Database target("ADCKesto");
      target.CopySettingsFrom(target_settings);
      target.Open();
      for (const auto& comparison : comparisons) comparison->ReadTarget(target, abandon);
    } catch (...) {
      reader_error = std::current_exception();
    }
  });
  try {
    // The check maps every row and finds those that would fail, which no run writes.
    CheckData(module, phases, context, nullptr, mapped);
  } catch (...) {
    abandon = true;
    reader.join();
    throw;
  }
  reader.join();
  if (reader_error) std::rethrow_exception(reader_error);
  context.ThrowIfStopRequested();

  Differences differences(findings);
  for (const auto& comparison : comparisons) {
    for (Finding& difference : comparison->Finish()) differences.Add(std::move(difference));
    differences.Equal(comparison->Equal());
    CompareAfterStep(module, comparison->GetPhase(), comparison->Expected(), differences);
  }
  context.phase.clear();
  return std::move(differences).Result();
}

}  // namespace conversion
