#include "db/transaction.h"

#include <utility>

#include "db/database.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/fb/attachment.h"

namespace db {

Transaction::Transaction(std::string name, Database& database)
    : name_(std::move(name)), database_(&database) {
  database.transactions_.push_back(this);
}

Transaction::~Transaction() {
  EndWithDefaultAction();  // a failure to send held rows has nobody to go to here
  std::erase(database_->transactions_, this);
}

void Transaction::StartTransaction() {
  if (handle_ != nullptr) throw DatasetError(name_ + ": Transaction is active");
  if (!database_->Connected()) {
    throw DatasetError(name_ + ": database " + database_->Name() + " is not connected");
  }
  fb::TransactionOptions options{lock_timeout_seconds_, read_only_,
                                 std::exchange(reserved_tables_, {}), reserve_no_wait_};
  handle_ = std::make_unique<fb::Transaction>(database_->attachment_->StartTransaction(options));
}

void Transaction::CommitRetaining() {
  CheckActive();
  SendHeldRows();
  handle_->CommitRetaining();
}

void Transaction::Commit() {
  CheckActive();
  SendHeldRows();
  CloseDatasets();
  handle_->Commit();
  handle_.reset();
}

void Transaction::Rollback() {
  CheckActive();
  DropHeldRows();
  CloseDatasets();
  handle_->Rollback();
  handle_.reset();
}

std::exception_ptr Transaction::EndWithDefaultAction() noexcept {
  if (handle_ == nullptr) return nullptr;
  std::exception_ptr failure;
  if (default_action_ == DefaultAction::kCommit) {
    try {
      SendHeldRows();
    } catch (...) {
      failure = std::current_exception();  // each table holds nothing after a send
    }
  }
  DropHeldRows();  // none after a send; what a rollback drops otherwise
  CloseDatasets();
  if (default_action_ == DefaultAction::kCommit) handle_->CommitQuietly();
  handle_.reset();  // what is still active rolls back
  return failure;
}

void Transaction::DropHeldRows() noexcept {
  for (Dataset* dataset : database_->datasets_) {
    if (&dataset->Tx() == this) dataset->DropHeldRows();
  }
}

void Transaction::SendHeldRows() {
  for (Dataset* dataset : database_->datasets_) {
    if (&dataset->Tx() == this) dataset->SendHeldRows();
  }
}

fb::Transaction& Transaction::AutoStart() {
  if (handle_ == nullptr) StartTransaction();
  return *handle_;
}

void Transaction::CheckActive() const {
  if (handle_ == nullptr) throw DatasetError(name_ + ": Transaction is not active");
}

void Transaction::CloseDatasets() noexcept {
  for (Dataset* dataset : database_->datasets_) {
    if (&dataset->Tx() == this) dataset->Close();
  }
}

}  // namespace db
