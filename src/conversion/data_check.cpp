#include "conversion/data_check.h"

#include <atomic>
#include <climits>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <variant>

#include "conversion/constraint_check.h"
#include "conversion/mapping_program.h"
#include "conversion/row_findings.h"
#include "conversion/row_validator.h"
#include "conversion/rows_by_key.h"
#include "db/code_page.h"
#include "db/error.h"
#include "db/query.h"
#include "db/table.h"
#include "db/transaction.h"
#include "funcoes/funcoes.h"
#include "funcoes/otr.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

// CheckProgress after this many rows of a phase; the displays pace themselves.
constexpr long long kProgressRows = 1000;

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

// The two connections a check reads through: the run's own, or a thread's.
struct CheckConnections {
  db::Database& source;
  db::Database& target;
};

// What one phase's check found.
struct PhaseOutcome {
  PhaseCheck check;
  std::vector<Finding> listed;  // its first kListedFailingRows failing rows
  FailingRowSet failing;
};

// Findings held back until the phases before them have given theirs.
class HeldFindings final : public FindingsSink {
 public:
  void Add(const Finding& finding) override { findings.push_back(finding); }
  std::vector<Finding> findings;
};

class PhaseChecker {
 public:
  // `stop` is asked now and then and throws to end the check; `progress`, when given, hears of
  // the rows checked (on the thread that runs the check).
  PhaseChecker(CheckConnections connections, const Phase& phase, std::function<void()> stop,
               std::function<void(long long rows, long long total)> progress, FindingsSink* sink,
               MappedRows* mapped, PhaseOutcome& outcome)
      : connections_(connections),
        phase_(phase),
        stop_(std::move(stop)),
        progress_(std::move(progress)),
        sink_(sink),
        mapped_(mapped),
        outcome_(outcome) {
    source_transaction_.SetReadOnly(true);
    target_transaction_.SetReadOnly(true);
    check_.phase = phase.name;
  }

  void Run() {
    for (const std::u16string& line : phase_.source_select) source_.SQL().Add(line);
    source_.Describe();
    target_.SetTableName(phase_.target_table);
    target_.Open();
    validator_.emplace(target_);
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      key_fields_.push_back(&target_.FieldByName(column));
    }
    integer_key_ = RowsByKey::IsInteger(key_fields_);
    for (const std::string& column : phase_.source_key) {
      source_key_fields_.push_back(&source_.FieldByName(column));
    }
    integer_source_key_ = RowsByKey::IsInteger(source_key_fields_);
    for (int index = 0; index < target_.FieldCount(); ++index) {
      const db::Field& field = target_.Fields(index);
      if (!field.ReadOnly() && TOtr::NeutralValueOf(field.DataType())) fill_.push_back(index);
    }
    nulls_.assign(target_.FieldCount(), 0);
    constraints_.emplace(target_, target_transaction_, fill_);
    for (const UncheckedConstraint& unchecked : constraints_->Unchecked()) {
      Add({FindingKind::kNotChecked, phase_.name, 0, "", unchecked.name, {}, {}, unchecked.reason});
    }
    ReadKeptRows();

