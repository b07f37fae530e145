// What the window program sets up around its window, shared with the tests that check it.
#pragma once

#include <optional>
#include <string>

#include "app/Unit1.h"
#include "process/stop_signals.h"

// Why the window cannot be shown, or nothing: the platform Qt would use (QT_QPA_PLATFORM, else
// the desktop's: X11 or Wayland) has no display server to reach (DISPLAY, WAYLAND_DISPLAY unset).
// Qt would abort inside QApplication's constructor, which is no program error. Asks no Qt.
std::optional<std::string> MissingDisplay();

// The signals that end the window program in order: what a desktop logout or `kill` sends
// (SIGTERM), Ctrl+C in its terminal (SIGINT), its terminal closing (SIGHUP). Construct first thing
// in main, before any thread starts.
process::StopSignals WindowStopSignals();

// The application's title (from the executable's name), where the platform shows one: message box
// captions, the task bar. Not appended to window captions, which stay as the window sets them.
void SetApplicationTitle();

// While it lives, a stop signal makes `window` stop a run at its next row boundary and then ends
// the program with the exit status 128 + the signal's number; the target's pending work is
// committed as the window goes, as at a normal close.
process::StopSignals::Watching QuitOnStopSignals(process::StopSignals& stop_signals,
                                                 TForm1& window);
