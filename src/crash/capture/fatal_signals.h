// The failures a program cannot continue after: fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT) and std::terminate. Each is captured as a Failure on the thread that failed and given
// to the program's handler; when the handler returns, the process ends as the failure would have
// ended it. A second fatal failure meanwhile ends the process at once.
#pragma once

#include "crash/capture/failure.h"

namespace crash {

// Runs on the failing thread, inside a signal handler or std::terminate.
using FatalHandler = void (*)(const Failure& failure);

// Installs the signal handlers and the terminate handler for the process, and a 1 MiB alternate
// signal stack for the calling thread (enough to symbolise after a stack overflow). Call once.
void InstallFatalHandlers(FatalHandler handler);

}  // namespace crash
