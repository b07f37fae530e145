#include "cli/progress_reporter.h"

#include <algorithm>
#include <cmath>

#include "cli/display_names.h"
#include "conversion/display_text.h"
#include "conversion/target_backup.h"
#include "funcoes/funcoes.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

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

// A source row as the lines name it: its number, and its key when it has one ("301
// (ID_PRODUTO=301)").
std::string RowText(long long source_row, const std::string& echoed_key) {
  std::string text = i18n::Count(source_row);
  if (!echoed_key.empty()) text += " (" + echoed_key + ")";
  return text;
}

// The summaries' first column: the phases' names, at least 10 columns and a blank after the
// longest.
template <typename Phases, typename Name>
std::size_t PhaseColumnWidth(const Phases& phases, Name name) {
  std::size_t width = 10;
  for (const auto& phase : phases) width = std::max(width, Columns(PhaseTitle(name(phase))) + 1);
  return width;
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
  const std::string label = i18n::Format(i18n::Tr("checking %s"), {PhaseTitle(phase)});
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
  const char* const heading = skip_failing_rows_
                                  ? i18n::TrN("%s row would fail and will be left out:",
                                              "%s rows would fail and will be left out:", failing)
                                  : i18n::TrN("%s row would fail:", "%s rows would fail:", failing);
  std::fprintf(out_, "norva2kesto-cli: %s\n",
               i18n::Format(heading, {i18n::Count(failing)}).c_str());
  for (const conversion::Finding& row : result.failing) {
    const std::string phase = PhaseTitle(row.phase);
    const std::string source_row = RowText(row.source_row, Echo(row.source_key));
    const std::string value = Echo(TStr::ToUtf8(row.source_value));
    const std::string message = EchoMessage(row.message, "    ");
    const std::string line =
        row.target_column.empty()
            ? i18n::Format(i18n::Tr("%1$s, source row %2$s, value '%3$s': %4$s"),
                           {phase, source_row, value, message})
            : i18n::Format(i18n::Tr("%1$s, source row %2$s, column %3$s, value '%4$s': %5$s"),
                           {phase, source_row, row.target_column, value, message});
    std::fprintf(out_, "  %s\n", line.c_str());
  }
  const long long unlisted = failing - static_cast<long long>(result.failing.size());
  if (unlisted > 0) {
    const std::string more = i18n::Format(
        i18n::TrN("... and %s more row, in the findings report",
                  "... and %s more rows, all of them in the findings report", unlisted),
        {i18n::Count(unlisted)});
    std::fprintf(out_, "  %s\n", more.c_str());
  }
  std::fflush(out_);
}

void ProgressReporter::PrintFindings(bool with_rows) const {
  if (!check_) return;
  // A column per number: the rows, the rows that would fail (with_rows), then the findings by
  // kind; each as wide as its heading and two blanks before it, the rows' at least 12.
  struct Column {
    std::string heading;
    std::size_t width;
    std::size_t kind;  // conversion::kFindingKinds for the rows
  };
  const auto would_fail = static_cast<std::size_t>(conversion::FindingKind::kWouldFail);
  std::vector<Column> columns;
  const auto add = [&columns](std::string heading, std::size_t at_least, std::size_t kind) {
    const std::size_t width = std::max(at_least, 2 + Columns(heading));
    columns.push_back({std::move(heading), width, kind});
  };
  if (with_rows) {
    add(i18n::Tr("rows"), 12, conversion::kFindingKinds);
    add(KindTitle(conversion::FindingKind::kWouldFail), 12, would_fail);
  }
  for (std::size_t kind = 0; kind < conversion::kFindingKinds; ++kind) {
    if (with_rows && kind == would_fail) continue;
    add(KindTitle(static_cast<conversion::FindingKind>(kind)), 0, kind);
  }
  const std::size_t phase_width =
      PhaseColumnWidth(*check_, [](const conversion::PhaseCheck& phase) { return phase.phase; });
  std::string header = PadRight(i18n::Tr("phase"), phase_width);
  for (const Column& column : columns) header += PadLeft(column.heading, column.width);
  std::fprintf(summary_out_, "%s\n", header.c_str());
  for (const conversion::PhaseCheck& phase : *check_) {
    std::string line = PadRight(PhaseTitle(phase.phase), phase_width);
    for (const Column& column : columns) {
      long long count = 0;
      if (column.kind == conversion::kFindingKinds) {
        count = phase.rows;
      } else if (with_rows && column.kind == would_fail) {
        count = phase.failing_rows;
      } else {
        count = phase.findings[column.kind];
      }
      if (column.kind == static_cast<std::size_t>(conversion::FindingKind::kSkipped)) {
        for (const conversion::PhaseSummary& summary : summaries_) {
          if (summary.name == phase.phase) count = summary.rows_skipped;
        }
      }
      line += PadLeft(i18n::Count(count), column.width);
    }
    std::fprintf(summary_out_, "%s\n", line.c_str());
  }
  std::fflush(summary_out_);
}

