#include "db/database.h"

#include <algorithm>
#include <utility>

#include "db/code_page.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/firebird_api.h"
#include "db/transaction.h"

namespace db {
namespace {

constexpr char kDefaultCodePage[] = "windows-1252";

// A DPB of the user, the password and the dialect. No isc_dpb_lc_ctype: the connection's
// character set stays NONE, and the bytes of texts pass untouched.
FbPtr<Firebird::IXpbBuilder> MakeDpb(Status& status, const std::string& user,
                                     const std::string& password, int dialect) {
  FbPtr<Firebird::IXpbBuilder> dpb(
      Util()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0));
  dpb->insertString(&status, isc_dpb_user_name, user.c_str());
  dpb->insertString(&status, isc_dpb_password, password.c_str());
  dpb->insertInt(&status, isc_dpb_sql_dialect, dialect);
  return dpb;
}

int ReadDialect(Firebird::IAttachment* attachment, Status& status) {
  const unsigned char items[] = {isc_info_db_sql_dialect, isc_info_end};
  unsigned char answer[16] = {};
  attachment->getInfo(&status, sizeof items, items, sizeof answer, answer);
  if (answer[0] != isc_info_db_sql_dialect) return 1;  // servers before dialects: dialect 1
  const unsigned length = answer[1] | answer[2] << 8;
  int value = 0;
  for (unsigned i = 0; i < length && i < 4; ++i) value |= answer[3 + i] << (8 * i);
  return value;
}

}  // namespace

Database::Database(std::string name)
    : name_(std::move(name)), code_page_(std::make_unique<CodePage>(kDefaultCodePage)) {}

Database::~Database() {
  Close();
}

void Database::SetCodePage(const std::string& code_page_name) {
  if (Connected()) throw DatasetError(name_ + ": the code page cannot change while connected");
  code_page_ = std::make_unique<CodePage>(code_page_name);
}

void Database::Open() {
  if (attachment_ != nullptr) return;
  try {
    Status status;
    const auto dpb = MakeDpb(status, user_, password_, requested_dialect_);
    FbPtr<Firebird::IAttachment> attachment(Provider()->attachDatabase(
        &status, database_name_.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    database_dialect_ = ReadDialect(attachment.get(), status);
    attachment_ = attachment.release();
  } catch (const ServerError& error) {
    throw ServerError("Cannot connect to database '" + database_name_ + "': " + error.what(),
                      error);
  }
}

void Database::Close() {
  if (attachment_ == nullptr) return;
  for (Dataset* dataset : datasets_) dataset->ReleaseStatements();
  for (Transaction* transaction : transactions_) transaction->EndWithDefaultAction();
  try {
    Status status;
    attachment_->detach(&status);
    attachment_ = nullptr;  // a successful detach releases the interface
  } catch (...) {
    attachment_->release();  // the connection is gone: drop the handle all the same
    attachment_ = nullptr;
  }
  database_dialect_ = 0;
}

bool Database::Reachable() const noexcept {
  if (attachment_ == nullptr) return false;
  try {
    Status status;
    attachment_->ping(&status);
    return true;
  } catch (...) {
    return false;
  }
}

int Database::SqlDialect() const {
  return Connected() ? std::min(requested_dialect_, database_dialect_) : requested_dialect_;
}

int Database::DatabaseSqlDialect() const {
  return database_dialect_;
}

void Database::Register(Dataset* dataset) {
  datasets_.push_back(dataset);
}

void Database::Unregister(Dataset* dataset) {
  std::erase(datasets_, dataset);
}

void Database::Register(Transaction* transaction) {
  transactions_.push_back(transaction);
}

void Database::Unregister(Transaction* transaction) {
  std::erase(transactions_, transaction);
}

void CreateDatabase(const std::string& database_name, int dialect, const std::string& user,
                    const std::string& password, bool forced_writes) {
  try {
    Status status;
    const auto dpb = MakeDpb(status, user, password, dialect);
    dpb->insertInt(&status, isc_dpb_page_size, 8192);
    dpb->insertInt(&status, isc_dpb_force_write, forced_writes ? 1 : 0);
    FbPtr<Firebird::IAttachment> attachment(Provider()->createDatabase(
        &status, database_name.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    attachment->detach(&status);
    attachment.release();  // released by the detach
  } catch (const ServerError& error) {
    throw ServerError("Cannot create database '" + database_name + "': " + error.what(), error);
  }
}

void DropDatabase(const std::string& database_name, const std::string& user,
                  const std::string& password) {
  try {
    Status status;
    const auto dpb = MakeDpb(status, user, password, 3);
    FbPtr<Firebird::IAttachment> attachment(Provider()->attachDatabase(
        &status, database_name.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status)));
    attachment->dropDatabase(&status);
    attachment.release();  // released by the drop
  } catch (const ServerError& error) {
    throw ServerError("Cannot drop database '" + database_name + "': " + error.what(), error);
  }
}

}  // namespace db
