// The converter's report. On `progress` (stderr): per phase the rows done of the total, rows per
// second and the time left, as a live bar on a terminal or a plain line now and then otherwise, and
// where a failure happened. On `summary` (stdout): a line per phase once the run has finished.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "conversion/progress.h"

namespace cli {

class ProgressReporter final : public conversion::RunObserver {
 public:
  ProgressReporter(std::FILE* progress, std::FILE* summary, bool live);

  bool WantsSourceRowCount() const override { return true; }
  void PhaseStarted(const conversion::PhaseInfo& phase) override;
  void TargetRowWritten(long long row_number, const conversion::RowView& row) override;
  void DefaultingStarted(const std::string& table) override;
  void PhaseFinished(const conversion::PhaseSummary& summary) override;
  void RunFinished() override;
  void RunFailed(const conversion::RunFailure& failure) override;

 private:
  void Report(bool final_line);

  using Clock = std::chrono::steady_clock;
  std::FILE* out_;
  std::FILE* summary_out_;
  std::vector<conversion::PhaseSummary> summaries_;
  bool live_;
  std::string phase_;
  long long total_ = -1;
  long long done_ = 0;
  Clock::time_point phase_start_;
  Clock::time_point last_report_;
};

}  // namespace cli
