#include "crash/flow/failure_handling.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <exception>
#include <mutex>

#include "crash/capture/system_info.h"
#include "crash/capture/thread_stacks.h"
#include "crash/capture/throw_hook.h"
#include "crash/report/bug_report_file.h"

namespace crash {
namespace {

// Assembling a report takes locks the failed code may hold; past this the process just dies.
constexpr unsigned kReportDeadlineSeconds = 60;

}  // namespace

ReportSettings& Reporting() {
  static auto* settings = new ReportSettings;  // never destroyed: handlers run until _exit
  return *settings;
}

std::filesystem::path ReportFile() {
  const std::filesystem::path& chosen = Reporting().report_file;
  return chosen.empty() ? BugReportFile::DefaultLocation() : chosen;
}

void InstallCapture(FatalHandler on_fatal) {
  static std::once_flag installed;
  std::call_once(installed, [on_fatal] {
    unsetenv("DEBUGINFOD_URLS");  // symbolising must never wait for the network
    PrepareBacktrace();
    InstallStackRequestHandler();
    InstallFatalHandlers(on_fatal);
  });
}

std::string AssembleHere(const Failure& failure) {
  try {
    return ComposeReport(failure, Reporting().program_fields);
  } catch (const std::exception& e) {
    return ShortReport(failure, e.what());
  }
}

bool SaveReport(const std::string& report) {
  try {
    BugReportFile(ReportFile()).Append(report);
    return true;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: the bug report could not be saved: %s\n", ExecutableName().c_str(),
                 e.what());
    return false;
  }
}

SavedReport SaveFatalReport(const Failure& failure) {
  alarm(kReportDeadlineSeconds);
  SavedReport report;
  report.text = AssembleHere(failure);
  report.saved = SaveReport(report.text);
  alarm(0);
  return report;
}

}  // namespace crash
