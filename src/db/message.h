// Message layouts of the OO API as the fields see them.
#pragma once

#include <firebird/Interface.h>

#include <string_view>
#include <vector>

#include "db/field.h"
#include "db/firebird_api.h"

namespace db {

class Database;
class Transaction;

FieldType TypeOf(unsigned sql_type, int sub_type, int scale);

// One definition per item: the name the server reports (its alias), type, length and offsets.
std::vector<FieldDef> DescribeMessage(Firebird::IMessageMetadata* metadata, Status& status);

// Appends "_1", "_2"... to a name already taken by an earlier item.
void MakeNamesUnique(std::vector<FieldDef>& defs);

// Every item of the buffer NULL. A fresh buffer is all zeros, which the API reads as not NULL.
void SetAllNull(const std::vector<FieldDef>& defs, unsigned char* buffer);

// Prepares `sql`, given in the connection's code page, in the connection's dialect.
FbPtr<Firebird::IStatement> PrepareStatement(const Database& database,
                                             Firebird::ITransaction* transaction, Status& status,
                                             std::string_view sql);

// Reads the blobs of one dataset: its connection and its transaction as they are at each read.
class BlobReader final : public BlobSource {
 public:
  BlobReader(const Database& database, const Transaction& transaction)
      : database_(&database), transaction_(&transaction) {}
  std::string ReadBlob(const unsigned char* blob_id) const override;

 private:
  const Database* database_;
  const Transaction* transaction_;
  mutable Status status_;
};

}  // namespace db
