#include "db/fb/transaction.h"

namespace db::fb {

void Transaction::CommitRetaining() {
  transaction_->commitRetaining(&status_);
}

void Transaction::Commit() {
  transaction_->commit(&status_);
  transaction_.Released();
}

void Transaction::Rollback() {
  transaction_->rollback(&status_);
  transaction_.Released();
}

}  // namespace db::fb
