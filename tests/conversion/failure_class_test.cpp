// What each error that can end a run is: the converter's bug report and the window's boxes follow
// from this one table.
#include "conversion/failure_class.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

#include "conversion/conversion_run.h"
#include "conversion/findings_report.h"
#include "conversion/phase_procedure.h"
#include "conversion/run_context.h"
#include "conversion/schema_check.h"
#include "conversion/settings.h"
#include "db/error.h"

namespace {

using conversion::FailureClass;
using Kind = db::ServerError::Kind;

std::exception_ptr Server(Kind kind) {
  return std::make_exception_ptr(db::ServerError("server", {}, kind));
}

TEST(FailureClassTest, EveryErrorHasItsClass) {
  const struct {
    const char* name;
    std::exception_ptr error;
    FailureClass expected;
  } cases[] = {
      {"a field left NULL", std::make_exception_ptr(db::FieldValueError("null", "NOME")),
       FailureClass::kData},
      {"a text that is no number", std::make_exception_ptr(db::ConversionError("x")),
       FailureClass::kData},
      {"a number out of range", std::make_exception_ptr(db::RangeError("x")), FailureClass::kData},
      {"a character the code page lacks", std::make_exception_ptr(db::CodePageError("x")),
       FailureClass::kData},
      {"a server error", Server(Kind::kOther), FailureClass::kData},
      {"a key violation", Server(Kind::kKeyViolation), FailureClass::kData},
      {"a string truncation", Server(Kind::kStringTruncation), FailureClass::kData},
      {"a lock conflict", Server(Kind::kLockConflict), FailureClass::kData},
      {"a read-only database", Server(Kind::kReadOnlyDatabase), FailureClass::kData},
      {"a schema mismatch", std::make_exception_ptr(conversion::SchemaError("x")),
       FailureClass::kData},
      {"rows the check found failing", std::make_exception_ptr(conversion::CheckFailed("x")),
       FailureClass::kData},
      {"a source changed since its check",
       std::make_exception_ptr(conversion::SourceChanged("x")), FailureClass::kData},
      {"a lost connection", Server(Kind::kConnectionLost), FailureClass::kUnreachable},
      {"a refused login", Server(Kind::kLoginRefused), FailureClass::kUnreachable},
      {"a missing file", Server(Kind::kFileNotFound), FailureClass::kUnreachable},
      {"no database", Server(Kind::kNotADatabase), FailureClass::kUnreachable},
      {"an older on-disk structure", Server(Kind::kUnsupportedStructure),
       FailureClass::kUnreachable},
      {"a file in use", Server(Kind::kFileInUse), FailureClass::kUnreachable},
      {"no permission", Server(Kind::kPermission), FailureClass::kUnreachable},
      {"a lock folder", Server(Kind::kLockFolderNotAccessible), FailureClass::kUnreachable},
      {"settings", std::make_exception_ptr(conversion::SettingsError("x")),
       FailureClass::kSettings},
      {"a report", std::make_exception_ptr(conversion::ReportError("x")), FailureClass::kSettings},
      {"a stop", std::make_exception_ptr(conversion::RunStopped(true)), FailureClass::kStopped},
      {"a logic error", std::make_exception_ptr(std::logic_error("x")),
       FailureClass::kProgramError},
      {"memory", std::make_exception_ptr(std::bad_alloc()), FailureClass::kProgramError},
      {"no exception class", std::make_exception_ptr(42), FailureClass::kProgramError},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(conversion::ClassifyFailure(test.error), test.expected);
  }
}

}  // namespace
