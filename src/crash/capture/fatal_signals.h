// The last chance for failures the program cannot continue after: fatal signals (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL, SIGABRT) and std::terminate. The report is written to the bug report file first;
// then, on the window thread, the exception box offers "send bug report", "show bug report",
// "restart application" and "close application" (no "continue application"), and the process ends
// as the failure would have ended it.
#pragma once

namespace crash {

// Installs the handlers for the process and a 1 MiB alternate signal stack for the calling
// thread (enough to symbolise after a stack overflow). Call once.
void InstallFatalHandlers();

}  // namespace crash
