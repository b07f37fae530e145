#include "app/run_status.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

#include "app/count_text.h"
#include "app/translated.h"
#include "conversion/display_text.h"
#include "conversion/findings.h"
#include "i18n/translate.h"

namespace {

// "m:ss".
QString Duration(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

// A kind of finding in the operator's language ("texto cortado").
QString KindText(conversion::FindingKind kind) {
  return Translated(i18n::Tr(std::string(conversion::KindName(kind)).c_str()));
}

// "backup: /home/x/kesto-20270103-132540.fbk (3,456,000 bytes in 0.4 s)".
QString BackupLine(const conversion::BackupSummary& backup) {
  return Formatted(i18n::Tr("backup: %1$s (%2$s bytes in %3$s)"),
                   QString::fromStdString(backup.path), CountText(backup.bytes),
                   SecondsText(backup.seconds));
}

// The separator between the parts of a line.
const QString kBetween = QStringLiteral(" · ");

}  // namespace

void RunStatus::BackingUp() {
  Step(Translated(i18n::Tr("backing up the target…")));
}

void RunStatus::BackedUp(const conversion::BackupSummary& backup) {
  backup_ = backup;
  Step(BackupLine(backup));
}

void RunStatus::TextCuts(const std::vector<conversion::TextCutColumn>& columns) {
  if (kind_ != Kind::kEnded || columns.empty()) return;
  QStringList cuts;
  for (const conversion::TextCutColumn& column : columns) {
    cuts.append(Formatted(i18n::TrN("text cut in %s %s: %s row, at most %s characters lost",
                                    "text cut in %s %s: %s rows, at most %s characters lost",
                                    static_cast<unsigned long long>(column.cuts)),
                          PhaseText(column.phase), QString::fromStdString(column.target_column),
                          CountText(column.cuts),
                          CountText(static_cast<long long>(column.longest_loss))));
  }
  text_ += QLatin1Char('\n') + cuts.join(kBetween);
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
  Step(Formatted(i18n::TrN("%s row cannot be converted", "%s rows cannot be converted",
                           static_cast<unsigned long long>(rows)),
                 CountText(rows)));
}

void RunStatus::CheckAnswered(bool convert_without) {
  converting_without_ = convert_without;
  if (convert_without) {
    Step(Formatted(i18n::Tr("converting without %s…"), RowCountText(rows_cannot_convert_)));
  }
}

void RunStatus::PhaseFinished(const conversion::PhaseSummary& summary) {
  phases_.push_back(summary);
  Step(Formatted(i18n::TrN("%1$s: %2$s row in %3$s", "%1$s: %2$s rows in %3$s",
                           static_cast<unsigned long long>(summary.rows_written)),
                 PhaseText(summary.name), CountText(summary.rows_written),
                 SecondsText(summary.seconds)));
}

void RunStatus::Finished() {
  QStringList phases;
  double seconds = 0;
  long long skipped = 0;
  for (const conversion::PhaseSummary& phase : phases_) {
    // The first phase names its unit, the others follow it: "products 8,000 rows (1.2 s) ·
    // customers 300 (0.4 s)".
    const auto written = static_cast<unsigned long long>(phase.rows_written);
    const char* pattern = phases.isEmpty()
                              ? i18n::TrN("%1$s %2$s row (%3$s)", "%1$s %2$s rows (%3$s)", written)
                              : i18n::Tr("%1$s %2$s (%3$s)");
    phases.append(Formatted(pattern, PhaseText(phase.name), CountText(phase.rows_written),
                            SecondsText(phase.seconds)));
    seconds += phase.seconds;
    skipped += phase.rows_skipped;
  }
  kind_ = Kind::kEnded;
  // "pronto" is the system's own word in every language; what follows it is translated.
  QStringList first{Formatted(i18n::Tr("pronto in %s"), SecondsText(seconds))};
  if (skipped > 0) {
    first.append(Formatted(
        i18n::TrN("%s row left out", "%s rows left out", static_cast<unsigned long long>(skipped)),
        CountText(skipped)));
  }
  text_ = first.join(kBetween) + QLatin1Char('\n') + phases.join(kBetween);
  QStringList findings;
  for (std::size_t kind = 0; kind < findings_.size(); ++kind) {
    const auto finding_kind = static_cast<conversion::FindingKind>(kind);
    // The rows that would fail and were left out are counted on the first line already.
    if (findings_[kind] == 0 || finding_kind == conversion::FindingKind::kWouldFail) continue;
    if (finding_kind == conversion::FindingKind::kSkipped) continue;
    // TRANSLATORS: a number of findings and their kind, "3 text cut".
    findings.append(
        Formatted(i18n::Tr("%1$s %2$s"), CountText(findings_[kind]), KindText(finding_kind)));
  }
  if (!findings.isEmpty()) {
    text_ += QLatin1Char('\n') + Formatted(i18n::Tr("findings: %s"), findings.join(kBetween));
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
            QString::fromStdString(failure.backup),
            QString::fromStdString(failure.restore_command));
  }
}

