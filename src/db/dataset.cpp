#include "db/dataset.h"

#include <utility>

#include "db/database.h"
#include "db/error.h"
#include "db/transaction.h"

namespace db {

Dataset::Dataset(std::string name, Database& database, Transaction& transaction)
    : name_(std::move(name)), database_(&database), transaction_(&transaction) {
  if (&transaction.Db() != &database) {
    throw DatasetError(name_ + ": transaction " + transaction.Name() + " belongs to database " +
                       transaction.Db().Name());
  }
  database.Register(this);
}

Dataset::~Dataset() {
  database_->Unregister(this);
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
  return found == field_index_.end() ? nullptr : &fields_[found->second];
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

}  // namespace db
