// A transaction on one connection (the role of IBTransaction1 and IBTransaction2).
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

namespace db {

namespace fb {
class Transaction;
}

class Database;

class Transaction {
 public:
  Transaction(std::string name, Database& database);
  // Ends an active transaction with its default action.
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;

  const std::string& Name() const { return name_; }
  Database& Db() const { return *database_; }

  // How long a statement waits for a row that another transaction has changed and not yet ended
  // before it fails with a lock time-out; 0 (the default) waits as long as it takes. Takes effect
  // at the next start.
  void SetLockTimeout(unsigned seconds) { lock_timeout_seconds_ = seconds; }
  unsigned LockTimeout() const { return lock_timeout_seconds_; }
  // A read-only transaction: every change through it fails. Takes effect at the next start.
  void SetReadOnly(bool read_only) { read_only_ = read_only; }
  // Tables (names as stored) this transaction alone may write from its start to its end, others
  // only read: another transaction that has written or reserved one of them and not ended makes
  // the start wait (as the lock time-out says) and then fail with a lock conflict; with `no_wait`
  // it fails at once. A commit-retaining keeps the reservation; the end of the transaction, or of
  // its connection (also a killed process's), ends it. Only for the next start: the start clears
  // them, so that a later start is an ordinary one.
  void ReserveForNextStart(std::vector<std::string> tables, bool no_wait) {
    reserved_tables_ = std::move(tables);
    reserve_no_wait_ = no_wait;
  }

  // What ends the transaction when it is still active as its connection closes or it is
  // destroyed. A rollback unless its owner decides that the work is kept.
  enum class DefaultAction {
    kRollback,  // held rows are dropped
    kCommit,    // held rows are sent first; rollback when the commit fails
  };
  void SetDefaultAction(DefaultAction action) { default_action_ = action; }
  DefaultAction GetDefaultAction() const { return default_action_; }

  // Starts with the server's default options (concurrency, write, wait), with the lock time-out
  // when one is set. Throws DatasetError when already active or when the connection is closed.
  void StartTransaction();
  // True from a start until the transaction ends; a commit-retaining does not end it.
  bool InTransaction() const { return handle_ != nullptr; }
  // Makes everything written so far permanent; the transaction and its open datasets stay as they
  // are, on their current rows. Rows that tables of the transaction hold back are sent first (see
  // Table::HeldRows): a refusal among them is thrown, and nothing is committed then.
  void CommitRetaining();
  // Commit sends held rows first, as CommitRetaining does; Rollback drops them. Both close the
  // datasets that use the transaction first (a hard commit ends their cursors). When they fail
  // the transaction stays active.
  void Commit();
  void Rollback();
  // Sends the rows that tables of the transaction hold back, in the order each table got them.
  void SendHeldRows();

 private:
  // The datasets start the transaction when they need it; the connection ends it when it closes.
  friend class Database;
  friend class Dataset;
  fb::Transaction& AutoStart();
  // Ends an active transaction with its default action. Never throws: when held rows cannot be
  // sent before the commit (the rows before the refused one are sent and committed, as a
  // row-at-a-time post would have left them pending), the failure is returned.
  std::exception_ptr EndWithDefaultAction() noexcept;
  void DropHeldRows() noexcept;
  void CheckActive() const;
  void CloseDatasets() noexcept;

  std::string name_;
  Database* database_;
  std::unique_ptr<fb::Transaction> handle_;  // null while not active
  unsigned lock_timeout_seconds_ = 0;
  bool read_only_ = false;
  DefaultAction default_action_ = DefaultAction::kRollback;
  std::vector<std::string> reserved_tables_;
  bool reserve_no_wait_ = false;
};

}  // namespace db
