#include "db/fb/transaction.h"

#include "db/fb/client.h"

namespace db::fb {

void Transaction::CommitRetaining() {
  Status status;
  transaction_->commitRetaining(&status);
}

void Transaction::Commit() {
  Status status;
  transaction_->commit(&status);
  transaction_.Released();
}

bool Transaction::CommitQuietly() noexcept {
  try {
    Commit();
    return true;
  } catch (...) {
    return false;
  }
}

void Transaction::Rollback() {
  Status status;
  transaction_->rollback(&status);
  transaction_.Released();
}

}  // namespace db::fb
