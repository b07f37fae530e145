// The grids' share of a run that works on another thread. The run tells about each row it reads
// and writes; the feed copies the row there and then, since a RowView reads the datasets, which
// only the run's thread may touch. It keeps the newest rows per grid and hands them to the window
// thread in batches: while rows flow, one delivery is scheduled at a time, at most one per
// interval; when a batch is committed, a defaulting pass starts, a phase or the run ends, a
// delivery is posted at once, so that it reaches the window before anything the run posts later.
#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "conversion/progress.h"

// What one grid is handed.
struct RowBatch {
  // Set when the dataset was (re)opened with these columns: the grid's earlier rows are gone.
  std::optional<QStringList> columns;
  // False when rows were left out between the grid's newest row and these.
  bool continues = true;
  std::deque<QStringList> rows;  // oldest first
};

class RunFeed final : public conversion::RunObserver {
 public:
  // `deliver` runs on the thread that creates the feed (the window thread), with the rows of the
  // upper (source) and the lower (target) grid.
  using Deliver = std::function<void(RowBatch source, RowBatch target)>;
  RunFeed(std::size_t kept_rows, std::chrono::milliseconds interval, Deliver deliver);

  void SourceOpened(const conversion::RowView& columns) override { Opened(source_, columns); }
  void TargetOpened(const conversion::RowView& columns) override { Opened(target_, columns); }
  void SourceRowRead(long long /*row_number*/, const conversion::RowView& row) override {
    Add(source_, row);
  }
  void TargetRowWritten(long long /*row_number*/, const conversion::RowView& row) override {
    Add(target_, row);
  }
  void BatchCommitted(long long /*rows_committed*/) override { Flush(); }
  void DefaultingStarted(const std::string& /*table*/) override { Flush(); }
  void PhaseFinished(const conversion::PhaseSummary& /*summary*/) override { Flush(); }
  void RunFinished() override { Flush(); }
  void RunFailed(const conversion::RunFailure& /*failure*/) override { Flush(); }

  // Posts a delivery of what is waiting now.
  void Flush();

 private:
  void Opened(RowBatch& batch, const conversion::RowView& columns);
  void Add(RowBatch& batch, const conversion::RowView& row);
  // With mutex_ held: a delivery after `wait`.
  void ScheduleLocked(std::chrono::milliseconds wait);
  void TakeAndDeliver();

  const std::size_t kept_rows_;
  const std::chrono::milliseconds interval_;
  const Deliver deliver_;
  QObject receiver_;  // on the window thread; deliveries posted to it die with it

  std::mutex mutex_;
  // Guarded by mutex_:
  RowBatch source_;
  RowBatch target_;
  bool scheduled_ = false;  // a delivery is on its way
  std::chrono::steady_clock::time_point last_delivery_;
};
