#include "db/transaction.h"

#include <utility>

#include "db/database.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/firebird_api.h"

namespace db {

Transaction::Transaction(std::string name, Database& database)
    : name_(std::move(name)), database_(&database) {
  database.Register(this);
}

Transaction::~Transaction() {
  EndWithDefaultAction();
  database_->Unregister(this);
}

void Transaction::StartTransaction() {
  if (handle_ != nullptr) throw DatasetError(name_ + ": Transaction is active");
  if (!database_->Connected()) {
    throw DatasetError(name_ + ": database " + database_->Name() + " is not connected");
  }
  Status status;
  if (lock_timeout_seconds_ == 0) {
    // No parameter block: the server's default options.
    handle_ = database_->Attachment()->startTransaction(&status, 0, nullptr);
    return;
  }
  // The defaults spelled out, since a parameter block replaces all of them.
  FbPtr<Firebird::IXpbBuilder> tpb(
      Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::TPB, nullptr, 0));
  tpb->insertTag(&status, isc_tpb_concurrency);
  tpb->insertTag(&status, isc_tpb_write);
  tpb->insertTag(&status, isc_tpb_wait);
  tpb->insertInt(&status, isc_tpb_lock_timeout, static_cast<int>(lock_timeout_seconds_));
  handle_ = database_->Attachment()->startTransaction(&status, tpb->getBufferLength(&status),
                                                      tpb->getBuffer(&status));
}

void Transaction::CommitRetaining() {
  CheckActive();
  Status status;
  handle_->commitRetaining(&status);
}

void Transaction::Commit() {
  CheckActive();
  CloseDatasets();
  Status status;
  handle_->commit(&status);
  handle_ = nullptr;  // a successful commit releases the interface
}

void Transaction::Rollback() {
  CheckActive();
  CloseDatasets();
  Status status;
  handle_->rollback(&status);
  handle_ = nullptr;  // likewise
}

void Transaction::EndWithDefaultAction() noexcept {
  if (handle_ == nullptr) return;
  CloseDatasets();
  try {
    Commit();
    return;
  } catch (...) {
  }
  try {
    Rollback();
    return;
  } catch (...) {
  }
  handle_->release();
  handle_ = nullptr;
}

Firebird::ITransaction* Transaction::AutoStart() {
  if (handle_ == nullptr) StartTransaction();
  return handle_;
}

void Transaction::CheckActive() const {
  if (handle_ == nullptr) throw DatasetError(name_ + ": Transaction is not active");
}

void Transaction::CloseDatasets() noexcept {
  for (Dataset* dataset : database_->Datasets()) {
    if (&dataset->Tx() == this) dataset->Close();
  }
}

}  // namespace db
