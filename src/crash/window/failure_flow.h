// What the window program's last-chance handlers do with a failure beyond saving it: assemble its
// report while the window keeps painting, and show the exception box on the window thread.
// Shared by the exception, terminate and signal handlers.
#pragma once

#include <QImage>
#include <string>

#include "crash/capture/failure.h"
#include "crash/contact.h"
#include "crash/ui/exception_box.h"

namespace crash {

// Where "remember me" keeps the operator's contact; set at start-up.
ContactStore& RememberedContact();

// Makes the calling thread the window thread.
void SetWindowThread();
// Whether the calling thread is the window thread and a QApplication exists.
bool OnWindowThread();

// Held while an exception box is open: a second failure meanwhile gets no box of its own.
class BoxGuard {
 public:
  BoxGuard();
  ~BoxGuard();
  BoxGuard(const BoxGuard&) = delete;
  BoxGuard& operator=(const BoxGuard&) = delete;
  static bool Held();
};

// The report, assembled on the assembler thread while the window "Information" reads "Please wait
// a moment...". Window thread only.
std::string AssembleWhileWaiting(const Failure& failure);

// The whole primary screen; null without one.
QImage GrabScreen();

// Shows the exception box (window thread only) and runs "send bug report" when asked. Unless the
// report was sent or is `already_saved`, it is then appended to the bug report file (once: a send
// that failed has saved it already).
BoxChoice PresentReport(const std::string& report, const QImage& screenshot, bool can_continue,
                        bool already_saved);

// Starts the program again with the same arguments, detached from this process.
void StartAgain();

}  // namespace crash
