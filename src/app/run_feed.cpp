/*
 * Passes copied rows from the run's thread to the window thread through two batches guarded by one
 * mutex. Opened and Add fill them; Add schedules a delivery if none is due, Flush posts one
 * regardless, and TakeAndDeliver empties both at once. Opened schedules nothing: its columns
 * travel with the next delivery.
 */
#include "app/run_feed.h"

#include <QTimer>
#include <algorithm>
#include <utility>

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

RunFeed::RunFeed(std::size_t kept_rows, std::chrono::milliseconds interval, Deliver deliver)
    : kept_rows_(kept_rows), interval_(interval), deliver_(std::move(deliver)) {}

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
    // A waiting row was lost, and this tells GridModel::Take to drop the rows it shows.
    batch.continues = false;
  }
  if (scheduled_) return;
  const auto since = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - last_delivery_);
  // With an interval of 100 ms and a delivery 30 ms ago this waits 70 ms; 250 ms after one it
  // waits 0.
  ScheduleLocked(std::max(std::chrono::milliseconds(0), interval_ - since));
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

void RunFeed::TakeAndDeliver() {
  RowBatch source;
  RowBatch target;
  {
    std::lock_guard lock(mutex_);
    // Exchanging leaves fresh batches, whereas a moved-from optional would still count as set.
    source = std::exchange(source_, RowBatch{});
    target = std::exchange(target_, RowBatch{});
    scheduled_ = false;
    last_delivery_ = std::chrono::steady_clock::now();
  }
  // Called without the lock, so the run can go on adding rows meanwhile.
  deliver_(std::move(source), std::move(target));
}
