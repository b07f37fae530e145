// The Firebird server that CTest starts on loopback for this suite (scripts/firebird-server.sh):
// how to log in, where databases go, and taking it down and up again.
#pragma once

#include <string>

#include "support/scratch_database.h"

namespace testsupport {

class TestServer {
 public:
  // The server of this test run, read from the state the script wrote into the folder that
  // N2K_FIREBIRD_SERVER names. Throws when there is none.
  static const TestServer& Get();

  // host "localhost", SYSDBA with this run's password, the folder the server owns.
  const ScratchServer& Login() const { return login_; }

  // "kill" (a crash), "halt" (an orderly shut-down), "resume": returns once done; throws when the
  // script fails.
  void Control(const std::string& command) const;

 private:
  std::string state_dir_;
  ScratchServer login_;
};

}  // namespace testsupport
