// Runs the window's tests inside the window program's application object, with the last-chance
// handling installed, its bug report file and the runs' findings reports in a folder of its own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/start_up.h"
#include "crash/application.h"
#include "crash/last_chance.h"
#include "support/environment.h"

int main(int argc, char** argv) {
  testsupport::UseTestEnvironment();
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time) needs no application and no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QTemporaryDir folder;
  crash::Install({folder.filePath(QStringLiteral("bugreport.txt")).toStdString(), {}});
  // The findings reports of the window's runs go there too, not into the user's data folder, and
  // the settings the Databases dialog writes, not into the user's own.
  qputenv("XDG_DATA_HOME", folder.path().toUtf8());
  qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toUtf8());
  crash::Application application(argc, argv);
  SetApplicationTitle();
  return RUN_ALL_TESTS();
}