void RunStatus::FailedWithoutBackup(const conversion::RunFailure& failure) {
  kind_ = Kind::kEnded;
  if (rows_cannot_convert_ > 0 && !converting_without_) {
    // The operator has seen the rows in the findings box: the line only says how the run ended.
    text_ = Formatted(i18n::TrN("%s row cannot be converted: the run ended with nothing changed",
                                "%s rows cannot be converted: the run ended with nothing changed",
                                static_cast<unsigned long long>(rows_cannot_convert_)),
                      CountText(rows_cannot_convert_));
    return;
  }
  const QString phase = PhaseText(failure.phase);
  if (failure.stopped) {
    if (failure.nothing_changed) {
      text_ = Translated(i18n::Tr("the run stopped before its first change: nothing was changed"));
    } else if (failure.phase.empty()) {
      text_ = Translated(i18n::Tr("the run stopped before its first phase"));
    } else if (failure.source_row > 0) {
      text_ = Formatted(i18n::Tr("the run stopped in %1$s at source row %2$s"), phase,
                        CountText(failure.source_row));
    } else {
      text_ = Formatted(i18n::Tr("the run stopped in %s"), phase);
    }
    return;
  }
  // As the converter words it, on one line: where, then the cause and what to do.
  std::string one_line = failure.message;
  std::replace(one_line.begin(), one_line.end(), '\n', ' ');
  const QString message = QString::fromStdString(conversion::EscapeForDisplay(one_line));
  const bool cause_known = !failure.message.empty();
  if (failure.phase.empty()) {
    text_ = cause_known ? Formatted(i18n::Tr("the run failed: %s"), message)
                        : Translated(i18n::Tr("the run failed"));
  } else if (failure.source_row > 0 && failure.reading_next_row) {
    const QString row = CountText(failure.source_row);
    text_ = cause_known
                ? Formatted(i18n::Tr("the run failed in %1$s reading the row after source row "
                                     "%2$s: %3$s"),
                            phase, row, message)
                : Formatted(i18n::Tr("the run failed in %1$s reading the row after source row "
                                     "%2$s"),
                            phase, row);
  } else if (failure.source_row > 0) {
    QString row = CountText(failure.source_row);
    if (!failure.source_key.empty()) {
      // TRANSLATORS: a source row's number and its key, "12 (ID_PRODUTO=9)".
      row = Formatted(i18n::Tr("%1$s (%2$s)"), row,
                      QString::fromStdString(conversion::EscapeForDisplay(failure.source_key)));
    }
    if (!failure.target_column.empty()) {
      // TRANSLATORS: a source row and the target column the failure is of, "12, column NOME".
      row = Formatted(i18n::Tr("%1$s, column %2$s"), row,
                      QString::fromStdString(failure.target_column));
    }
    text_ = cause_known
                ? Formatted(i18n::Tr("the run failed in %1$s at source row %2$s: %3$s"), phase, row,
                            message)
                : Formatted(i18n::Tr("the run failed in %1$s at source row %2$s"), phase, row);
  } else {
    text_ = cause_known ? Formatted(i18n::Tr("the run failed in %1$s: %2$s"), phase, message)
                        : Formatted(i18n::Tr("the run failed in %s"), phase);
  }
}

QString RunStatus::Text(Clock::time_point now) const {
  if (kind_ != Kind::kRows) return text_;
  QStringList parts;
  if (total_ >= 0) {
    parts.append(Formatted(i18n::TrN("%1$s: %2$s/%3$s row", "%1$s: %2$s/%3$s rows",
                                     static_cast<unsigned long long>(total_)),
                           text_, CountText(done_), CountText(total_)));
  } else {
    parts.append(Formatted(
        i18n::TrN("%1$s: %2$s row", "%1$s: %2$s rows", static_cast<unsigned long long>(done_)),
        text_, CountText(done_)));
  }
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  if (timed_ && done_ > 0 && elapsed > 0) {
    const double rate = static_cast<double>(done_) / elapsed;
    parts.append(Formatted(i18n::Tr("%s rows/s"), CountText(std::llround(rate))));
    if (total_ >= done_) {
      parts.append(
          Formatted(i18n::Tr("%s left"), Duration(static_cast<double>(total_ - done_) / rate)));
    }
  }
  return parts.join(kBetween);
}
