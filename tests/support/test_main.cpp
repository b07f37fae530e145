// The test programs' main: their tests in the environment they are written for (see
// UseTestEnvironment), whoever runs them.
#include <gtest/gtest.h>

#include "support/environment.h"

int main(int argc, char** argv) {
  testsupport::UseTestEnvironment();
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
