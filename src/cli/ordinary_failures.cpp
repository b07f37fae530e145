#include "cli/ordinary_failures.h"

#include "conversion/conversion_run.h"
#include "conversion/findings_report.h"
#include "conversion/run_context.h"
#include "db/error.h"

namespace cli {

bool IsOrdinaryFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const db::Error&) {
    return true;
  } catch (const conversion::RunStopped&) {
    return true;
  } catch (const conversion::CheckFailed&) {
    return true;
  } catch (const conversion::ReportError&) {
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace cli
