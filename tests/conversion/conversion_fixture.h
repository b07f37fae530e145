// A source and a target database with the demo schemas, the data-access objects of a run, and
// recorders for what the run shows the operator.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "conversion/conversion_run.h"
#include "conversion/data_module.h"
#include "funcoes/funcoes.h"
#include "support/recording_ui.h"
#include "support/scratch_database.h"

namespace testsupport {

// The check's progress of one phase, as the observer was told it.
struct CheckProgressCall {
  std::string phase;
  long long rows_checked;
  long long total;
  bool operator==(const CheckProgressCall&) const = default;
};

// What the run reports, recorded; `on_batch_committed` lets a test look at the target meanwhile,
// and the other `on_` hooks act at those moments of the run (a stop requested there, say).
class RecordingObserver : public conversion::RunObserver {
 public:
  bool WantsSourceRowCount() const override { return wants_source_row_count; }
  void CheckProgress(const std::string& phase, long long rows_checked, long long total) override {
    check_progress.push_back({phase, rows_checked, total});
    if (on_check_progress) on_check_progress();
  }
  CheckDecision CheckFinished(const conversion::CheckResult& result) override {
    check = result;
    if (on_check_finished) on_check_finished();
    return decision;
  }
  void PhaseStarted(const conversion::PhaseInfo& phase) override {
    phases.push_back(phase);
    if (on_phase_started) on_phase_started(phase);
  }
  void BatchCommitted(long long rows) override {
    if (on_batch_committed) on_batch_committed(rows);
  }
  void PhaseFinished(const conversion::PhaseSummary& summary) override {
    summaries.push_back(summary);
  }
  void RunFailed(const conversion::RunFailure& failure_reported) override {
    failure = failure_reported;
  }

  bool wants_source_row_count = false;
  CheckDecision decision = CheckDecision::kEnd;
  std::function<void()> on_check_progress;
  std::vector<CheckProgressCall> check_progress;
  std::function<void()> on_check_finished;
  std::optional<conversion::CheckResult> check;
  std::function<void(const conversion::PhaseInfo&)> on_phase_started;
  std::vector<conversion::PhaseInfo> phases;
  std::function<void(long long)> on_batch_committed;
  std::vector<conversion::PhaseSummary> summaries;
  conversion::RunFailure failure;
};

// Every finding, as the report would get it.
class RecordingSink : public conversion::FindingsSink {
 public:
  void Add(const conversion::Finding& finding) override { findings.push_back(finding); }
  std::vector<conversion::Finding> findings;
};

// Statements given as UTF-8 (the demo schemas), for ScratchDatabase.
std::vector<std::u16string> Utf16(const std::vector<std::string>& statements);

// A RECREATE TABLE statement for `table` of a demo schema with `from` replaced by `to`: the same
// table with one thing changed (a key removed, a column's type).
std::u16string RecreateDemoTable(const std::vector<std::string>& schema, const std::string& table,
                                 const std::string& from, const std::string& to);

// `count` products 1..count with everything joined, through one recursive insert per table.
// Descriptions are "PRODUTO <n>".
std::vector<std::u16string> ProductRows(int count);

class ConversionTest : public ::testing::Test {
 protected:
  // Extra statements after the demo schemas: source data, and changes of the target's schema.
  // Both databases are served by `server` (the embedded engine unless given), and settings_ point
  // the run at them.
  void CreateDatabases(const std::vector<std::u16string>& source_statements,
                       const std::vector<std::u16string>& target_statements = {},
                       const ScratchServer& server = {});
  // One run as the window's button starts it, on the same data-access objects every time, its
  // findings going to sink_. Returns "" or the message of the error that ended it.
  std::string Run(conversion::RunOptions options = {});

  std::unique_ptr<ScratchDatabase> source_;
  std::unique_ptr<ScratchDatabase> target_;
  conversion::ConnectionSettings settings_;  // a test that changes them applies them to module_
  conversion::DataModule module_;
  RecordingUi ui_;
  RecordingObserver observer_;
  RecordingSink sink_;
};

}  // namespace testsupport
