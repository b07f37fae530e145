// What every last-chance handler does with a failure: assemble its report, save it, and show the
// exception box on the window thread. Shared by the exception, terminate and signal handlers.
#pragma once

#include <QImage>
#include <filesystem>
#include <string>

#include "crash/contact.h"
#include "crash/report/bug_report.h"
#include "crash/ui/exception_box.h"

namespace crash {

struct HandlingSettings {
  std::filesystem::path report_file;
  ContactStore contact_store;
};

// Set at start-up, read by the handlers.
HandlingSettings& Settings();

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
// The report, assembled on the calling thread.
std::string AssembleHere(const Failure& failure);

// The whole primary screen; null without one.
QImage GrabScreen();

// Appends `report` to the bug report file. A failure is told on stderr: nothing else is left.
void SaveReport(const std::string& report);

// Shows the exception box (window thread only) and runs "send bug report" when asked. Unless the
// report was sent or is `already_saved`, it is then appended to the bug report file.
BoxChoice PresentReport(const std::string& report, const QImage& screenshot, bool can_continue,
                        bool already_saved);

// Starts the program again with the same arguments, detached from this process.
void StartAgain();

}  // namespace crash
