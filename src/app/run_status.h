// What the status line says about a run: the step it is at, or the rows it has done of the total
// with the rate and the time left, and after the run its summary. The run's observer changes it on
// the run's thread; the window gets copies.
//
// A new kind of progress needs one call in the observer: Step("checking the target…") for a step
// whose length is not counted, Rows("checking products", done, total) for one that is.
#pragma once

#include <QString>
#include <array>
#include <chrono>
#include <optional>
#include <vector>

#include "conversion/findings.h"
#include "conversion/progress.h"

class RunStatus {
 public:
  using Clock = std::chrono::steady_clock;

  // A step whose length is not counted, shown as it is ("emptying ACADPROD…").
  void Step(const QString& text);
  // `done` of `total` (-1: not known) rows of what `label` names; the rate is counted from the
  // first call with this label. A label whose first call has every row done (a phase checked
  // meanwhile on the check's second thread, told when it is done) has no rate or time left.
  void Rows(const QString& label, long long done, long long total,
            Clock::time_point now = Clock::now());
  // The check's findings: after "pronto" the summary counts them by kind, as the report has them.
  void Checked(const conversion::CheckResult& result);
  // The check found `rows` rows that cannot be converted, and the operator is asked what to do.
  void RowsCannotConvert(long long rows);
  // The operator's answer: the run goes on without those rows, and its summary says how many it
  // left out; or it ends with nothing changed, and its end says why.
  void CheckAnswered(bool convert_without);
  // A phase has ended: part of the summary.
  void PhaseFinished(const conversion::PhaseSummary& summary);
  // The run has ended: the summary of its phases (the time in all and the rows it left out, then
  // per phase the rows and the time, on a second line, and the check's findings by kind on a
  // third), or where it failed or stopped.
  void Finished();
  void Failed(const conversion::RunFailure& failure);

  // The backup before the first change: its progress, then its file, which the summary names, or
  // a failure after the first change names with the way back.
  void BackingUp();
  void BackedUp(const conversion::BackupSummary& backup);
  // The findings report's text cuts by column, once it is closed: a line of the summary.
  void TextCuts(const std::vector<conversion::TextCutColumn>& columns);
  // The backup that restores the target as it was before a run that failed after its first
  // change; "" otherwise.
  const QString& RestorableBackup() const { return restorable_backup_; }

  bool Ended() const { return kind_ == Kind::kEnded; }
  // The line, with the rate and the time left as of `now`.
  QString Text(Clock::time_point now = Clock::now()) const;

 private:
  // How the run ended, before the backup's line.
  void FailedWithoutBackup(const conversion::RunFailure& failure);

  enum class Kind { kNone, kStep, kRows, kEnded };
  Kind kind_ = Kind::kNone;
  QString text_;  // kStep and kEnded: the whole line; kRows: the label
  long long done_ = 0;
  long long total_ = -1;
  bool timed_ = false;  // kRows: the rows were seen being done, so a rate applies
  Clock::time_point started_;
  std::vector<conversion::PhaseSummary> phases_;
  long long rows_cannot_convert_ = 0;                            // found by the check
  std::array<long long, conversion::kFindingKinds> findings_{};  // by kind, all phases
  bool converting_without_ = false;  // the operator chose to convert the other rows
  std::optional<conversion::BackupSummary> backup_;
  QString restorable_backup_;
};
