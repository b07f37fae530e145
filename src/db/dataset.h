// What queries and tables share: a name, a transaction, a current row and its fields.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "db/field.h"

namespace db {

namespace fb {
class Statement;
class Transaction;
}  // namespace fb

class Database;
class Transaction;

class Dataset : private BlobSource {
 public:
  // `name` is the component name that messages start with ("QryNorva: Field 'X' not found").
  // The transaction must belong to `database`; both must outlive the dataset.
  Dataset(std::string name, Database& database, Transaction& transaction);
  virtual ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  const std::string& Name() const { return name_; }
  Database& Db() const { return *database_; }
  Transaction& Tx() const { return *transaction_; }

  bool Active() const { return active_; }
  // Nothing happens when already closed. A pending Append or Edit is dropped. Never throws, except
  // for a table's rows it held back and could not send (Table::Close).
  virtual void Close() = 0;
  // Called by the connection before it detaches: closes, and drops what belongs to the attachment
  // (prepared statements and the fields described by them).
  virtual void ReleaseStatements() noexcept = 0;
  // Rows a table holds back to send several at once (Table::InsertMode::kPacked): sent (errors
  // are those of the inserts), or dropped. Nothing to do for other datasets.
  virtual void SendHeldRows() {}
  virtual void DropHeldRows() noexcept {}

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
  // Throws DatasetError "<Name>: Field 'X' not found". A name is found as the server reports it
  // through a map built when the dataset opens, not by searching per call; a name that occurs
  // again in a result gets "_1", "_2"... appended. A name found so in no other letter case is
  // then looked for regardless of case (ASCII letters), as the platform's lookup does.
  Field& FieldByName(std::string_view field_name);
  Field* FindField(std::string_view field_name);

 protected:
  // For the derived classes: replace the field list (on open) and point every field at a buffer.
  void SetFields(std::deque<Field> fields);
  void ClearFields();
  void BindFields(unsigned char* buffer, bool writable);
  // What the fields of text BLOB columns read through.
  const BlobSource* Blobs() const { return this; }

  // The transaction, started when it is not active (DatasetError when the connection is closed).
  fb::Transaction& StartedTransaction() const;
  // Prepares `sql`, given in the connection's code page, in the connection's dialect, starting the
  // transaction when it is not active.
  fb::Statement PrepareStatement(std::string_view sql) const;

  std::string name_;
  Database* database_;
  Transaction* transaction_;
  bool active_ = false;
  bool eof_ = true;
  long long rec_no_ = 0;
  std::deque<Field> fields_;  // a deque keeps Field references stable
  struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const noexcept {
      return std::hash<std::string_view>{}(name);
    }
  };
  // Looked up with a string_view: no string is built per lookup.
  std::unordered_map<std::string, int, NameHash, std::equal_to<>> field_index_;

 private:
  // Through the dataset's connection and transaction.
  std::string ReadBlob(const unsigned char* blob_id) const override;
};

}  // namespace db
