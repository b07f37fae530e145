// Runs the window's tests inside the window program's application object, with the last-chance
// handling installed and its bug report file in a folder of its own.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/start_up.h"
#include "crash/application.h"
#include "crash/last_chance.h"

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time) needs no application and no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  QTemporaryDir folder;
  crash::Install({folder.filePath(QStringLiteral("bugreport.txt")).toStdString(), {}});
  crash::Application application(argc, argv);
  SetApplicationTitle();
  return RUN_ALL_TESTS();
}
