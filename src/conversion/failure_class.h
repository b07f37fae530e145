// What an error that ended a run is, once for both programs: the converter takes its exit status
// and its bug report from it, the window its plain box or its exception box.
#pragma once

#include <exception>

namespace conversion {

enum class FailureClass {
  // The data or the target's shape: a value or row the target refuses, a schema that does not fit
  // the mappings (SchemaError), rows the check found failing (CheckFailed), a source that changed
  // since its check (SourceChanged), any other error of the data layer or of the server.
  kData,
  // Settings that cannot work (SettingsError), a findings report that cannot be written
  // (ReportError), a backup that cannot be written or a restore refused (BackupError): the
  // operator's to mend before the next run.
  kSettings,
  // A database that cannot be reached or opened: the connection lost, the login refused, the file
  // missing, in use by another program, not a database, of an on-disk structure this engine
  // cannot open, not to be opened for writing, the lock folder not accessible.
  kUnreachable,
  // A stop request ended the run (RunStopped).
  kStopped,
  // Anything else: an error of the program, which gets a bug report.
  kProgramError,
};

FailureClass ClassifyFailure(const std::exception_ptr& error);

}  // namespace conversion
