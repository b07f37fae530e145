#include "conversion/target_hold.h"

#include "db/query.h"
#include "db/transaction.h"

namespace conversion {
namespace {

// Whether another connection to the target is a conversion's: fbclient tells the server the
// program of each network connection (Firebird's monitoring tables show it). Embedded runs need
// no look: the engine opens a file for one process at a time. A user other than SYSDBA, the
// database's owner or an administrator sees only the connections of the same user.
bool AnotherConversionAttached(db::Database& target) {
  db::Transaction transaction("CheckKesto", target);
  transaction.SetReadOnly(true);
  db::Query query("QryKesto", target, transaction);
  query.SQL().Add(u"SELECT COUNT(*) FROM MON$ATTACHMENTS");
  query.SQL().Add(u"WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND (");
  query.SQL().Add(u"  MON$REMOTE_PROCESS LIKE '%/norva2kesto' OR");
  query.SQL().Add(u"  MON$REMOTE_PROCESS LIKE '%/norva2kesto-cli' OR");
  query.SQL().Add(u"  MON$REMOTE_PROCESS LIKE '%\\norva2kesto%.exe')");
  query.Open();
  return query.Fields(0).AsInteger() > 0;
}

}  // namespace

std::string ReservedTableOf(const db::ServerError& error) {
  const std::string message = error.what();
  const std::string before = "for relation (";
  const std::size_t start = message.find(before);
  if (start == std::string::npos) return "";
  const std::size_t end = message.find(')', start + before.size());
  if (end == std::string::npos) return "";
  return message.substr(start + before.size(), end - start - before.size());
}

TargetHold::TargetHold(DataModule& module, std::vector<std::string> tables) : module_(module) {
  db::Transaction& transaction = module.IBTransaction2;
  transaction.ReserveForNextStart(tables, /*no_wait=*/true);
  try {
    transaction.StartTransaction();
  } catch (const db::ServerError& error) {
    if (error.GetKind() != db::ServerError::Kind::kLockConflict) throw;
    if (AnotherConversionAttached(module.ADCKesto)) {
      throw TargetInUse("Another conversion is running on the target database '" +
                        module.ADCKesto.DatabaseName() +
                        "'. Nothing was changed. Wait until it has finished, then run the "
                        "conversion again if it is still needed.");
    }
    // A program that has changed rows of these tables and not committed: as long as the
    // settings let the run wait for locked rows.
    transaction.ReserveForNextStart(std::move(tables), /*no_wait=*/false);
    transaction.StartTransaction();
  }
  held_ = true;
}

TargetHold::~TargetHold() {
  try {
    Release();
  } catch (...) {
    // The run's own failure, reported already, tells more.
  }
}

void TargetHold::Release() {
  if (!held_) return;
  held_ = false;
  db::Transaction& transaction = module_.IBTransaction2;
  if (!transaction.InTransaction()) return;
  const bool table_open = module_.TblKesto.Active();
  try {
    transaction.Commit();
  } catch (const db::Error&) {
    try {
      transaction.Rollback();
    } catch (const db::Error&) {
      // A lost connection ends the transaction by itself.
    }
    throw;
  }
  if (table_open) module_.TblKesto.Open();
}

}  // namespace conversion
