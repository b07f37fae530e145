#include "db/database.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "db/code_page.h"
#include "db/dataset.h"
#include "db/error.h"
#include "db/fb/attachment.h"
#include "db/transaction.h"

namespace db {
namespace {

constexpr char kDefaultCodePage[] = "windows-1252";

}  // namespace

Database::Database(std::string name)
    : name_(std::move(name)), code_page_(std::make_unique<CodePage>(kDefaultCodePage)) {}

Database::~Database() {
  try {
    Close();
  } catch (const Error&) {
    // Closed all the same; a caller that must hear of held rows closes first.
  }
}

void Database::SetCodePage(const std::string& code_page_name) {
  if (Connected()) throw DatasetError(name_ + ": the code page cannot change while connected");
  code_page_ = std::make_unique<CodePage>(code_page_name);
}

void Database::CopySettingsFrom(const Database& other) {
  SetCodePage(other.Codepage().Name());
  database_name_ = other.database_name_;
  user_ = other.user_;
  password_ = other.password_;
  requested_dialect_ = other.requested_dialect_;
}

void Database::Open() {
  if (attachment_ != nullptr) return;
  try {
    auto attachment = std::make_unique<fb::Attachment>(
        fb::Attachment::Attach(database_name_, {user_, password_, requested_dialect_}));
    database_dialect_ = attachment->DatabaseDialect();
    through_network_ = attachment->ThroughNetwork();
    attachment_ = std::move(attachment);
  } catch (const ServerError& error) {
    throw ServerError("Cannot connect to database '" + database_name_ + "': " + error.what(),
                      error);
  }
}

void Database::Close() {
  if (attachment_ == nullptr) return;
  std::exception_ptr failure;
  for (Transaction* transaction : transactions_) {
    std::exception_ptr ended = transaction->EndWithDefaultAction();
    if (!failure) failure = std::move(ended);
  }
  for (Dataset* dataset : datasets_) dataset->ReleaseStatements();  // no rows held any more
  attachment_.reset();  // detaches; a connection that is already lost is released
  database_dialect_ = 0;
  through_network_ = false;
  if (failure) std::rethrow_exception(failure);
}

bool Database::Reachable() const noexcept {
  if (attachment_ == nullptr) return false;
  try {
    attachment_->Ping();
    return true;
  } catch (...) {
    return false;
  }
}

bool Database::ReadOnly() const {
  return attachment_ != nullptr && attachment_->ReadOnly();
}

int Database::SqlDialect() const {
  return Connected() ? std::min(requested_dialect_, database_dialect_) : requested_dialect_;
}

int Database::DatabaseSqlDialect() const {
  return database_dialect_;
}

void CreateDatabase(const std::string& database_name, int dialect, const std::string& user,
                    const std::string& password, bool forced_writes) {
  try {
    fb::Attachment::Create(database_name, {user, password, dialect}, forced_writes).Detach();
  } catch (const ServerError& error) {
    throw ServerError("Cannot create database '" + database_name + "': " + error.what(), error);
  }
}

void DropDatabase(const std::string& database_name, const std::string& user,
                  const std::string& password) {
  try {
    fb::Attachment::Attach(database_name, {user, password, 3}).DropDatabase();
  } catch (const ServerError& error) {
    throw ServerError("Cannot drop database '" + database_name + "': " + error.what(), error);
  }
}

}  // namespace db
