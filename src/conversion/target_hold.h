// A run takes the target for itself before its check and holds it to its end: a transaction of its
// own on the target connection reserves ACADMEST, the table of Kesto's counters, for protected
// write, and the run sets the product sequence through that transaction alone. A second run's
// reservation conflicts with it, so conversions exclude each other, and a second one is refused
// before it changes anything. Everyone may still read ACADMEST (the check's second connection, a
// backup through the services API, Kesto's screens); the other tables the run writes stay open to
// other programs, whose locked rows the run meets as before (LockTimeout). The engine ends the
// reservation with the transaction, and with the connection when a run is killed, so no stale hold
// is left behind.
#pragma once

#include "conversion/data_module.h"
#include "db/error.h"
#include "db/transaction.h"

namespace conversion {

// Another conversion holds the target: nothing was changed.
class TargetInUse : public db::Error {
 public:
  using db::Error::Error;
};

class TargetHold {
 public:
  // Starts the hold on the module's connected target. When another transaction holds ACADMEST:
  // TargetInUse at once when another conversion (this program or the window, seen among the
  // target's connections) is attached to the target; otherwise the start waits as the settings'
  // lock time-out says, for a program that has changed rows of ACADMEST and not committed, and
  // then fails with the server's lock conflict.
  explicit TargetHold(DataModule& module);
  // Ends the hold; what went through it is committed already.
  ~TargetHold() = default;
  TargetHold(const TargetHold&) = delete;
  TargetHold& operator=(const TargetHold&) = delete;

  // The transaction that alone writes ACADMEST while the hold lasts.
  db::Transaction& Transaction() { return transaction_; }

 private:
  db::Transaction transaction_;
};

}  // namespace conversion
