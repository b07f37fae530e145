// The thread on which bug reports are assembled, started once at start-up, so that the window
// thread keeps painting ("Please wait a moment...") while a report is put together.
#pragma once

#include <functional>
#include <future>
#include <string>

namespace crash {

// Starts the thread; later calls do nothing.
void StartReportAssembler();

// Runs `job` on the assembler thread; the future carries its result or its exception.
// Falls back to running it at once when the thread was not started.
std::future<std::string> AssembleOnThread(std::function<std::string()> job);

}  // namespace crash
