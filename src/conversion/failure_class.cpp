#include "conversion/failure_class.h"

#include "conversion/conversion_run.h"
#include "conversion/findings_report.h"
#include "conversion/run_context.h"
#include "conversion/settings.h"
#include "conversion/target_backup.h"
#include "db/error.h"

namespace conversion {
namespace {

bool Unreachable(db::ServerError::Kind kind) {
  using Kind = db::ServerError::Kind;
  switch (kind) {
    case Kind::kConnectionLost:
    case Kind::kFileInUse:
    case Kind::kPermission:
    case Kind::kLockFolderNotAccessible:
    case Kind::kLoginRefused:
    case Kind::kFileNotFound:
    case Kind::kNotADatabase:
    case Kind::kUnsupportedStructure:
      return true;
    case Kind::kOther:
    case Kind::kLockConflict:
    case Kind::kReadOnlyDatabase:
    case Kind::kKeyViolation:
    case Kind::kStringTruncation:
      break;
  }
  return false;
}

}  // namespace

FailureClass ClassifyFailure(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const db::ServerError& server_error) {
    return Unreachable(server_error.GetKind()) ? FailureClass::kUnreachable : FailureClass::kData;
  } catch (const db::Error&) {
    return FailureClass::kData;
  } catch (const CheckFailed&) {
    return FailureClass::kData;
  } catch (const SettingsError&) {
    return FailureClass::kSettings;
  } catch (const ReportError&) {
    return FailureClass::kSettings;
  } catch (const BackupError&) {
    return FailureClass::kSettings;
  } catch (const RunStopped&) {
    return FailureClass::kStopped;
  } catch (...) {
    return FailureClass::kProgramError;
  }
}

}  // namespace conversion
