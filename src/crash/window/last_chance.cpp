#include "crash/last_chance.h"

#include <QApplication>
#include <mutex>

#include "crash/capture/exception_failure.h"
#include "crash/flow/failure_handling.h"
#include "crash/window/failure_flow.h"
#include "crash/window/report_assembler.h"

namespace crash {
namespace {

void CarryOut(BoxChoice choice) {
  if (choice == BoxChoice::kContinue) return;
  if (choice == BoxChoice::kRestart) StartAgain();
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}

// The report is saved first; then, on the window thread, the box offers no "continue
// application". Returns only when there is no box.
void OnFatalFailure(const Failure& failure) {
  const std::string report = SaveFatalReport(failure).text;
  if (!OnWindowThread() || BoxGuard::Held()) return;
  if (PresentReport(report, GrabScreen(), false, true) == BoxChoice::kRestart) StartAgain();
}

}  // namespace

void Install(Options options) {
  static std::once_flag started;
  std::call_once(started, [] {
    SetWindowThread();
    InstallCapture(OnFatalFailure);
    StartReportAssembler();
  });
  Reporting() = {std::move(options.report_file), {{"qt version", qVersion()}}};
  RememberedContact() = std::move(options.contact_store);
}

void HandleException(std::exception_ptr error) {
  if (!error) return;
  const std::vector<uintptr_t> handler_stack = CurrentStack();
  const CaughtError caught = Describe(error);
  const bool box_possible = OnWindowThread() && !BoxGuard::Held();
  const Failure failure = FailureOfException(caught, handler_stack);
  if (!box_possible) {
    SaveReport(AssembleHere(failure));
    return;
  }
  const QImage screenshot = GrabScreen();
  const std::string report = AssembleWhileWaiting(failure);
  CarryOut(PresentReport(report, screenshot, true, false));
}

}  // namespace crash
