// The converter's report. On `progress` (stderr): the check's progress, then per phase the rows
// done of the total, rows per second and the time left, as a live bar on a terminal or a plain line
// now and then otherwise; the rows the check found failing (the first
// conversion::kListedFailingRows) and where a failure happened. On `summary` (stdout): a line per
// phase once the run has finished, with the check's findings by kind. Data and messages are printed
// with their control characters escaped, the line breaks of messages kept; the texts and the
// numbers a person reads in the operator's language (i18n).
#pragma once

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "conversion/progress.h"

namespace cli {

class ProgressReporter final : public conversion::RunObserver {
 public:
  // `skip_failing_rows`: the answer to a check that found rows failing.
  ProgressReporter(std::FILE* progress, std::FILE* summary, bool live,
                   bool skip_failing_rows = false);

  // On a terminal (`live`) a value, a key or a line of a message longer than this is cut, with
  // its length; elsewhere, and in the report, it is whole.
  static constexpr std::size_t kEchoedCharacters = 200;

  // Only asked by a run without the check, which has no counts of its own.
  bool WantsSourceRowCount() const override { return true; }
  void CheckProgress(const std::string& phase, long long rows_checked, long long total) override;
  CheckDecision CheckFinished(const conversion::CheckResult& result) override;
  void BackupStarted() override;
  void BackupFinished(const conversion::BackupSummary& backup) override;
  void PhaseStarted(const conversion::PhaseInfo& phase) override;
  void TargetRowWritten(long long row_number, const conversion::RowView& row) override;
  void DefaultingStarted(const std::string& table) override;
  void PhaseFinished(const conversion::PhaseSummary& summary) override;
  void RunFinished() override;
  void RunFailed(const conversion::RunFailure& failure) override;

  // After a check (--check): per phase the rows, the rows that would fail and the findings by
  // kind, on `summary`. Nothing when no check ran.
  void PrintCheckSummary() const;

 private:
  void Report(bool final_line);
  void ListFailingRows(const conversion::CheckResult& result) const;
  void PrintFindings(bool with_rows) const;
  // Data and messages as printed: control characters escaped, each line of a message on a line
  // of its own (after `indent`), and on a terminal cut to kEchoedCharacters.
  std::string Echo(std::string_view utf8) const;
  std::string EchoMessage(std::string_view utf8, std::string_view indent = "") const;

  using Clock = std::chrono::steady_clock;
  std::FILE* out_;
  std::FILE* summary_out_;
  std::vector<conversion::PhaseSummary> summaries_;
  bool live_;
  bool skip_failing_rows_;
  std::optional<std::vector<conversion::PhaseCheck>> check_;
  std::optional<conversion::BackupSummary> backup_;
  Clock::time_point check_start_;
  double check_seconds_ = 0;
  std::string phase_;  // the label of the progress: "products", "checking products"
  long long total_ = -1;
  long long done_ = 0;
  bool timed_ = true;  // the phase's rows were seen being done here, so a rate and time apply
  Clock::time_point phase_start_;
  Clock::time_point last_report_;
};

}  // namespace cli
