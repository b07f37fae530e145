#include "app/start_up.h"

#include <QGuiApplication>
#include <csignal>

#include "app/titles.h"

process::StopSignals WindowStopSignals() {
  return process::StopSignals({SIGTERM, SIGINT, SIGHUP});
}

void SetApplicationTitle() {
  QCoreApplication::setApplicationName(ApplicationTitle(QCoreApplication::applicationFilePath()));
  QGuiApplication::setDesktopFileName(QStringLiteral("norva2kesto"));
}

process::StopSignals::Watching QuitOnStopSignals(process::StopSignals& stop_signals,
                                                 TForm1& window) {
  return process::StopSignals::Watching(stop_signals, [&window](int signal_number) {
    // From the signals' thread to the window's.
    QMetaObject::invokeMethod(
        &window, [&window, signal_number] { window.StopAndQuit(128 + signal_number); },
        Qt::QueuedConnection);
  });
}
