// Reading blobs for the fields of a dataset.
#pragma once

#include <string>

#include "db/field.h"
#include "db/firebird_api.h"

namespace db {

class Database;
class Transaction;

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
