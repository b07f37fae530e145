#include "conversion/plain_errors.h"

#include <firebird/Interface.h>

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
  const db::Database* lost = error.ConnectionLost() ? LostDatabase(module) : nullptr;
  if (lost != nullptr) {
    return "The connection to database '" + lost->DatabaseName() + "' was lost: " + error.what() +
           "\nWhat was committed stays; run the conversion again when the server is back.";
  }
  // A wait for another transaction's row that timed out ends as an update conflict.
  if (error.Has(isc_update_conflict) || error.Has(isc_deadlock) || error.Has(isc_lock_conflict) ||
      error.Has(isc_lock_timeout)) {
    return "Rows of table " + table + " are locked by another connection: " + error.what() +
           "\nClose the other program that works on the target database and run the conversion "
           "again.";
  }
  // The embedded engine lets one process at a time open a file.
  if (error.Has(isc_already_opened)) {
    return std::string(error.what()) +
           "\nAnother program has the database file open: close it and run the conversion again.";
  }
  if (error.Has(isc_read_only_database)) {
    return "The target database '" + module.ADCKesto.DatabaseName() +
           "' is read-only: " + error.what() +
           "\nMake it writable (gfix -mode read_write) and run the conversion again.";
  }
  return std::nullopt;
}

}  // namespace conversion
