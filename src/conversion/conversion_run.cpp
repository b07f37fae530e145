#include "conversion/conversion_run.h"

#include <exception>
#include <optional>
#include <string>

#include "conversion/city_lookup.h"
#include "conversion/customer_phase.h"
#include "conversion/phase_procedure.h"
#include "conversion/plain_errors.h"
#include "conversion/product_phase.h"
#include "conversion/supplier_phase.h"

namespace conversion {

void ConversionRun::Execute() {
  static_assert(std::atomic<bool>::is_always_lock_free, "RequestStop must be signal-safe");
  RunContext context{ui_, observer_, stop_requested_, "", 0, ""};
  try {
    // Reconnecting commits whatever an earlier run left pending in the target.
    module_.ADCNorva.Close();
    module_.ADCNorva.Open();
    module_.ADCKesto.Close();
    module_.ADCKesto.Open();
    db::Transaction& target_transaction = module_.IBTransaction2;
    if (!target_transaction.InTransaction()) target_transaction.StartTransaction();

    CityLookup cities(module_);
    const PhaseResult products = RunPhase(module_, ProductPhase(), cities, context);
    UpdateProductSequence(module_, products.last_number, context);
    RunPhase(module_, CustomerPhase(), cities, context);
    RunPhase(module_, SupplierPhase(), cities, context);

    // The last phase's rows after its last full batch, and its defaulting, are still pending here:
    // "pronto" promises that everything is in the target, so commit them first.
    if (target_transaction.InTransaction()) target_transaction.CommitRetaining();
    context.phase.clear();
  } catch (const db::ServerError& error) {
    // Failures an operator can act on are reported in plain words, of the same kind.
    const std::optional<std::string> plain = PlainMessage(error, module_, context.table);
    observer_.RunFailed({context.phase, context.source_row, plain.value_or(error.what())});
    if (plain) throw db::ServerError(*plain, error);
    throw;
  } catch (const std::exception& error) {
    const bool stopped = dynamic_cast<const RunStopped*>(&error) != nullptr;
    observer_.RunFailed({context.phase, context.source_row, error.what(), stopped});
    throw;
  }
  observer_.RunFinished();
  ui_.ShowInformation(u"pronto");
}

}  // namespace conversion
