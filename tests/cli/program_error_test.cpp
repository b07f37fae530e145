// The converter's bug reports: an error no code accounts for leaves one beside the executable,
// with the failing thread's stack and without the password; an ordinary failure leaves none.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "crash/report/bug_report_file.h"
#include "crash/report/report_text.h"
#include "support/process.h"
#include "support/temp_folder.h"

namespace testsupport {
namespace {

constexpr const char* kPassword = "quilbonza-zetrofa";

// A server on loopback that takes connections and never answers: a converter reaching for a
// database there waits inside its run, at the source's connection.
class SilentServer {
 public:
  SilentServer() {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 4) != 0 ||
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      throw std::runtime_error(std::string("no loopback server: ") + std::strerror(errno));
    }
    port_ = ntohs(address.sin_port);
  }
  ~SilentServer() {
    if (client_ >= 0) ::close(client_);
    ::close(listener_);
  }
  SilentServer(const SilentServer&) = delete;
  SilentServer& operator=(const SilentServer&) = delete;

  std::string Database(const std::string& path) const {
    return "127.0.0.1/" + std::to_string(port_) + ":" + path;
  }

  // True once a client has connected and sent its first request.
  bool WaitForRequest() {
    constexpr int kPatienceMs = 60'000;
    pollfd incoming{listener_, POLLIN, 0};
    if (::poll(&incoming, 1, kPatienceMs) != 1) return false;
    client_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    pollfd request{client_, POLLIN, 0};
    return client_ >= 0 && ::poll(&request, 1, kPatienceMs) == 1;
  }

 private:
  int listener_ = -1;
  int client_ = -1;
  int port_ = 0;
};

// The converter copied into a folder of its own, so that its bug report goes beside it there.
class ProgramErrorTest : public testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(NORVA2KESTO_CLI, converter_);
    std::ofstream(config_) << "[Connection]\nUser=SYSDBA\nPassword=" << kPassword << "\n";
    std::filesystem::create_directory(data_home_);
  }

  std::vector<std::string> Environment() const {
    return {"XDG_DATA_HOME=" + data_home_.string(), "ISC_PASSWORD=", "ISC_USER="};
  }

  TempFolder folder_;
  const std::filesystem::path converter_ = folder_ / "norva2kesto-cli";
  const std::filesystem::path config_ = folder_ / "norva2kesto.ini";
  const std::filesystem::path report_file_ = folder_ / "bugreport.txt";
  const std::filesystem::path data_home_ = folder_ / "data";
};

TEST_F(ProgramErrorTest, FatalSignalDuringARunLeavesAReportWithTheFailingThreadsStack) {
  for (const int signal_number : {SIGSEGV, SIGABRT}) {
    const std::string name = signal_number == SIGSEGV ? "SIGSEGV" : "SIGABRT";
    SCOPED_TRACE(name);
    std::filesystem::remove(report_file_);
    SilentServer server;
    ChildProcess converter(converter_,
                           {"--source", server.Database("/norva.fdb"), "--target",
                            server.Database("/kesto.kst"), "--config", config_},
                           Environment());
    ASSERT_TRUE(server.WaitForRequest()) << converter.Err();

    converter.SignalMainThread(signal_number);
    const ProcessResult result = converter.Wait();

    EXPECT_EQ(result.exit_status, 128 + signal_number);
    EXPECT_NE(result.err.find("norva2kesto-cli: program error: " + name), std::string::npos)
        << result.err;
    EXPECT_NE(result.err.find("norva2kesto-cli: the bug report was written to " +
                              report_file_.string() + "\n"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.err.find(kPassword), std::string::npos) << result.err;
    const auto reports = crash::BugReportFile(report_file_).Reports();
    ASSERT_EQ(reports.size(), 1u);
    const std::string& report = reports[0];
    EXPECT_EQ(crash::FieldValue(report, crash::kExecutableField), "norva2kesto-cli");
    EXPECT_EQ(crash::FieldValue(report, crash::kErrorClassField), name);
    const size_t failing = report.find(" (main), failing, stack at the fault:\n");
    ASSERT_NE(failing, std::string::npos) << report;
    const std::string stack = report.substr(failing, report.find("\nthread ", failing) - failing);
    EXPECT_NE(stack.find("conversion::ConversionRun::Execute"), std::string::npos) << stack;
    EXPECT_NE(stack.find("  main + "), std::string::npos) << stack;
    for (size_t at = 0; at + 4 <= std::strlen(kPassword); ++at) {
      EXPECT_EQ(report.find(std::string(kPassword + at, 4)), std::string::npos) << at;
    }
    struct stat status {};
    ASSERT_EQ(::stat(report_file_.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
  }
}

TEST_F(ProgramErrorTest, OrdinaryFailureLeavesNoReport) {
  struct Case {
    std::string failure;
    std::vector<std::string> arguments;
    int exit_status;
  };
  const Case cases[] = {
      {"a database error",
       {"--source", "/nao/existe/norva.fdb", "--target", "/nao/existe/kesto.kst", "--config",
        config_},
       1},
      {"a settings error", {"--source", "/nao/existe/norva.fdb", "--config", config_}, 2},
      {"a usage error", {"--bogus"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    const ProcessResult result = RunProcess(converter_, c.arguments, Environment());
    EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
    EXPECT_EQ(result.err.find("bug report"), std::string::npos) << result.err;
    EXPECT_FALSE(std::filesystem::exists(report_file_));
    // The data folder holds at most findings reports, no bug report.
    EXPECT_FALSE(std::filesystem::exists(data_home_ / "norva2kesto" / "bugreport.txt"));
  }
}

}  // namespace
}  // namespace testsupport
