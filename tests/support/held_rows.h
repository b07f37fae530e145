// Rows another connection has changed and not committed: a run that must change them too waits
// for them (or gives up after its lock time-out).
#pragma once

#include <memory>
#include <string>

#include "db/query.h"
#include "support/scratch_database.h"

namespace testsupport {

class HeldRows {
 public:
  // Executes `statement` (an insert, update or delete) in a transaction of its own and keeps it.
  HeldRows(const ScratchDatabase& database, const std::u16string& statement)
      : connection_(database.Connect()) {
    db::Query query("Holder", connection_->database, connection_->transaction);
    query.SQL().Add(statement);
    query.ExecSQL();
  }
  ~HeldRows() { Release(); }
  HeldRows(const HeldRows&) = delete;
  HeldRows& operator=(const HeldRows&) = delete;

  // Commits the change: a run waiting for the rows goes on against them as changed (a key it
  // inserts is taken then).
  void Commit() {
    if (connection_->transaction.InTransaction()) connection_->transaction.Commit();
  }

  // Rolls the change back: the rows are as before and free.
  void Release() {
    if (connection_->transaction.InTransaction()) connection_->transaction.Rollback();
  }

 private:
  std::unique_ptr<Connection> connection_;
};

}  // namespace testsupport
