#include "db/dataset.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "db/database.h"
#include "db/error.h"
#include "db/fb/attachment.h"
#include "db/transaction.h"

namespace db {

Dataset::Dataset(std::string name, Database& database, Transaction& transaction)
    : name_(std::move(name)), database_(&database), transaction_(&transaction) {
  if (&transaction.Db() != &database) {
    throw DatasetError(name_ + ": transaction " + transaction.Name() + " belongs to database " +
                       transaction.Db().Name());
  }
  database.datasets_.push_back(this);
}

Dataset::~Dataset() {
  std::erase(database_->datasets_, this);
}

Field& Dataset::FieldByName(std::string_view field_name) {
  Field* field = FindField(field_name);
  if (field == nullptr) {
    throw DatasetError(name_ + ": Field '" + std::string(field_name) + "' not found");
  }
  return *field;
}

Field* Dataset::FindField(std::string_view field_name) {
  const auto found = field_index_.find(field_name);
  if (found != field_index_.end()) return &fields_[found->second];
  // Regardless of letter case, as the platform's lookup: the first field of that name.
  const auto same = [field_name](const std::string& name) {
    return std::equal(name.begin(), name.end(), field_name.begin(), field_name.end(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) ==
                                                  std::tolower(static_cast<unsigned char>(b)); });
  };
  for (Field& field : fields_) {
    if (same(field.FieldName())) return &field;
  }
  return nullptr;
}

void Dataset::SetFields(std::deque<Field> fields) {
  fields_ = std::move(fields);
  field_index_.clear();
  for (int index = 0; index < FieldCount(); ++index) {
    field_index_.emplace(fields_[index].FieldName(), index);
  }
}

void Dataset::ClearFields() {
  fields_.clear();
  field_index_.clear();
}

void Dataset::BindFields(unsigned char* buffer, bool writable) {
  for (Field& field : fields_) field.Bind(buffer, writable && !field.ReadOnly());
}

fb::Transaction& Dataset::StartedTransaction() const {
  return transaction_->AutoStart();
}

fb::Statement Dataset::PrepareStatement(std::string_view sql) const {
  fb::Transaction& transaction = StartedTransaction();  // first: the connection is open
  return database_->attachment_->Prepare(transaction, sql, database_->SqlDialect());
}

std::string Dataset::ReadBlob(const unsigned char* blob_id) const {
  fb::Transaction& transaction = StartedTransaction();
  return database_->attachment_->ReadBlob(transaction, blob_id);
}

}  // namespace db
