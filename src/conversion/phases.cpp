#include "conversion/customer_phase.h"
#include "conversion/phase.h"
#include "conversion/product_phase.h"
#include "conversion/supplier_phase.h"

namespace conversion {

const std::vector<const Phase*>& Phases() {
  static const std::vector<const Phase*> phases{&ProductPhase(), &CustomerPhase(),
                                                &SupplierPhase()};
  return phases;
}

}  // namespace conversion
