#include "server/test_server.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "support/process.h"

namespace testsupport {
namespace {

// KEY=value lines.
std::string ValueOf(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind(key + "=", 0) == 0) return line.substr(key.size() + 1);
  }
  throw std::runtime_error(file + " has no " + key + ": did CTest start the server?");
}

}  // namespace

const TestServer& TestServer::Get() {
  static const std::unique_ptr<TestServer> server = [] {
    const char* state_dir = std::getenv("N2K_FIREBIRD_SERVER");
    if (state_dir == nullptr || *state_dir == '\0') {
      throw std::runtime_error("N2K_FIREBIRD_SERVER is not set: run these tests through ctest");
    }
    auto made = std::make_unique<TestServer>();
    made->state_dir_ = state_dir;
    const std::string env_file = made->state_dir_ + "/server.env";
    made->login_.host = "localhost";
    made->login_.folder = ValueOf(env_file, "folder");
    made->login_.password = ValueOf(env_file, "password");
    return made;
  }();
  return *server;
}

void TestServer::Control(const std::string& command) const {
  const ProcessResult result = RunProcess(N2K_SERVER_SCRIPT, {command, state_dir_});
  if (result.exit_status != 0) {
    throw std::runtime_error("firebird-server.sh " + command + " failed: " + result.err);
  }
}

}  // namespace testsupport
