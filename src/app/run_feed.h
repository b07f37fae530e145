// The window's share of a run that works on another thread: the rows for the grids and the status
// line. The run tells about each row it reads and writes; the feed copies the row there and then,
// since a RowView reads the datasets, which only the run's thread may touch. It keeps the newest
// rows per grid and hands them, with the status, to the window thread in batches: while rows (or
// the check's progress) flow, one delivery is scheduled at a time, at most one per interval; when
// the status names a new step (a batch committed, a table being emptied or filled, a phase or the
// run ending), a delivery is posted at once, so that it reaches the window before anything the run
// posts later.
#pragma once

#include <QObject>
#include <QStringList>
#include <chrono>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>

#include "app/run_status.h"
#include "app/translated.h"
#include "conversion/progress.h"
#include "i18n/translate.h"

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
  // upper (source) and the lower (target) grid and the run's status.
  using Deliver = std::function<void(RowBatch source, RowBatch target, const RunStatus& status)>;
  // Asks the operator, on the run's thread, what to do about the rows the check found that cannot
  // be converted; returns when the operator has answered.
  using Decide = std::function<CheckDecision(const conversion::CheckResult& result)>;
  RunFeed(std::size_t kept_rows, std::chrono::milliseconds interval, Deliver deliver,
          Decide decide);

  // Before a run: the status starts again at `first_step`.
  void Restart(const QString& first_step);

  // The totals of the status line, for a run without the check (one with it knows them from the
  // check and counts nothing).
  bool WantsSourceRowCount() const override { return true; }

  void CheckProgress(const std::string& phase, long long rows_checked, long long total) override;
  // Without rows that cannot be converted the run goes on unasked.
  CheckDecision CheckFinished(const conversion::CheckResult& result) override;
  void BackupStarted() override {
    Change([](RunStatus& status) { status.BackingUp(); });
  }
  void BackupFinished(const conversion::BackupSummary& backup) override {
    Change([&](RunStatus& status) { status.BackedUp(backup); });
  }
  void CountingStarted(const std::string& phase) override {
    Step(Formatted(i18n::Tr("counting %s…"), PhaseText(phase)));
  }
  void PhaseStarted(const conversion::PhaseInfo& phase) override;
  void TargetOpened(const conversion::RowView& columns) override;
  void SourceOpened(const conversion::RowView& columns) override;
  void SourceRowRead(long long /*row_number*/, const conversion::RowView& row) override {
    Add(source_, row);
  }
  void TargetRowWritten(long long row_number, const conversion::RowView& row) override;
  void BatchCommitted(long long /*rows_committed*/) override { Flush(); }
  void DefaultingStarted(const std::string& table) override {
    Step(Formatted(i18n::Tr("filling empty columns of %s…"), QString::fromStdString(table)));
  }
  void PhaseFinished(const conversion::PhaseSummary& summary) override {
    Change([&](RunStatus& status) { status.PhaseFinished(summary); });
  }
  void RunFinished() override {
    Change([](RunStatus& status) { status.Finished(); });
  }
  void RunFailed(const conversion::RunFailure& failure) override {
    Change([&](RunStatus& status) { status.Failed(failure); });
  }

  // After the run, on the run's thread: the report's text cuts, for the summary.
  void TextCuts(const std::vector<conversion::TextCutColumn>& columns) {
    Change([&](RunStatus& status) { status.TextCuts(columns); });
  }

  // Posts a delivery of what is waiting now.
  void Flush();

 private:
  void Opened(RowBatch& batch, const conversion::RowView& columns);
  void Add(RowBatch& batch, const conversion::RowView& row);
  // Changes the status and delivers at once.
  void Change(const std::function<void(RunStatus&)>& change);
  void Step(const QString& text) {
    Change([&](RunStatus& status) { status.Step(text); });
  }
  // With mutex_ held: a delivery after `wait`.
  void ScheduleLocked(std::chrono::milliseconds wait);
  // With mutex_ held: a delivery an interval after the last, unless one is on its way.
  void ScheduleSoonLocked();
  void TakeAndDeliver();

  const std::size_t kept_rows_;
  const std::chrono::milliseconds interval_;
  const Deliver deliver_;
  const Decide decide_;
  QObject receiver_;  // on the window thread; deliveries posted to it die with it

  std::mutex mutex_;
  // Guarded by mutex_:
  RowBatch source_;
  RowBatch target_;
  RunStatus status_;
  QString phase_;  // of the rows being counted
  long long phase_total_ = -1;
  bool scheduled_ = false;  // a delivery is on its way
  std::chrono::steady_clock::time_point last_delivery_;
};
