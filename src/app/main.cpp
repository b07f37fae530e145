// norva2kesto: the window program. Nothing connects at start-up; the button starts a run.
#include <QIcon>
#include <cstdio>
#include <cstring>

#include "app/Unit1.h"
#include "app/contact_settings.h"
#include "app/qt_translations.h"
#include "app/start_up.h"
#include "conversion/settings.h"
#include "crash/application.h"
#include "crash/last_chance.h"
#include "i18n/translate.h"
#include "process/standard_streams.h"
#include "process/version.h"

int main(int argc, char** argv) {
  process::PrepareStandardStreams();
  // Answered before any window exists, so that it works without a display.
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::printf("norva2kesto %s\n", process::kVersion);
    return 0;
  }
  // The language of the answer when there is no display; again after the application below.
  i18n::Init();
  // Without a display Qt would abort in QApplication's constructor, and that is no program error
  // to file a bug report for.
  if (const std::optional<std::string> missing = MissingDisplay()) {
    std::fprintf(stderr, "%s\n", missing->c_str());
    return 1;
  }
  // Before any thread starts, so that every thread leaves the signals to it.
  process::StopSignals stop_signals = WindowStopSignals();
  crash::Install({.report_file = {}, .contact_store = SettingsContactStore()});
  crash::Application application(argc, argv);
  // After the application, which sets the locale from the environment again.
  i18n::Init();
  const auto qt_texts = LoadQtTranslations();
  SetApplicationTitle();
  // The window sets no icon of its own and so shows the application's.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/norva2kesto.xpm")));

  TForm1 Form1([] { return conversion::LoadSettingsInUse(); });
  const auto watching = QuitOnStopSignals(stop_signals, Form1);
  Form1.show();
  return application.exec();
}
