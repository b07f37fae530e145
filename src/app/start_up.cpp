#include "app/start_up.h"

#include <QGuiApplication>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string_view>

#include "app/titles.h"
#include "i18n/translate.h"

namespace {

bool IsSet(const char* variable) {
  const char* value = std::getenv(variable);
  return value != nullptr && *value != '\0';
}

// Whether one entry of QT_QPA_PLATFORM ("xcb", "wayland-egl", "offscreen:fontengine=freetype")
// can start: X11 and Wayland need their display; any other platform needs none or says why.
bool CanStart(std::string_view platform) {
  platform = platform.substr(0, platform.find(':'));
  if (platform == "xcb") return IsSet("DISPLAY");
  if (platform.starts_with("wayland")) return IsSet("WAYLAND_DISPLAY");
  return true;
}

}  // namespace

std::optional<std::string> MissingDisplay() {
  const char* platforms = std::getenv("QT_QPA_PLATFORM");
  std::string_view list = platforms != nullptr && *platforms != '\0' ? platforms : "xcb;wayland";
  // Qt tries the entries of a list in turn.
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(';', start), list.size());
    if (CanStart(list.substr(start, end - start))) return std::nullopt;
    start = end + 1;
  }
  return i18n::Tr(
      "norva2kesto: there is no display to show the window on: neither DISPLAY (X11) nor "
      "WAYLAND_DISPLAY (Wayland) is set. Start it in a desktop session, or set "
      "QT_QPA_PLATFORM=offscreen to run it without a screen.");
}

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
