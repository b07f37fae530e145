#include "conversion/target_hold.h"

#include "conversion/product_phase.h"
#include "db/query.h"
#include "db/transaction.h"
#include "i18n/translate.h"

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

TargetHold::TargetHold(DataModule& module) : transaction_("HoldKesto", module.ADCKesto) {
  transaction_.SetLockTimeout(module.IBTransaction2.LockTimeout());
  transaction_.ReserveForNextStart({kSequenceTable}, /*no_wait=*/true);
  try {
    transaction_.StartTransaction();
  } catch (const db::ServerError& error) {
    if (error.GetKind() != db::ServerError::Kind::kLockConflict) throw;
    if (AnotherConversionAttached(module.ADCKesto)) {
      throw TargetInUse(i18n::Format(
          i18n::Tr("Another conversion is running on the target database '%s'. Nothing was "
                   "changed. Wait until it has finished, then run the conversion again if it is "
                   "still needed."),
          {module.ADCKesto.DatabaseName()}));
    }
    // A program that has changed rows of ACADMEST and not committed: as long as the settings let
    // the run wait for locked rows.
    transaction_.ReserveForNextStart({kSequenceTable}, /*no_wait=*/false);
    transaction_.StartTransaction();
  }
}

}  // namespace conversion
