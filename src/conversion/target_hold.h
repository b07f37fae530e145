// A run takes the target for itself before its check and holds it to its end: the run's own
// target transaction reserves every table the run writes for protected write. Nobody else may
// write those tables meanwhile, nor reserve them, and a second run is refused before it changes
// anything; everyone may still read them (the check's second connection, a backup through the
// services API, Kesto's screens). The engine ends the reservation with the transaction, and with
// the connection when a run is killed, so no stale hold is left behind.
#pragma once

#include <string>
#include <vector>

#include "conversion/data_module.h"
#include "db/error.h"

namespace conversion {

// Another conversion holds the target: nothing was changed.
class TargetInUse : public db::Error {
 public:
  using db::Error::Error;
};

class TargetHold {
 public:
  // Starts the module's target transaction (which must not be active) reserving `tables`. When
  // another transaction holds one of them: TargetInUse at once when another conversion (this
  // program or the window, seen among the target's connections) is attached to the target;
  // otherwise the start waits as the transaction's lock time-out says, for a program that has
  // changed rows of them and not committed, and then fails with the server's lock conflict.
  TargetHold(DataModule& module, std::vector<std::string> tables);
  // Ends the hold as Release does, quietly.
  ~TargetHold();
  TargetHold(const TargetHold&) = delete;
  TargetHold& operator=(const TargetHold&) = delete;

  // Ends the target transaction (commit; rollback when the commit fails), and so the hold, and
  // opens TblKesto again in an ordinary transaction when it was open, so that the window's grid
  // shows the table as the run left it. Throws the commit's failure, after the rollback.
  void Release();

 private:
  DataModule& module_;
  bool held_ = false;
};

// The table the server names in a failed reservation ("Acquire lock for relation (ACADPROD)
// failed"), or "".
std::string ReservedTableOf(const db::ServerError& error);

}  // namespace conversion
