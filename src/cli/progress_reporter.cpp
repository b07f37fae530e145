#include "cli/progress_reporter.h"

#include <algorithm>
#include <cmath>

namespace cli {
namespace {

constexpr auto kLiveInterval = std::chrono::milliseconds(100);
constexpr auto kPlainInterval = std::chrono::seconds(5);
constexpr int kBarWidth = 30;

std::string FormatDuration(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
  return text;
}

}  // namespace

ProgressReporter::ProgressReporter(std::FILE* progress, std::FILE* summary, bool live)
    : out_(progress), summary_out_(summary), live_(live) {}

void ProgressReporter::PhaseStarted(const conversion::PhaseInfo& phase) {
  phase_ = phase.name;
  total_ = phase.source_rows;
  done_ = 0;
  phase_start_ = last_report_ = Clock::now();
  Report(false);
}

void ProgressReporter::TargetRowWritten(long long row_number, const conversion::RowView&) {
  done_ = row_number;
  const auto now = Clock::now();
  if (now - last_report_ >= (live_ ? kLiveInterval : kPlainInterval)) Report(false);
}

void ProgressReporter::DefaultingStarted(const std::string& table) {
  Report(false);
  if (!live_) std::fprintf(out_, "%s: filling NULL columns of %s\n", phase_.c_str(), table.c_str());
}

void ProgressReporter::PhaseFinished(const conversion::PhaseSummary& summary) {
  Report(true);
  summaries_.push_back(summary);
}

void ProgressReporter::RunFinished() {
  std::fprintf(summary_out_, "%-10s %12s %12s %14s %10s\n", "phase", "rows read", "rows written",
               "rows defaulted", "seconds");
  for (const conversion::PhaseSummary& summary : summaries_) {
    std::fprintf(summary_out_, "%-10s %12lld %12lld %14lld %10.2f\n", summary.name.c_str(),
                 summary.rows_read, summary.rows_written, summary.rows_defaulted, summary.seconds);
  }
  std::fflush(summary_out_);
}

void ProgressReporter::RunFailed(const conversion::RunFailure& failure) {
  if (live_ && !phase_.empty()) std::fputc('\n', out_);
  if (failure.stopped) {
    std::fprintf(out_, "norva2kesto-cli: stopped in phase %s at source row %lld\n",
                 failure.phase.c_str(), failure.source_row);
  } else if (failure.phase.empty()) {
    std::fprintf(out_, "norva2kesto-cli: the run failed: %s\n", failure.message.c_str());
  } else if (failure.source_row > 0) {
    std::fprintf(out_, "norva2kesto-cli: the run failed in phase %s at source row %lld: %s\n",
                 failure.phase.c_str(), failure.source_row, failure.message.c_str());
  } else {
    std::fprintf(out_, "norva2kesto-cli: the run failed in phase %s: %s\n", failure.phase.c_str(),
                 failure.message.c_str());
  }
  std::fflush(out_);
}

void ProgressReporter::Report(bool final_line) {
  last_report_ = Clock::now();
  const double elapsed = std::chrono::duration<double>(last_report_ - phase_start_).count();
  const double rate = elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
  std::string counts = std::to_string(done_);
  if (total_ >= 0) counts += "/" + std::to_string(total_);
  std::string left = "--:--";
  if (final_line) {
    left = FormatDuration(elapsed) + " total";
  } else if (total_ >= 0 && rate > 0) {
    left = FormatDuration(static_cast<double>(total_ - done_) / rate) + " left";
  }
  if (live_) {
    std::string bar(kBarWidth, '.');
    if (total_ > 0) {
      const auto filled = static_cast<std::size_t>(kBarWidth * std::min(done_, total_) / total_);
      std::fill_n(bar.begin(), filled, '#');
    } else if (final_line) {
      bar.assign(kBarWidth, '#');
    }
    std::fprintf(out_, "\r%-10s [%s] %s rows  %.0f rows/s  %s\033[K%s", phase_.c_str(), bar.c_str(),
                 counts.c_str(), rate, left.c_str(), final_line ? "\n" : "");
  } else {
    std::fprintf(out_, "%s: %s rows, %.0f rows/s, %s\n", phase_.c_str(), counts.c_str(), rate,
                 left.c_str());
  }
  std::fflush(out_);
}

}  // namespace cli