    source_.Open();
    CityLookup cities(city_query_);
    MappingProgram program(phase_.mapping, source_, target_, connections_.target.Codepage(),
                           cities);
    Progress(0, -1);
    std::int32_t number = phase_.numbering_start.value_or(0);
    long long row = 0;
    for (; !source_.Eof(); source_.Next()) {
      ++row;
      if (row % kProgressRows == 0) {
        stop_();
        Progress(row, -1);
      }
      if (CheckRow(program, row, number + 1)) ++number;
    }
    check_.rows = row;
    Progress(row, row);
    for (int index = 0; index < target_.FieldCount(); ++index) {
      if (nulls_[index] == 0) continue;
      Add(NullsDefaulted(phase_.name, target_.Fields(index), nulls_[index]));
    }
    outcome_.check = check_;
  }

 private:
  void Progress(long long rows, long long total) const {
    if (progress_) progress_(rows, total);
  }

  // The rows the clearing statement keeps stay in the table: their keys are taken, and their
  // NULLs are filled by the defaulting pass as well.
  void ReadKeptRows() {
    const std::optional<std::u16string>& condition = phase_.kept_rows;
    if (!condition) return;
    db::Query kept("QryKesto", connections_.target, target_transaction_);
    kept.SQL().Add(u"Select * From " + TStr::FromUtf8(phase_.target_table));
    kept.SQL().Add(u"Where " + *condition);
    kept.Open();
    std::vector<db::Field*> key;
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      key.push_back(&kept.FieldByName(column));
    }
    for (; !kept.Eof(); kept.Next()) {
      target_keys_.FirstRow(RowsByKey::KeyOf(key, integer_key_), 0);
      constraints_->Keep(kept);
      for (const int index : fill_) {
        const db::Field* field = kept.FindField(target_.Fields(index).FieldName());
        if (field != nullptr && field->IsNull()) ++nulls_[index];
      }
    }
  }

  // Maps and checks one row; true when it would go through.
  bool CheckRow(MappingProgram& program, long long row, std::int32_t number) {
    // "ID_PRODUTO=9" only for a row that has something to report: most rows have nothing.
    std::optional<std::string> described;
    const auto source_key = [&]() -> const std::string& {
      if (!described) described = DescribeSourceKey(phase_.source_key, source_);
      return *described;
    };
    RowFindings row_findings;
    RowsByKey::Key key;
    null_fields_.clear();
    target_.Append();
    Verdict verdict;
    try {
      program.Run(number, &row_findings);
      verdict = validator_->Check();
      if (verdict.Passes()) {
        if (!key_fields_.empty()) key = RowsByKey::KeyOf(key_fields_, integer_key_);
        for (const int index : fill_) {
          if (target_.Fields(index).IsNull()) null_fields_.push_back(index);
        }
      }
    } catch (const db::ServerError&) {
      // The server failing (a lost connection, a CIDADE the lookup cannot read) is no fault of
      // the row: it ends the check as it would end the run.
      throw;
    } catch (const db::Error& error) {
      // A value the mapping cannot give its column (a text that is no number, a character the
      // code page lacks): the field's setter refuses it, as it would in the run.
      const Assignment* assignment = program.CurrentAssignment();
      verdict.column = assignment != nullptr ? assignment->target_column : "";
      verdict.reason = error.what();
    }
    if (!verdict.Passes()) {
      target_.Cancel();
      return Fails(row, source_key(), verdict.column,
                   SourceValueFor(phase_.mapping, verdict.column, source_),
                   std::move(verdict.written_value), verdict.reason);
    }
    // The target's other constraints, while the row is still the one being inserted.
    if (std::optional<BrokenConstraint> broken = constraints_->Evaluate()) {
      target_.Cancel();
      return Fails(row, source_key(), broken->columns,
                   SourceValueFor(phase_.mapping, broken->columns, source_), broken->values,
                   broken->message);
    }
    if (!key_fields_.empty()) {
      const long long taken = target_keys_.FirstRow(key, row);
      if (taken != row) {
        target_.Cancel();
        const std::string key_text = TStr::ToUtf8(DescribeKey(key));
        return Fails(
            row, source_key(), KeyColumns(), DescribeKey(key), DescribeKey(key),
            taken == 0
                ? i18n::Format(i18n::Tr("the primary key of %1$s %2$s is written by a row the "
                                        "clearing statement keeps already"),
                               {phase_.target_table, key_text})
                : i18n::Format(i18n::Tr("the primary key of %1$s %2$s is written by source row "
                                        "%3$s already"),
                               {phase_.target_table, key_text, std::to_string(taken)}));
      }
    }
    if (mapped_ != nullptr) mapped_->Add(row, source_, target_);
    target_.Cancel();  // checked, never sent
    constraints_->Claim(row);
    for (const int index : null_fields_) ++nulls_[index];
    for (Finding& finding : row_findings.found) {
      finding.phase = phase_.name;
      finding.source_row = row;
      finding.source_key = source_key();
      Add(std::move(finding));
    }
    if (!source_key_fields_.empty()) {
      const long long first =
          source_keys_.FirstRow(RowsByKey::KeyOf(source_key_fields_, integer_source_key_), row);
      if (first != row) {
        Add({FindingKind::kKeyRepeated,
             phase_.name,
             row,
             source_key(),
             "",
             {},
             {},
             i18n::Format(i18n::Tr("also written from source row %s"), {std::to_string(first)})});
      }
    }
    return true;
  }

  bool Fails(long long row, const std::string& source_key, const std::string& column,
             std::u16string source_value, std::u16string written_value,
             const std::string& message) {
    Finding finding{
        FindingKind::kWouldFail,  phase_.name, row, source_key, column, std::move(source_value),
        std::move(written_value), message};
    ++check_.failing_rows;
    outcome_.failing.Add(row, source_key, column);
    if (outcome_.listed.size() < kListedFailingRows) outcome_.listed.push_back(finding);
    Add(std::move(finding));
    return false;
  }

  void Add(Finding finding) {
    ++check_.findings[static_cast<std::size_t>(finding.kind)];
    if (sink_ != nullptr) sink_->Add(finding);
  }

  std::string KeyColumns() const {
    std::string columns;
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      columns += (columns.empty() ? "" : ",") + column;
    }
    return columns;
  }

  // "CODIGO=5" from a key made by RowsByKey::KeyOf.
  std::u16string DescribeKey(const RowsByKey::Key& any_key) const {
    if (const auto* number = std::get_if<std::int64_t>(&any_key)) {
      return TStr::FromUtf8(target_.PrimaryKeyColumns()[0] + "=" + std::to_string(*number));
    }
    const std::string& key = std::get<std::string>(any_key);
    std::string text;
    std::size_t start = 0;
    for (const std::string& column : target_.PrimaryKeyColumns()) {
      const std::size_t end = key.find('\x1f', start);
      text += (text.empty() ? "" : ", ") + column + "=" + key.substr(start, end - start);
      start = end + 1;
    }
    return TStr::FromUtf8(text);
  }

  CheckConnections connections_;
  const Phase& phase_;
  std::function<void()> stop_;
  std::function<void(long long, long long)> progress_;
  FindingsSink* sink_;
  MappedRows* mapped_;
  PhaseOutcome& outcome_;
  PhaseCheck check_;
  db::Transaction source_transaction_{"CheckNorva", connections_.source};
  db::Transaction target_transaction_{"CheckKesto", connections_.target};
  db::Query source_{"QryNorva", connections_.source, source_transaction_};
  db::Table target_{"TblKesto", connections_.target, target_transaction_};
  db::Query city_query_{"QryKesto", connections_.target, target_transaction_};
  std::optional<RowValidator> validator_;  // once the target is open
  std::vector<db::Field*> key_fields_;
  std::vector<int> fill_;
  std::vector<long long> nulls_;  // by field index
  std::vector<int> null_fields_;  // of the row being checked
  std::vector<db::Field*> source_key_fields_;
  bool integer_key_ = false;
  bool integer_source_key_ = false;
  std::optional<RowConstraints> constraints_;  // the target's other constraints
  RowsByKey target_keys_;                      // the target's primary key
  RowsByKey source_keys_;
};

}  // namespace

