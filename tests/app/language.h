// The window's tests in the operator's language: the catalogue and Qt's own translations for a
// locale, as the window program's main takes them.
#pragma once

namespace window_test {

// Sets LC_ALL to `locale` (the test environment's is C.UTF-8), then reads the program's catalogue
// from the build and installs Qt's translation for its language, as the program does after its
// QApplication. For the rest of the process: a test that calls it runs in a process of its own
// (CTest runs each discovered test so). False when the machine lacks the locale.
bool UseLocale(const char* locale);

}  // namespace window_test
