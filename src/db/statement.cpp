/*
 * Hands a statement text to the connection's attachment and wraps the result so that it is
 * released with its owner; failures leave as ServerError through `status`.
 */
#include "db/statement.h"

#include "db/database.h"

namespace db {

FbPtr<Firebird::IStatement> PrepareStatement(const Database& database,
                                             Firebird::ITransaction* transaction, Status& status,
                                             std::string_view sql) {
  // Prefetching brings the metadata along with the prepare, ready for the callers that describe
  // the statement.
  return FbPtr<Firebird::IStatement>(
      database.Attachment()->prepare(&status, transaction, static_cast<unsigned>(sql.size()),
                                     sql.data(), static_cast<unsigned>(database.SqlDialect()),
                                     Firebird::IStatement::PREPARE_PREFETCH_METADATA));
}

}  // namespace db
