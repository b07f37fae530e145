#include "conversion/customer_phase.h"
#include "conversion/phase.h"
#include "conversion/product_phase.h"
#include "conversion/supplier_phase.h"
#include "i18n/translate.h"

namespace conversion {

const std::vector<const Phase*>& Phases() {
  static const std::vector<const Phase*> phases{&ProductPhase(), &CustomerPhase(),
                                                &SupplierPhase()};
  return phases;
}

std::string PhaseDisplayName(const std::string& name) {
  // gettext gives the catalogue's header for "".
  return name.empty() ? name : i18n::Tr(name.c_str());
}

}  // namespace conversion
