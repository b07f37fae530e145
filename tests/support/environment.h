// The environment the tests run in and start programs with: the one each test means, whatever the
// caller had set.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace testsupport {

// Sets (or, given no value, unsets) one environment variable for a scope, and puts back what it
// was at the end.
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Makes the test program's environment the one its tests are written for: without the caller's
// variables that change what the programs under test do (Firebird's user, password and lock
// folder, the converter's switches, the settings and data folders), in the untranslated C.UTF-8
// locale, on Qt's offscreen platform, with a home folder of its own that is removed at the end.
// The test programs' main calls it first.
void UseTestEnvironment();

// The current environment as "NAME=value" entries, each of `changes` ("NAME=value") in place of the
// variable it names: what the tests start programs with.
std::vector<std::string> ChildEnvironment(const std::vector<std::string>& changes);

}  // namespace testsupport
