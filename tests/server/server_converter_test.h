// Tests that start the headless converter against databases the loopback server serves: a
// settings file of the test's own with the server's login, readable by its owner only.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "conversion/conversion_fixture.h"
#include "server/test_server.h"

namespace testsupport {

class ServerConverterTest : public ConversionTest {
 protected:
  void SetUp() override {
    config_ = std::filesystem::temp_directory_path() /
              ("n2k-server-" + std::to_string(::getpid()) + ".ini");
    std::ofstream{config_};  // private before the password goes in
    std::filesystem::permissions(
        config_, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    std::ofstream(config_) << "[Connection]\nUser=SYSDBA\nPassword=" << server_.Login().password
                           << "\n";
  }
  void TearDown() override { std::filesystem::remove(config_); }

  // The converter's databases and settings file.
  std::vector<std::string> Arguments() const {
    return {"--source", source_->Path(), "--target", target_->Path(), "--config", config_};
  }

  const TestServer& server_ = TestServer::Get();
  std::filesystem::path config_;
};

}  // namespace testsupport
