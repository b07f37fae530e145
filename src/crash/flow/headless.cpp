#include "crash/headless.h"

#include <cstdio>
#include <string>
#include <vector>

#include "crash/capture/exception_failure.h"
#include "crash/capture/system_info.h"
#include "crash/flow/failure_handling.h"
#include "crash/report/secrets.h"

namespace crash {
namespace {

void TellError(const Failure& failure) {
  std::fprintf(stderr, "%s: program error: %s: %s\n", ExecutableName().c_str(),
               failure.error_class.c_str(), Scrub(failure.message).c_str());
  std::fflush(stderr);
}

void TellWhereTheReportWent(bool saved) {
  if (!saved) return;  // SaveReport has told why
  std::fprintf(stderr, "%s: the bug report was written to %s\n", ExecutableName().c_str(),
               ReportFile().c_str());
  std::fflush(stderr);
}

void OnFatalFailure(const Failure& failure) {
  TellError(failure);
  TellWhereTheReportWent(SaveFatalReport(failure).saved);
}

}  // namespace

void InstallHeadless(HeadlessOptions options) {
  InstallCapture(OnFatalFailure);
  Reporting() = {std::move(options.report_file), {}};
}

void ReportProgramError(const std::exception_ptr& error) {
  if (!error) return;
  const std::vector<uintptr_t> handler_stack = CurrentStack();
  const Failure failure = FailureOfException(Describe(error), handler_stack);
  TellError(failure);
  TellWhereTheReportWent(SaveReport(AssembleHere(failure)));
}

}  // namespace crash
