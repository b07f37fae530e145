#include "crash/window/failure_flow.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <atomic>
#include <cstdio>
#include <exception>

#include "crash/report/bug_report_file.h"
#include "crash/report/report_text.h"
#include "crash/report/secrets.h"
#include "crash/ui/report_sender.h"
#include "crash/ui/status_window.h"
#include "crash/window/report_assembler.h"

namespace crash {
namespace {

std::atomic<pid_t> window_thread{0};
std::atomic<bool> box_open{false};

// What is left to say when the full report cannot be put together.
std::string ShortReport(const Failure& failure, const char* reason) {
  ReportText report;
  report.Field(kDateField, ReportDate());
  report.Field(kVersionField, ProgramVersion());
  report.Field(kErrorClassField, failure.error_class);
  report.Field("error message", failure.message);
  report.Field("report", std::string("incomplete: ") + reason);
  return Scrub(report.Text());
}

}  // namespace

HandlingSettings& Settings() {
  static auto* settings = new HandlingSettings;  // never destroyed: handlers run until _exit
  return *settings;
}

void SetWindowThread() {
  window_thread = gettid();
}

bool OnWindowThread() {
  return gettid() == window_thread &&
         qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

BoxGuard::BoxGuard() {
  box_open = true;
}
BoxGuard::~BoxGuard() {
  box_open = false;
}
bool BoxGuard::Held() {
  return box_open;
}

std::string AssembleWhileWaiting(const Failure& failure) {
  StatusWindow wait(QObject::tr("Information"), QObject::tr("Please wait a moment..."));
  wait.ShowNow();
  QEventLoop loop;
  auto report = AssembleOnThread([&failure, &loop] {
    // Quits the loop however composing ends; the loop outlives the job (get() below waits).
    struct QuitLoop {
      QEventLoop& loop;
      ~QuitLoop() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }
    } quit{loop};
    return ComposeReport(failure);
  });
  loop.exec();
  try {
    return report.get();
  } catch (const std::exception& e) {
    return ShortReport(failure, e.what());
  }
}

std::string AssembleHere(const Failure& failure) {
  try {
    return ComposeReport(failure);
  } catch (const std::exception& e) {
    return ShortReport(failure, e.what());
  }
}

QImage GrabScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage() : QImage();
}

void SaveReport(const std::string& report) {
  try {
    BugReportFile(Settings().report_file).Append(report);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "the bug report could not be saved: %s\n", e.what());
  }
}

BoxChoice PresentReport(const std::string& report, const QImage& screenshot, bool can_continue,
                        bool already_saved) {
  BoxGuard guard;
  const HandlingSettings& settings = Settings();
  ExceptionBox box(QString::fromStdString(report), can_continue, [&] {
    return SendBugReport(report, screenshot, settings.contact_store, settings.report_file, &box);
  });
  box.exec();
  if (!box.Sent() && !already_saved) SaveReport(report);
  return box.Choice();
}

void StartAgain() {
  QProcess::startDetached(QCoreApplication::applicationFilePath(),
                          QCoreApplication::arguments().mid(1));
}

}  // namespace crash
