// norva2kesto: the window program. Nothing connects at start-up; the button starts a run.
#include <QIcon>

#include "app/Unit1.h"
#include "app/crash/application.h"
#include "app/crash/contact_settings.h"
#include "app/crash/last_chance.h"
#include "app/titles.h"
#include "conversion/settings.h"

int main(int argc, char** argv) {
  crash::Install({.report_file = {}, .contact_store = crash::SettingsContactStore()});
  crash::Application application(argc, argv);
  QGuiApplication::setApplicationDisplayName(
      ApplicationTitle(QCoreApplication::applicationFilePath()));
  // The window sets no icon of its own and so shows the application's.
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/norva2kesto.xpm")));

  TForm1 Form1([] { return conversion::LoadSettings(conversion::SettingsFileInUse()); });
  Form1.show();
  return application.exec();
}
