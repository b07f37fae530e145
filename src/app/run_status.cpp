#include "app/run_status.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "app/count_text.h"
#include "app/formatted_text.h"
#include "conversion/display_text.h"

namespace {

// "m:ss".
QString Duration(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString Seconds(double seconds) {
  return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

// "backup: /home/x/kesto-20270103-132540.fbk (3.456.000 bytes in 0.4 s)".
QString BackupLine(const conversion::BackupSummary& backup) {
  return Formatted(i18n::Tr("backup: %s (%s bytes in %s s)"),
                   {backup.path, CountText(backup.bytes).toStdString(),
                    QString::number(backup.seconds, 'f', 1).toStdString()});
}

}  // namespace

void RunStatus::BackingUp() {
  Step(Formatted(i18n::Tr("backing up the target…")));
}

void RunStatus::BackedUp(const conversion::BackupSummary& backup) {
  backup_ = backup;
  Step(BackupLine(backup));
}

void RunStatus::TextCuts(const std::vector<conversion::TextCutColumn>& columns) {
  if (kind_ != Kind::kEnded || columns.empty()) return;
  QStringList cuts;
  for (const conversion::TextCutColumn& column : columns) {
    const std::string rows = CountText(column.cuts).toStdString();
    const std::string lost = CountText(static_cast<long long>(column.longest_loss)).toStdString();
    cuts.append(Formatted(i18n::TrN("text cut in %s %s: %s row, at most %s characters lost",
                                    "text cut in %s %s: %s rows, at most %s characters lost",
                                    static_cast<unsigned long long>(column.cuts)),
                          {column.phase, column.target_column, rows, lost}));
  }
  text_ += QLatin1Char('\n') + cuts.join(QStringLiteral(" · "));
}

void RunStatus::Step(const QString& text) {
  kind_ = Kind::kStep;
  text_ = text;
}

void RunStatus::Rows(const QString& label, long long done, long long total, Clock::time_point now) {
  if (kind_ != Kind::kRows || text_ != label) {
    kind_ = Kind::kRows;
    text_ = label;
    started_ = now;
    timed_ = done != total;
  }
  done_ = done;
  total_ = total;
}

void RunStatus::Checked(const conversion::CheckResult& result) {
  findings_.fill(0);
  for (const conversion::PhaseCheck& phase : result.phases) {
    for (std::size_t kind = 0; kind < findings_.size(); ++kind)
      findings_[kind] += phase.findings[kind];
  }
}

void RunStatus::RowsCannotConvert(long long rows) {
  rows_cannot_convert_ = rows;
  Step(RowCountText(rows) + QStringLiteral(" cannot be converted"));
}

void RunStatus::CheckAnswered(bool convert_without) {
  converting_without_ = convert_without;
  if (convert_without) {
    Step(QStringLiteral("converting without %1…").arg(RowCountText(rows_cannot_convert_)));
  }
}

void RunStatus::PhaseFinished(const conversion::PhaseSummary& summary) {
  phases_.push_back(summary);
  Step(QStringLiteral("%1: %2 rows in %3")
           .arg(QString::fromStdString(summary.name), CountText(summary.rows_written),
                Seconds(summary.seconds)));
}

void RunStatus::Finished() {
  QStringList phases;
  double seconds = 0;
  long long skipped = 0;
  for (const conversion::PhaseSummary& phase : phases_) {
    phases.append(QStringLiteral("%1 %2%3 (%4)")
                      .arg(QString::fromStdString(phase.name), CountText(phase.rows_written),
                           phases.isEmpty() ? QStringLiteral(" rows") : QString(),
                           Seconds(phase.seconds)));
    seconds += phase.seconds;
    skipped += phase.rows_skipped;
  }
  kind_ = Kind::kEnded;
  text_ = QStringLiteral("pronto in %1").arg(Seconds(seconds));
  if (skipped > 0) text_ += QStringLiteral(" · %1 left out").arg(RowCountText(skipped));
  text_ += QLatin1Char('\n') + phases.join(QStringLiteral(" · "));
  QStringList findings;
  for (std::size_t kind = 0; kind < findings_.size(); ++kind) {
    const auto finding_kind = static_cast<conversion::FindingKind>(kind);
    // The rows that would fail and were left out are counted on the first line already.
    if (findings_[kind] == 0 || finding_kind == conversion::FindingKind::kWouldFail) continue;
    if (finding_kind == conversion::FindingKind::kSkipped) continue;
    findings.append(QStringLiteral("%1 %2").arg(
        CountText(findings_[kind]), QString::fromStdString(std::string(KindName(finding_kind)))));
  }
  if (!findings.isEmpty()) {
    text_ += QStringLiteral("\nfindings: ") + findings.join(QStringLiteral(" · "));
  }
  if (backup_) text_ += QLatin1Char('\n') + BackupLine(*backup_);
}

void RunStatus::Failed(const conversion::RunFailure& failure) {
  FailedWithoutBackup(failure);
  // After the first change the backup is the way back: here, or with the converter.
  if (!failure.restore_command.empty() && !failure.backup.empty()) {
    restorable_backup_ = QString::fromStdString(failure.backup);
    text_ +=
        QLatin1Char('\n') +
        Formatted(
            i18n::Tr(
                "The backup %s restores the target as it was before the run, here or with: %s"),
            {failure.backup, failure.restore_command});
  }
}

void RunStatus::FailedWithoutBackup(const conversion::RunFailure& failure) {
  kind_ = Kind::kEnded;
  if (rows_cannot_convert_ > 0 && !converting_without_) {
    // The operator has seen the rows in the findings box: the line only says how the run ended.
    text_ = RowCountText(rows_cannot_convert_) +
            QStringLiteral(" cannot be converted: the run ended with nothing changed");
    return;
  }
  if (failure.stopped) {
    if (failure.nothing_changed) {
      text_ = QStringLiteral("the run stopped before its first change: nothing was changed");
    } else if (failure.phase.empty()) {
      text_ = QStringLiteral("the run stopped before its first phase");
    } else if (failure.source_row > 0) {
      text_ = QStringLiteral("the run stopped in %1 at source row %2")
                  .arg(QString::fromStdString(failure.phase), CountText(failure.source_row));
    } else {
      text_ = QStringLiteral("the run stopped in %1").arg(QString::fromStdString(failure.phase));
    }
    return;
  }
  // As the converter words it, on one line: where, then the cause and what to do.
  std::string one_line = failure.message;
  std::replace(one_line.begin(), one_line.end(), '\n', ' ');
  const QString message = QString::fromStdString(conversion::EscapeForDisplay(one_line));
  const QString phase = QString::fromStdString(failure.phase);
  if (failure.phase.empty()) {
    text_ = QStringLiteral("the run failed: %1").arg(message);
  } else if (failure.source_row > 0 && failure.reading_next_row) {
    text_ = QStringLiteral("the run failed in %1 reading the row after source row %2: %3")
                .arg(phase, CountText(failure.source_row), message);
  } else if (failure.source_row > 0) {
    QString row = CountText(failure.source_row);
    if (!failure.source_key.empty()) {
      row += QStringLiteral(" (%1)").arg(
          QString::fromStdString(conversion::EscapeForDisplay(failure.source_key)));
    }
    if (!failure.target_column.empty()) {
      row += QStringLiteral(", column %1").arg(QString::fromStdString(failure.target_column));
    }
    text_ = QStringLiteral("the run failed in %1 at source row %2: %3").arg(phase, row, message);
  } else {
    text_ = QStringLiteral("the run failed in %1: %2").arg(phase, message);
  }
  if (failure.message.empty()) text_.chop(2);  // no cause known: no ": "
}

QString RunStatus::Text(Clock::time_point now) const {
  if (kind_ != Kind::kRows) return text_;
  QString line = text_ + QStringLiteral(": ") + CountText(done_);
  if (total_ >= 0) line += QLatin1Char('/') + CountText(total_);
  line += QStringLiteral(" rows");
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  if (!timed_ || done_ == 0 || elapsed <= 0) return line;
  const double rate = static_cast<double>(done_) / elapsed;
  line += QStringLiteral(" · %1 rows/s").arg(CountText(std::llround(rate)));
  if (total_ >= done_) {
    line += QStringLiteral(" · %1 left").arg(Duration(static_cast<double>(total_ - done_) / rate));
  }
  return line;
}
