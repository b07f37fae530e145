// Runs the tests inside a crash::Application, as the window program runs.
#include <gtest/gtest.h>

#include "crash/application.h"
#include "support/environment.h"

int main(int argc, char** argv) {
  testsupport::UseTestEnvironment();
  testing::InitGoogleTest(&argc, argv);
  // Listing the tests (at build time) needs no application and no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  crash::Application application(argc, argv);
  return RUN_ALL_TESTS();
}
