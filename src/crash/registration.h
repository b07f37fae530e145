// What a program tells its last-chance handling while it runs, whichever handling it installed
// (crash/last_chance.h for the window program, crash/headless.h for the converter).
#pragma once

#include <exception>
#include <string>

namespace crash {

// Remembers `secret` (the database password, say) for the life of the process: it never appears
// in a bug report, as text or as bytes of a memory dump. An empty text is ignored. Thread-safe.
void RegisterSecret(std::string secret);

// For an error caught on one thread and handled on another (a run's worker and the window): call
// on the thread that caught it, before handing the exception_ptr over, so that the report shows
// the stack at the throw rather than the handler's.
void HandOverThrowStack(const std::exception_ptr& error);

}  // namespace crash
