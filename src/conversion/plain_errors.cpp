#include "conversion/plain_errors.h"

namespace conversion {
namespace {

// The database whose open connection no longer answers, the target first since it is the one
// written; nullptr when the error came from a connection that never opened.
const db::Database* LostDatabase(const DataModule& module) {
  for (const db::Database* database : {&module.ADCKesto, &module.ADCNorva}) {
    if (database->Connected() && !database->Reachable()) return database;
  }
  return nullptr;
}

}  // namespace

std::optional<std::string> PlainMessage(const db::ServerError& error, const DataModule& module,
                                        const std::string& table) {
  using Kind = db::ServerError::Kind;
  switch (error.GetKind()) {
    case Kind::kConnectionLost: {
      const db::Database* lost = LostDatabase(module);
      if (lost == nullptr) return std::nullopt;
      return "The connection to database '" + lost->DatabaseName() + "' was lost: " + error.what() +
             "\nWhat was committed stays; run the conversion again when the server is back.";
    }
    case Kind::kLockConflict:
      return "Rows of table " + table + " are locked by another connection: " + error.what() +
             "\nClose the other program that works on the target database and run the conversion "
             "again.";
    case Kind::kFileInUse:
      return std::string(error.what()) +
             "\nAnother program has the database file open: close it and run the conversion "
             "again.";
    case Kind::kReadOnlyDatabase:
      return "The target database '" + module.ADCKesto.DatabaseName() +
             "' is read-only: " + error.what() +
             "\nMake it writable (gfix -mode read_write) and run the conversion again.";
    default:
      return std::nullopt;
  }
}

}  // namespace conversion
