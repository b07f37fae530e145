// The window program's last-chance handling of errors that nothing else handles, for the whole
// life of the process.
//
// At the start of main, before the Application object:   crash::Install(options);
// Once the password is known:                             crash::RegisterSecret(password);
// In an event handler that must not let an error escape:
//   try { ... } catch (...) { crash::HandleException(std::current_exception()); }
// An error caught on a worker thread and handed to the window thread: crash::HandOverThrowStack.
// Anything that still escapes an event handler is caught by crash::Application::notify.
// A fatal signal (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) or std::terminate writes its report
// first; then, on the window thread, the exception box offers "send bug report", "show bug
// report", "restart application" and "close application" (no "continue application"), and the
// process ends as the failure would have ended it.
#pragma once

#include <exception>
#include <filesystem>

#include "crash/contact.h"
#include "crash/registration.h"

namespace crash {

struct Options {
  // The bug report file; empty for "bugreport.txt" beside the executable, or in the user's data
  // folder when that folder is not writable.
  std::filesystem::path report_file;
  // Where the send assistant's "remember me" keeps the operator's name and email.
  ContactStore contact_store;
};

// Installs the handling: the stack at the point of every throw, std::terminate, the fatal signals
// (on an alternate stack for the calling thread) and the thread that assembles reports. Call on
// the thread that will run the window, before anything else; a later call only replaces the
// options.
void Install(Options options = {});

// Handles an error caught in an event handler that no code accounts for (the window shows the
// errors it expects, a refused edit for one, in boxes of its own): opens the exception box with a
// bug report, which is appended to the bug report file unless it was sent; the call returns when
// the operator has chosen. After "continue application" the program carries on;
// after "restart application" and "close application" the application has been told to quit and
// closes its windows normally once the caller returns to the event loop.
// While an exception box is open, or on a thread other than the window's, an error gets no box:
// its report is only saved.
void HandleException(std::exception_ptr error);

}  // namespace crash
