#include "crash/window/failure_flow.h"

#include <unistd.h>

#include <QApplication>
#include <QEventLoop>
#include <QProcess>
#include <QScreen>
#include <atomic>
#include <exception>

#include "crash/flow/failure_handling.h"
#include "crash/report/bug_report.h"
#include "crash/ui/report_sender.h"
#include "crash/ui/status_window.h"
#include "crash/window/report_assembler.h"

namespace crash {
namespace {

std::atomic<pid_t> window_thread{0};
std::atomic<bool> box_open{false};

}  // namespace

ContactStore& RememberedContact() {
  static auto* store = new ContactStore;  // never destroyed: handlers run until _exit
  return *store;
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
    return ComposeReport(failure, Reporting().program_fields);
  });
  loop.exec();
  try {
    return report.get();
  } catch (const std::exception& e) {
    return ShortReport(failure, e.what());
  }
}

QImage GrabScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->grabWindow(0).toImage() : QImage();
}

BoxChoice PresentReport(const std::string& report, const QImage& screenshot, bool can_continue,
                        bool already_saved) {
  BoxGuard guard;
  bool saved = already_saved;
  const auto save = [&] { return saved || (saved = SaveReport(report)); };
  ExceptionBox box(QString::fromStdString(report), can_continue, [&] {
    return SendBugReport(report, screenshot, RememberedContact(), ReportFile(), save, &box);
  });
  box.exec();
  if (!box.Sent()) save();
  return box.Choice();
}

void StartAgain() {
  QProcess::startDetached(QCoreApplication::applicationFilePath(),
                          QCoreApplication::arguments().mid(1));
}

}  // namespace crash
