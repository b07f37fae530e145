// The last-chance handling of a program without a window (the converter). It leaves a bug report
// for an error that no code of the program accounts for, in the window program's file and format,
// and says on stderr where it went.
//
// First thing in main (after blocking the signals a thread of its own takes):
//   crash::InstallHeadless();
// Once the password is known:
//   crash::RegisterSecret(password);
// Where an error the program cannot account for would end it:
//   catch (...) { crash::ReportProgramError(std::current_exception()); return 1; }
// A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or std::terminate writes its report
// and ends the process as the failure would have ended it.
#pragma once

#include <exception>
#include <filesystem>

#include "crash/registration.h"

namespace crash {

struct HeadlessOptions {
  // The bug report file; empty for "bugreport.txt" beside the executable, or in the user's data
  // folder ($XDG_DATA_HOME/norva2kesto) when the executable's folder is not writable.
  std::filesystem::path report_file;
};

// Installs the handling: the stack at the point of every throw, std::terminate and the fatal
// signals (on an alternate stack for the calling thread). Starts no thread. Call once, before
// anything else is started; a later call only replaces the options.
void InstallHeadless(HeadlessOptions options = {});

// Writes the bug report of `error` (with the stack at its throw when it was thrown on this thread
// or handed over) and tells stderr "<program>: program error: <class>: <message>" and where the
// report went. Registered secrets are masked in both.
void ReportProgramError(const std::exception_ptr& error);

}  // namespace crash
