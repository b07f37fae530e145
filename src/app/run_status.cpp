#include "app/run_status.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace {

// Counts as "101,972".
QString Count(long long number) {
  return QLocale(QLocale::English).toString(number);
}

// "m:ss".
QString Duration(double seconds) {
  const long long whole = std::llround(std::max(seconds, 0.0));
  return QStringLiteral("%1:%2").arg(whole / 60).arg(whole % 60, 2, 10, QLatin1Char('0'));
}

QString Seconds(double seconds) {
  return QString::number(seconds, 'f', 1) + QStringLiteral(" s");
}

}  // namespace

void RunStatus::Step(const QString& text) {
  kind_ = Kind::kStep;
  text_ = text;
}

void RunStatus::Rows(const QString& label, long long done, long long total, Clock::time_point now) {
  if (kind_ != Kind::kRows || text_ != label) {
    kind_ = Kind::kRows;
    text_ = label;
    started_ = now;
  }
  done_ = done;
  total_ = total;
}

void RunStatus::PhaseFinished(const conversion::PhaseSummary& summary) {
  phases_.push_back(summary);
  Step(QStringLiteral("%1: %2 rows in %3")
           .arg(QString::fromStdString(summary.name), Count(summary.rows_written),
                Seconds(summary.seconds)));
}

void RunStatus::Finished() {
  QStringList phases;
  double seconds = 0;
  for (const conversion::PhaseSummary& phase : phases_) {
    phases.append(QStringLiteral("%1 %2%3 (%4)")
                      .arg(QString::fromStdString(phase.name), Count(phase.rows_written),
                           phases.isEmpty() ? QStringLiteral(" rows") : QString(),
                           Seconds(phase.seconds)));
    seconds += phase.seconds;
  }
  kind_ = Kind::kEnded;
  text_ =
      QStringLiteral("pronto in %1\n%2").arg(Seconds(seconds), phases.join(QStringLiteral(" · ")));
}

void RunStatus::Failed(const conversion::RunFailure& failure) {
  kind_ = Kind::kEnded;
  const QString ended = failure.stopped ? QStringLiteral("stopped") : QStringLiteral("failed");
  if (failure.phase.empty()) {
    text_ = QStringLiteral("the run %1 before its first phase").arg(ended);
  } else if (failure.source_row > 0) {
    text_ = QStringLiteral("the run %1 in %2 at source row %3")
                .arg(ended, QString::fromStdString(failure.phase), Count(failure.source_row));
  } else {
    text_ = QStringLiteral("the run %1 in %2").arg(ended, QString::fromStdString(failure.phase));
  }
}

QString RunStatus::Text(Clock::time_point now) const {
  if (kind_ != Kind::kRows) return text_;
  QString line = text_ + QStringLiteral(": ") + Count(done_);
  if (total_ >= 0) line += QLatin1Char('/') + Count(total_);
  line += QStringLiteral(" rows");
  const double elapsed = std::chrono::duration<double>(now - started_).count();
  if (done_ == 0 || elapsed <= 0) return line;
  const double rate = static_cast<double>(done_) / elapsed;
  line += QStringLiteral(" · %1 rows/s").arg(Count(std::llround(rate)));
  if (total_ >= done_) {
    line += QStringLiteral(" · %1 left").arg(Duration(static_cast<double>(total_ - done_) / rate));
  }
  return line;
}