void ProgressReporter::PrintCheckSummary() const {
  if (check_) {
    std::fprintf(
        summary_out_, "%s\n",
        i18n::Format(i18n::Tr("checked in %s s"), {i18n::Decimal(check_seconds_, 2)}).c_str());
  }
  PrintFindings(/*with_rows=*/true);
}

void ProgressReporter::PhaseStarted(const conversion::PhaseInfo& phase) {
  phase_ = PhaseTitle(phase.name);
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
  if (!live_) {
    std::fprintf(out_, "%s\n",
                 i18n::Format(i18n::Tr("%s: filling NULL columns of %s"), {phase_, table}).c_str());
  }
}

void ProgressReporter::PhaseFinished(const conversion::PhaseSummary& summary) {
  Report(true);
  summaries_.push_back(summary);
}

void ProgressReporter::BackupStarted() {
  std::fprintf(out_, "%s\n", i18n::Tr("backing up the target…"));
  std::fflush(out_);
}

void ProgressReporter::BackupFinished(const conversion::BackupSummary& backup) {
  backup_ = backup;
  // A key as it stands in every language, for the scripts that read it.
  std::fprintf(summary_out_, "backup: %s\n", conversion::EscapeForDisplay(backup.path).c_str());
  std::fflush(summary_out_);
}

void ProgressReporter::RunFinished() {
  // Each column as wide as its heading, at least as wide as the English one's.
  const std::string headings[] = {i18n::Tr("rows read"), i18n::Tr("rows written"),
                                  i18n::Tr("rows defaulted"), i18n::Tr("seconds")};
  std::size_t widths[] = {12, 12, 14, 10};
  const std::size_t phase_width = PhaseColumnWidth(
      summaries_, [](const conversion::PhaseSummary& summary) { return summary.name; });
  std::string header = PadRight(i18n::Tr("phase"), phase_width);
  for (std::size_t column = 0; column < std::size(headings); ++column) {
    widths[column] = std::max(widths[column], Columns(headings[column]));
    header += " " + PadLeft(headings[column], widths[column]);
  }
  std::fprintf(summary_out_, "%s\n", header.c_str());
  for (const conversion::PhaseSummary& summary : summaries_) {
    const std::string cells[] = {i18n::Count(summary.rows_read), i18n::Count(summary.rows_written),
                                 i18n::Count(summary.rows_defaulted),
                                 i18n::Decimal(summary.seconds, 2)};
    std::string line = PadRight(PhaseTitle(summary.name), phase_width);
    for (std::size_t column = 0; column < std::size(cells); ++column) {
      line += " " + PadLeft(cells[column], widths[column]);
    }
    std::fprintf(summary_out_, "%s\n", line.c_str());
  }
  long long skipped = 0;
  for (const conversion::PhaseSummary& summary : summaries_) skipped += summary.rows_skipped;
  if (backup_) {
    const std::string backed_up =
        i18n::Format(i18n::TrN("backed up in %s s: %s byte", "backed up in %s s: %s bytes",
                               static_cast<unsigned long long>(backup_->bytes)),
                     {i18n::Decimal(backup_->seconds, 2), i18n::Count(backup_->bytes)});
    std::fprintf(summary_out_, "%s\n", backed_up.c_str());
  }
  if (check_) {
    std::fprintf(summary_out_, "%s\n",
                 i18n::Format(i18n::Tr("checked in %s s; findings by kind:"),
                              {i18n::Decimal(check_seconds_, 2)})
                     .c_str());
    PrintFindings(/*with_rows=*/false);
  }
  if (skipped > 0) {
    const std::string left_out = i18n::Format(
        i18n::TrN("left out %s row that would fail; the findings report lists it as skipped",
                  "left out %s rows that would fail; the findings report lists them as skipped",
                  skipped),
        {i18n::Count(skipped)});
    std::fprintf(summary_out_, "%s\n", left_out.c_str());
  }
  std::fflush(summary_out_);
}

