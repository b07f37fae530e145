#include "cli/progress_reporter.h"

#include <algorithm>
#include <cmath>

#include "conversion/display_text.h"
#include "conversion/target_backup.h"
#include "funcoes/funcoes.h"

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

std::string Join(const std::vector<std::string>& parts, const char* separator) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : separator) + part;
  return text;
}

}  // namespace

ProgressReporter::ProgressReporter(std::FILE* progress, std::FILE* summary, bool live,
                                   bool skip_failing_rows)
    : out_(progress), summary_out_(summary), live_(live), skip_failing_rows_(skip_failing_rows) {}

void ProgressReporter::CheckProgress(const std::string& phase, long long rows_checked,
                                     long long total) {
  const std::string label = "checking " + phase;
  if (phase_.empty()) check_start_ = Clock::now();
  if (label != phase_) {
    phase_ = label;
    phase_start_ = last_report_ = Clock::now();
    // A phase checked meanwhile on the check's second thread is told once, done: nothing of its
    // time was seen here.
    timed_ = !(total >= 0 && rows_checked == total);
  }
  done_ = rows_checked;
  total_ = total;
  if (total >= 0 && rows_checked == total) {
    Report(true);
  } else if (Clock::now() - last_report_ >= (live_ ? kLiveInterval : kPlainInterval) ||
             rows_checked == 0) {
    Report(false);
  }
}

conversion::RunObserver::CheckDecision ProgressReporter::CheckFinished(
    const conversion::CheckResult& result) {
  check_ = result.phases;
  check_seconds_ = std::chrono::duration<double>(Clock::now() - check_start_).count();
  if (result.FailingRows() > 0) ListFailingRows(result);
  return skip_failing_rows_ ? CheckDecision::kConvertWithoutFailingRows : CheckDecision::kEnd;
}

std::string ProgressReporter::Echo(std::string_view utf8) const {
  return conversion::EscapeForDisplay(live_ ? conversion::Shortened(utf8, kEchoedCharacters)
                                            : std::string(utf8));
}

std::string ProgressReporter::EchoMessage(std::string_view utf8, std::string_view indent) const {
  if (!live_) return conversion::EscapeMessageForDisplay(utf8, indent);
  std::string shortened;
  for (std::size_t start = 0;;) {
    const std::size_t end = utf8.find('\n', start);
    shortened += conversion::Shortened(utf8.substr(start, end - start), kEchoedCharacters);
    if (end == std::string_view::npos) break;
    shortened += '\n';
    start = end + 1;
  }
  return conversion::EscapeMessageForDisplay(shortened, indent);
}

void ProgressReporter::ListFailingRows(const conversion::CheckResult& result) const {
  const long long failing = result.FailingRows();
  std::fprintf(out_, "norva2kesto-cli: %lld %s would fail%s:\n", failing,
               failing == 1 ? "row" : "rows", skip_failing_rows_ ? " and will be left out" : "");
  for (const conversion::Finding& row : result.failing) {
    std::string line = "  " + row.phase + ", source row " + std::to_string(row.source_row);
    if (!row.source_key.empty()) line += " (" + Echo(row.source_key) + ")";
    if (!row.target_column.empty()) line += ", column " + row.target_column;
    line += ", value '" + Echo(TStr::ToUtf8(row.source_value)) + "'";
    line += ": " + EchoMessage(row.message, "    ");
    std::fprintf(out_, "%s\n", line.c_str());
  }
  const long long unlisted = failing - static_cast<long long>(result.failing.size());
  if (unlisted > 0) {
    std::fprintf(out_, "  ... and %lld more rows, all of them in the findings report\n", unlisted);
  }
  std::fflush(out_);
}

void ProgressReporter::PrintFindings(bool with_rows) const {
  if (!check_) return;
  std::string header = "phase     ";
  if (with_rows) header += "        rows  would fail";
  for (std::size_t kind = 0; kind < conversion::kFindingKinds; ++kind) {
    const auto name = conversion::KindName(static_cast<conversion::FindingKind>(kind));
    if (with_rows && kind == static_cast<std::size_t>(conversion::FindingKind::kWouldFail))
      continue;
    header += "  " + std::string(name);
  }
  std::fprintf(summary_out_, "%s\n", header.c_str());
  for (const conversion::PhaseCheck& phase : *check_) {
    std::fprintf(summary_out_, "%-10s", phase.phase.c_str());
    if (with_rows) std::fprintf(summary_out_, "%12lld %11lld", phase.rows, phase.failing_rows);
    for (std::size_t kind = 0; kind < conversion::kFindingKinds; ++kind) {
      if (with_rows && kind == static_cast<std::size_t>(conversion::FindingKind::kWouldFail)) {
        continue;
      }
      long long count = phase.findings[kind];
      if (kind == static_cast<std::size_t>(conversion::FindingKind::kSkipped)) {
        for (const conversion::PhaseSummary& summary : summaries_) {
          if (summary.name == phase.phase) count = summary.rows_skipped;
        }
      }
      const int width =
          2 +
          static_cast<int>(conversion::KindName(static_cast<conversion::FindingKind>(kind)).size());
      std::fprintf(summary_out_, "%*lld", width, count);
    }
    std::fputc('\n', summary_out_);
  }
  std::fflush(summary_out_);
}

void ProgressReporter::PrintCheckSummary() const {
  if (check_) std::fprintf(summary_out_, "checked in %.2f s\n", check_seconds_);
  PrintFindings(/*with_rows=*/true);
}

