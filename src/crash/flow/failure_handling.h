// What the last-chance handling of every program does with a failure: installs what capturing it
// needs, puts its report together whatever goes wrong, and saves it in the bug report file.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "crash/capture/failure.h"
#include "crash/capture/fatal_signals.h"
#include "crash/report/bug_report.h"

namespace crash {

struct ReportSettings {
  // The bug report file; empty for BugReportFile::DefaultLocation(), looked for when it is needed
  // (the fallback folder is created then, not at every start).
  std::filesystem::path report_file;
  std::vector<HeaderField> program_fields;  // added to every report's header
};

// Set at start-up by the program's Install, read by the handlers.
ReportSettings& Reporting();

// The bug report file of the settings.
std::filesystem::path ReportFile();

// Installs, on the first call, what capturing needs: the stack at every throw made ready, the
// handler of the other threads' stack requests, and the fatal failures handed to `on_fatal` (with
// an alternate signal stack for the calling thread). Later calls do nothing.
void InstallCapture(FatalHandler on_fatal);

// The report of `failure`, assembled on the calling thread; a short one when it cannot be.
std::string AssembleHere(const Failure& failure);

// Appends `report` to the bug report file. False when it could not, which is told on stderr:
// nothing else is left.
bool SaveReport(const std::string& report);

struct SavedReport {
  std::string text;
  bool saved = false;
};

// For a fatal failure: assembles and saves its report. Assembling takes locks the failed code may
// hold: past a deadline SIGALRM ends the process.
SavedReport SaveFatalReport(const Failure& failure);

}  // namespace crash