CheckResult CheckData(DataModule& module, const std::vector<const Phase*>& phases,
                      RunContext& context, FindingsSink* findings,
                      const std::vector<MappedRows*>& mapped) {
  std::vector<PhaseOutcome> outcomes(phases.size());
  std::vector<HeldFindings> held(phases.size());
  // The first phase (the largest) is checked here, with its progress and its findings as they
  // come; the others meanwhile on a thread of their own, on connections of their own, their
  // findings held until the first phase's are out. The observer is only called from here.
  std::atomic<bool> abandon{false};
  std::exception_ptr worker_error;
  std::size_t worker_phase = 1;
  // The worker's connection settings, copied here before it starts: the module's connections are
  // the run's thread's, which goes on using them meanwhile. Never connected, only read by the
  // worker.
  db::Database source_settings("ADCNorva"), target_settings("ADCKesto");
  source_settings.CopySettingsFrom(module.ADCNorva);
  target_settings.CopySettingsFrom(module.ADCKesto);
  std::thread worker;
  if (phases.size() > 1) {
    worker = std::thread([&] {
      try {
        db::Database source("ADCNorva"), target("ADCKesto");
        source.CopySettingsFrom(source_settings);
        target.CopySettingsFrom(target_settings);
        source.Open();
        target.Open();
        for (; worker_phase < phases.size(); ++worker_phase) {
          PhaseChecker(
              {source, target}, *phases[worker_phase],
              [&] {
                if (abandon.load() || context.stop_requested.load()) {
                  throw RunStopped(/*target_changed=*/false);
                }
              },
              nullptr, &held[worker_phase], mapped.empty() ? nullptr : mapped[worker_phase],
              outcomes[worker_phase])
              .Run();
        }
      } catch (...) {
        worker_error = std::current_exception();
      }
    });
  }
  try {
    context.phase = phases[0]->name;
    PhaseChecker(
        {module.ADCNorva, module.ADCKesto}, *phases[0], [&] { context.ThrowIfStopRequested(); },
        [&](long long rows, long long total) {
          context.observer.CheckProgress(phases[0]->name, rows, total);
        },
        findings, mapped.empty() ? nullptr : mapped[0], outcomes[0])
        .Run();
  } catch (...) {
    abandon = true;
    if (worker.joinable()) worker.join();
    throw;
  }
  if (worker.joinable()) worker.join();
  if (worker_error) {
    context.phase = phases[std::min(worker_phase, phases.size() - 1)]->name;
    std::rethrow_exception(worker_error);
  }

  CheckResult result;
  for (std::size_t index = 0; index < phases.size(); ++index) {
    if (index > 0) {
      const PhaseCheck& check = outcomes[index].check;
      context.observer.CheckProgress(check.phase, check.rows, check.rows);
      if (findings != nullptr) {
        for (const Finding& finding : held[index].findings) findings->Add(finding);
      }
    }
    result.phases.push_back(outcomes[index].check);
    for (Finding& finding : outcomes[index].listed) {
      if (result.failing.size() < kListedFailingRows) result.failing.push_back(std::move(finding));
    }
    result.failing_rows.push_back(std::move(outcomes[index].failing));
  }
  context.phase.clear();
  return result;
}

}  // namespace conversion