void ProgressReporter::PhaseStarted(const conversion::PhaseInfo& phase) {
  phase_ = phase.name;
  total_ = phase.RowsToConvert();  // the rows left out are never written
  done_ = 0;
  timed_ = true;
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

void ProgressReporter::BackupStarted() {
  std::fprintf(out_, "backing up the target…\n");
  std::fflush(out_);
}

void ProgressReporter::BackupFinished(const conversion::BackupSummary& backup) {
  backup_ = backup;
  std::fprintf(summary_out_, "backup: %s\n", conversion::EscapeForDisplay(backup.path).c_str());
  std::fflush(summary_out_);
}

void ProgressReporter::RunFinished() {
  std::fprintf(summary_out_, "%-10s %12s %12s %14s %10s\n", "phase", "rows read", "rows written",
               "rows defaulted", "seconds");
  for (const conversion::PhaseSummary& summary : summaries_) {
    std::fprintf(summary_out_, "%-10s %12lld %12lld %14lld %10.2f\n", summary.name.c_str(),
                 summary.rows_read, summary.rows_written, summary.rows_defaulted, summary.seconds);
  }
  long long skipped = 0;
  for (const conversion::PhaseSummary& summary : summaries_) skipped += summary.rows_skipped;
  if (backup_) {
    std::fprintf(summary_out_, "backed up in %.2f s: %lld bytes\n", backup_->seconds,
                 backup_->bytes);
  }
  if (check_) {
    std::fprintf(summary_out_, "checked in %.2f s; findings by kind:\n", check_seconds_);
    PrintFindings(/*with_rows=*/false);
  }
  if (skipped > 0) {
    std::fprintf(summary_out_,
                 "left out %lld %s that would fail; the findings report lists %s as skipped\n",
                 skipped, skipped == 1 ? "row" : "rows", skipped == 1 ? "it" : "them");
  }
  std::fflush(summary_out_);
}

void ProgressReporter::RunFailed(const conversion::RunFailure& failure) {
  if (live_ && !phase_.empty()) std::fputc('\n', out_);
  // "at source row 301 (ID_PRODUTO=301), column NOME", or, when the read after it failed,
  // "reading the row after source row 300 (ID_PRODUTO=300)"
  std::string row = (failure.reading_next_row ? "reading the row after source row "
                                              : "at source row ") +
                    std::to_string(failure.source_row);
  if (!failure.source_key.empty()) row += " (" + Echo(failure.source_key) + ")";
  if (!failure.target_column.empty()) row += ", column " + failure.target_column;
  const std::string message = EchoMessage(failure.message);
  if (failure.stopped) {
    if (failure.nothing_changed) {
      const std::string where = failure.phase.empty() ? "" : " in phase " + failure.phase;
      std::fprintf(out_, "norva2kesto-cli: stopped%s before the first change\n", where.c_str());
    } else if (failure.source_row == 0) {
      // Before the phase emptied its table, or after, before its first row.
      std::fprintf(out_, "norva2kesto-cli: stopped in phase %s before its first row\n",
                   failure.phase.c_str());
    } else {
      std::fprintf(out_, "norva2kesto-cli: stopped in phase %s %s\n", failure.phase.c_str(),
                   row.c_str());
    }
  } else if (failure.phase.empty()) {
    std::fprintf(out_, "norva2kesto-cli: the run failed: %s\n", message.c_str());
  } else if (failure.source_row > 0) {
    std::fprintf(out_, "norva2kesto-cli: the run failed in phase %s %s: %s\n",
                 failure.phase.c_str(), row.c_str(), message.c_str());
  } else {
    std::fprintf(out_, "norva2kesto-cli: the run failed in phase %s: %s\n", failure.phase.c_str(),
                 message.c_str());
  }
  if (!failure.restore_command.empty()) {
    std::fprintf(out_, "norva2kesto-cli: %s\n",
                 conversion::RestoreAdvice(failure.restore_command).c_str());
  }
  std::fflush(out_);
}

void ProgressReporter::Report(bool final_line) {
  last_report_ = Clock::now();
  const double elapsed = std::chrono::duration<double>(last_report_ - phase_start_).count();
  // Only what is known is shown: no total while the check reads a phase, no rate before the first
  // row, no rate or time for a phase told of all at once.
  std::string counts = std::to_string(done_);
  if (total_ >= 0) counts += "/" + std::to_string(total_);
  std::vector<std::string> parts{counts + " rows"};
  const double rate = timed_ && elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
  if (rate > 0) {
    char rate_text[32];
    std::snprintf(rate_text, sizeof rate_text, "%.0f rows/s", rate);
    parts.emplace_back(rate_text);
  }
  if (final_line && timed_) {
    parts.push_back(FormatDuration(elapsed) + " total");
  } else if (!final_line && total_ >= 0 && rate > 0) {
    parts.push_back(FormatDuration(static_cast<double>(total_ - done_) / rate) + " left");
  }
  if (live_) {
    std::string line = phase_;
    if (line.size() < 10) line.resize(10, ' ');
    if (total_ >= 0) {
      std::string bar(kBarWidth, '.');
      const long long filled =
          total_ > 0 ? kBarWidth * std::min(done_, total_) / total_ : kBarWidth;
      std::fill_n(bar.begin(), filled, '#');
      line += " [" + bar + "]";
    }
    line += " " + Join(parts, "  ");
    std::fprintf(out_, "\r%s\033[K%s", line.c_str(), final_line ? "\n" : "");
  } else {
    std::fprintf(out_, "%s: %s\n", phase_.c_str(), Join(parts, ", ").c_str());
  }
  std::fflush(out_);
}

}  // namespace cli
