// A transaction of an attachment.
#pragma once

#include <firebird/Interface.h>

#include "db/fb/owner.h"

namespace db::fb {

class Transaction {
 public:
  // None: Active() is false.
  Transaction() = default;
  // Takes over a transaction the attachment started.
  explicit Transaction(Firebird::ITransaction* transaction) : transaction_(transaction) {}
  // An active transaction is rolled back.
  ~Transaction() = default;
  Transaction(Transaction&&) noexcept = default;
  Transaction& operator=(Transaction&&) noexcept = default;

  bool Active() const { return static_cast<bool>(transaction_); }
  // Makes the work permanent; the transaction, its cursors and its snapshot go on.
  void CommitRetaining();
  // Both end the transaction (Active() turns false) when they succeed; a failure throws
  // ServerError and leaves it active.
  void Commit();
  void Rollback();
  // Commit; false, the transaction still active, when it fails.
  bool CommitQuietly() noexcept;

  Firebird::ITransaction* Get() const { return transaction_.Get(); }

 private:
  // A commit is rare (once per batch): each call has a status of its own.
  Owner<Firebird::ITransaction> transaction_;
};

}  // namespace db::fb