void ProgressReporter::RunFailed(const conversion::RunFailure& failure) {
  if (live_ && !phase_.empty()) std::fputc('\n', out_);
  // "at source row 301 (ID_PRODUTO=301), column NOME", or, when the read after it failed,
  // "reading the row after source row 300 (ID_PRODUTO=300)"
  const std::string source_row = RowText(failure.source_row, Echo(failure.source_key));
  const bool column = !failure.target_column.empty();
  const char* const where_pattern =
      failure.reading_next_row
          ? (column ? i18n::Tr("reading the row after source row %s, column %s")
                    : i18n::Tr("reading the row after source row %s"))
          : (column ? i18n::Tr("at source row %s, column %s") : i18n::Tr("at source row %s"));
  const std::string where = i18n::Format(where_pattern, {source_row, failure.target_column});
  const std::string phase = PhaseTitle(failure.phase);
  const std::string message = EchoMessage(failure.message);
  std::string line;
  if (failure.stopped) {
    if (failure.nothing_changed) {
      line = failure.phase.empty()
                 ? i18n::Tr("stopped before the first change")
                 : i18n::Format(i18n::Tr("stopped in phase %s before the first change"), {phase});
    } else if (failure.source_row == 0) {
      // Before the phase emptied its table, or after, before its first row.
      line = i18n::Format(i18n::Tr("stopped in phase %s before its first row"), {phase});
    } else {
      // TRANSLATORS: %2$s is where, such as "at source row 301 (ID_PRODUTO=301), column NOME".
      line = i18n::Format(i18n::Tr("stopped in phase %1$s %2$s"), {phase, where});
    }
  } else if (failure.phase.empty()) {
    line = i18n::Format(i18n::Tr("the run failed: %s"), {message});
  } else if (failure.source_row > 0) {
    // TRANSLATORS: %2$s is where, such as "at source row 301 (ID_PRODUTO=301), column NOME".
    line =
        i18n::Format(i18n::Tr("the run failed in phase %1$s %2$s: %3$s"), {phase, where, message});
  } else {
    line = i18n::Format(i18n::Tr("the run failed in phase %1$s: %2$s"), {phase, message});
  }
  std::fprintf(out_, "norva2kesto-cli: %s\n", line.c_str());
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
  // The line lists what it knows, each item whole: the rows, the rate, the time.
  std::vector<std::string> parts{
      total_ >= 0
          ? i18n::Format(i18n::Tr("%s/%s rows"), {i18n::Count(done_), i18n::Count(total_)})
          : i18n::Format(i18n::TrN("%s row", "%s rows", static_cast<unsigned long long>(done_)),
                         {i18n::Count(done_)})};
  const double rate = timed_ && elapsed > 0 ? static_cast<double>(done_) / elapsed : 0;
  if (rate > 0) {
    parts.push_back(i18n::Format(i18n::Tr("%s rows/s"), {i18n::Count(std::llround(rate))}));
  }
  if (final_line && timed_) {
    parts.push_back(i18n::Format(i18n::Tr("%s total"), {FormatDuration(elapsed)}));
  } else if (!final_line && total_ >= 0 && rate > 0) {
    parts.push_back(i18n::Format(i18n::Tr("%s left"),
                                 {FormatDuration(static_cast<double>(total_ - done_) / rate)}));
  }
  if (live_) {
    std::string line = PadRight(phase_, 10);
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
