#include "app/run_feed.h"

#include <QTimer>
#include <algorithm>
#include <utility>

#include "app/translated.h"
#include "i18n/translate.h"

namespace {

QStringList ColumnNames(const conversion::RowView& columns) {
  QStringList names;
  names.reserve(columns.ColumnCount());
  for (int column = 0; column < columns.ColumnCount(); ++column) {
    names.append(QString::fromStdString(columns.ColumnName(column)));
  }
  return names;
}

QStringList Values(const conversion::RowView& row) {
  QStringList values;
  values.reserve(row.ColumnCount());
  for (int column = 0; column < row.ColumnCount(); ++column) {
    values.append(QString::fromStdU16String(row.Value(column)));
  }
  return values;
}

}  // namespace

RunFeed::RunFeed(std::size_t kept_rows, std::chrono::milliseconds interval, Deliver deliver,
                 Decide decide)
    : kept_rows_(kept_rows),
      interval_(interval),
      deliver_(std::move(deliver)),
      decide_(std::move(decide)) {}

void RunFeed::Restart(const QString& first_step) {
  std::lock_guard lock(mutex_);
  status_ = RunStatus();
  status_.Step(first_step);
  phase_.clear();
  phase_total_ = -1;
  ScheduleLocked(std::chrono::milliseconds(0));
}

void RunFeed::CheckProgress(const std::string& phase, long long rows_checked, long long total) {
  const QString label = Formatted(i18n::Tr("checking %s"), PhaseText(phase));
  std::lock_guard lock(mutex_);
  status_.Rows(label, rows_checked, total);
  ScheduleSoonLocked();
}

conversion::RunObserver::CheckDecision RunFeed::CheckFinished(
    const conversion::CheckResult& result) {
  Change([&result](RunStatus& status) { status.Checked(result); });
  const long long rows = result.FailingRows();
  if (rows == 0) return CheckDecision::kConvertWithoutFailingRows;  // there are none to leave out
  Change([rows](RunStatus& status) { status.RowsCannotConvert(rows); });
  const CheckDecision decision = decide_(result);
  Change([decision](RunStatus& status) {
    status.CheckAnswered(decision == CheckDecision::kConvertWithoutFailingRows);
  });
  return decision;
}

void RunFeed::PhaseStarted(const conversion::PhaseInfo& phase) {
  {
    std::lock_guard lock(mutex_);
    phase_ = PhaseText(phase.name);
    phase_total_ = phase.RowsToConvert();
  }
  Step(Formatted(i18n::Tr("emptying %s…"), QString::fromStdString(phase.target_table)));
}

void RunFeed::TargetOpened(const conversion::RowView& columns) {
  Opened(target_, columns);
  Change([this](RunStatus& status) {
    status.Step(Formatted(i18n::Tr("reading %s from the source…"), phase_));
  });
}

void RunFeed::SourceOpened(const conversion::RowView& columns) {
  Opened(source_, columns);
  Change([this](RunStatus& status) { status.Rows(phase_, 0, phase_total_); });
}

void RunFeed::TargetRowWritten(long long row_number, const conversion::RowView& row) {
  {
    std::lock_guard lock(mutex_);
    status_.Rows(phase_, row_number, phase_total_);
  }
  Add(target_, row);
}

void RunFeed::Opened(RowBatch& batch, const conversion::RowView& columns) {
  QStringList names = ColumnNames(columns);
  std::lock_guard lock(mutex_);
  batch = RowBatch{std::move(names), true, {}};
}

void RunFeed::Add(RowBatch& batch, const conversion::RowView& row) {
  QStringList values = Values(row);
  std::lock_guard lock(mutex_);
  batch.rows.push_back(std::move(values));
  if (batch.rows.size() > kept_rows_) {
    batch.rows.pop_front();
    batch.continues = false;
  }
  ScheduleSoonLocked();
}

void RunFeed::Change(const std::function<void(RunStatus&)>& change) {
  std::lock_guard lock(mutex_);
  change(status_);
  ScheduleLocked(std::chrono::milliseconds(0));
}

void RunFeed::Flush() {
  std::lock_guard lock(mutex_);
  ScheduleLocked(std::chrono::milliseconds(0));
}

void RunFeed::ScheduleLocked(std::chrono::milliseconds wait) {
  scheduled_ = true;
  QMetaObject::invokeMethod(
      &receiver_,
      [this, wait] {
        if (wait.count() == 0) {
          TakeAndDeliver();
        } else {
          // The timer is started from inside the posted call because it needs the event loop of
          // the receiver's thread.
          QTimer::singleShot(wait, &receiver_, [this] { TakeAndDeliver(); });
        }
      },
      Qt::QueuedConnection);
}

void RunFeed::ScheduleSoonLocked() {
  if (scheduled_) return;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - last_delivery_);
  ScheduleLocked(std::max(std::chrono::milliseconds(0), interval_ - since));
}

void RunFeed::TakeAndDeliver() {
  RowBatch source;
  RowBatch target;
  RunStatus status;
  {
    std::lock_guard lock(mutex_);
    source = std::exchange(source_, RowBatch{});
    target = std::exchange(target_, RowBatch{});
    status = status_;
    scheduled_ = false;
    last_delivery_ = std::chrono::steady_clock::now();
  }
  deliver_(std::move(source), std::move(target), status);
}
