#include "crash/last_chance.h"

#include <stdlib.h>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <mutex>

#include "crash/capture/exception_failure.h"
#include "crash/capture/fatal_signals.h"
#include "crash/capture/thread_stacks.h"
#include "crash/capture/throw_hook.h"
#include "crash/report/bug_report_file.h"
#include "crash/window/failure_flow.h"
#include "crash/window/report_assembler.h"

namespace crash {
namespace {

void ShowDataEditError(const std::string& message) {
  QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(),
                  QString::fromStdString(message), QMessageBox::NoButton,
                  QApplication::activeWindow());
  box.addButton(QObject::tr("&OK"), QMessageBox::AcceptRole);
  box.exec();
}

void CarryOut(BoxChoice choice) {
  if (choice == BoxChoice::kContinue) return;
  if (choice == BoxChoice::kRestart) StartAgain();
  QApplication::closeAllWindows();
  QCoreApplication::quit();
}

}  // namespace

void Install(Options options) {
  static std::once_flag installed;
  std::call_once(installed, [] {
    unsetenv("DEBUGINFOD_URLS");  // symbolising must never wait for the network
    PrepareBacktrace();
    SetWindowThread();
    InstallStackRequestHandler();
    InstallFatalHandlers();
    StartReportAssembler();
  });
  if (options.report_file.empty()) options.report_file = BugReportFile::DefaultLocation();
  Settings() = {std::move(options.report_file), std::move(options.contact_store)};
}

void HandleException(std::exception_ptr error) {
  if (!error) return;
  const std::vector<uintptr_t> handler_stack = CurrentStack();
  const CaughtError caught = Describe(error);
  const bool box_possible = OnWindowThread() && !BoxGuard::Held();
  if (caught.data_edit) {
    if (box_possible) ShowDataEditError(caught.message);
    return;
  }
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
