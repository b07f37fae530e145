// What queries and tables share: a name, a transaction, a current row and its fields.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/field.h"

namespace db {

class Database;
class Transaction;

class Dataset {
 public:
  // `name` is the component name that messages start with ("QryNorva: Field 'X' not found").
  Dataset(std::string name, Database& database, Transaction& transaction);
  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  const std::string& Name() const { return name_; }
  Database& Db() const { return *database_; }
  Transaction& Tx() const { return *transaction_; }

  bool Active() const { return active_; }
  // Nothing happens when already closed. Fields are released; a pending Append or Edit is dropped.
  virtual void Close() = 0;

  // True when there is no current row: after opening an empty result or after Next on the last row.
  bool Eof() const { return eof_; }
  // Moves to the first row; re-executes the statement when the dataset has moved past it.
  virtual void First() = 0;
  virtual void Next() = 0;
  // Rows fetched since the last open (1 on the first row).
  long long RecNo() const { return rec_no_; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  Field& Fields(int index) { return fields_[index]; }
  const Field& Fields(int index) const { return fields_[index]; }
  // Throws DatasetError "<Name>: Field 'X' not found". Names are matched exactly; resolved through a
  // map built when the dataset opens, not by searching per call.
  Field& FieldByName(std::string_view field_name);
  Field* FindField(std::string_view field_name);

 protected:
  // For the derived classes: replace the field list (on open) and point every field at a buffer.
  void SetFields(std::deque<Field> fields);
  void ClearFields();
  void BindFields(unsigned char* buffer);

  std::string name_;
  Database* database_;
  Transaction* transaction_;
  bool active_ = false;
  bool eof_ = true;
  long long rec_no_ = 0;
  std::deque<Field> fields_;  // a deque keeps Field references stable
  std::unordered_map<std::string, int> field_index_;
};

}  // namespace db
