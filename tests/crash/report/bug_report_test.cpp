#include "crash/report/bug_report.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <future>
#include <thread>

#include "crash/capture/exception_failure.h"
#include "crash/headless.h"
#include "crash/report/report_text.h"
#include "support/environment.h"
#include "support/temp_folder.h"

namespace crash {
namespace {

class CustomError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

[[gnu::noinline]] void ThrowAtFirstSite(const std::string& message) {
  throw CustomError(message);
}

[[gnu::noinline]] void ThrowAtSecondSite(const std::string& message) {
  throw CustomError(message);
}

// The report of what `run` throws, made as a last-chance handler makes it.
[[gnu::noinline]] std::string ReportOfFailureIn(void (*run)(const std::string&),
                                                const std::string& message) {
  try {
    run(message);
  } catch (...) {
    return ComposeReport(FailureOfException(Describe(std::current_exception()), CurrentStack()));
  }
  return "";
}

// Two different ways to reach the same handler.
[[gnu::noinline]] std::string ReportFromCallerA(void (*run)(const std::string&)) {
  std::string report = ReportOfFailureIn(run, "from A");
  return report;
}

[[gnu::noinline]] std::string ReportFromCallerB(void (*run)(const std::string&)) {
  std::string report = ReportOfFailureIn(run, "from B");
  return report;
}

class BugReportTest : public testing::Test {
 protected:
  void SetUp() override { InstallHeadless({folder_ / "bugreport.txt"}); }

  testsupport::TempFolder folder_;
};

TEST_F(BugReportTest, FailingThreadStackIsTakenAtThePointOfThrow) {
  const std::string report = ReportFromCallerA(ThrowAtFirstSite);

  EXPECT_EQ(FieldValue(report, kErrorClassField), "crash::(anonymous namespace)::CustomError");
  EXPECT_EQ(FieldValue(report, "error message"), "from A");
  EXPECT_EQ(FieldValue(report, kVersionField), "1.0.0.0");
  const size_t thread = report.find("thread " + std::to_string(gettid()));
  ASSERT_NE(thread, std::string::npos) << report;
  const std::string stack = report.substr(thread, report.find("\nthread ", thread + 1) - thread);
  EXPECT_NE(stack.find("failing, stack at the point of throw"), std::string::npos) << stack;
  // The thrower's frame comes first, with function, module-relative address, file and line.
  const std::string first_frame = stack.substr(stack.find('\n') + 1);
  EXPECT_NE(first_frame.find("ThrowAtFirstSite"), std::string::npos) << stack;
  EXPECT_NE(first_frame.find("bug_report_test.cpp:"), std::string::npos) << stack;
  EXPECT_NE(first_frame.find(" +0x"), std::string::npos) << stack;
}

// A run fails on its worker thread and the window handles the error: the report still shows the
// worker's stack at the throw, once the worker has handed it over.
TEST_F(BugReportTest, StackOfAThrowOnAnotherThreadIsHandedOver) {
  std::exception_ptr error;
  pid_t worker_thread = 0;
  std::thread worker([&error, &worker_thread] {
    worker_thread = gettid();
    try {
      ThrowAtSecondSite("on the worker");
    } catch (...) {
      error = std::current_exception();
      HandOverThrowStack(error);
    }
  });
  worker.join();
  const std::string report = ComposeReport(FailureOfException(Describe(error), CurrentStack()));
  const size_t stack = report.find("thread " + std::to_string(worker_thread) + " ");
  ASSERT_NE(stack, std::string::npos) << report;
  const std::string title = report.substr(stack, report.find('\n', stack) - stack);
  EXPECT_NE(title.find("failing, stack at the point of throw"), std::string::npos) << title;
  EXPECT_NE(report.find("ThrowAtSecondSite", stack), std::string::npos) << report;
}

TEST_F(BugReportTest, ChecksumIdentifiesTheThrowWhateverCalledTheHandler) {
  const auto checksum = [](const std::string& report) {
    return FieldValue(report, kChecksumField).value_or("missing");
  };
  const std::string first_via_a = checksum(ReportFromCallerA(ThrowAtFirstSite));
  const std::string first_via_b = checksum(ReportFromCallerB(ThrowAtFirstSite));
  const std::string second_via_a = checksum(ReportFromCallerA(ThrowAtSecondSite));

  EXPECT_EQ(first_via_a, first_via_b);
  EXPECT_NE(first_via_a, second_via_a);
  EXPECT_EQ(first_via_a.size(), 8u);
}

TEST_F(BugReportTest, ReportHasEverySection) {
  const std::string report = ReportFromCallerA(ThrowAtFirstSite);
  const std::string expected[] = {
      "\nexecutable          : crash_report_test\n",
      "\nmodule              : crash_report_test\n",
      "\nbuild               : ",
      "\noperating system    : ",
      "\nkernel              : Linux ",
      "\nsystem up time      : ",
      "\nmodules:\n",
      "build-id ",
      "libstdc++.so",
      "\nprocesses:\n  ",
      "  " + std::to_string(getpid()) + "  crash_report_te",  // comm is cut to 15 characters
      "\nhardware:\n  processors: ",
      "\n  memory: ",
  };
  for (const std::string& text : expected) {
    EXPECT_NE(report.find(text), std::string::npos) << text << "\n" << report;
  }
  EXPECT_EQ(report.find("registers:"), std::string::npos);  // only for fatal signals
}

std::atomic<bool> worker_released{false};

[[gnu::noinline]] void WaitingWorker(std::promise<pid_t>& started, std::future<void> release) {
  pthread_setname_np(pthread_self(), "stand-in worker");
  started.set_value(gettid());
  release.wait();
  worker_released = true;  // keeps the wait from becoming a tail call that drops this frame
}

TEST_F(BugReportTest, OtherThreadsAreListedWithTheirStacks) {
  std::promise<void> release;
  std::promise<pid_t> started;
  std::thread worker(WaitingWorker, std::ref(started), release.get_future());
  const pid_t worker_id = started.get_future().get();
  const std::string report = ReportFromCallerA(ThrowAtFirstSite);
  release.set_value();
  worker.join();

  const size_t section =
      report.find("thread " + std::to_string(worker_id) + " \"stand-in worker\"");
  ASSERT_NE(section, std::string::npos) << report;
  const std::string stack = report.substr(section, report.find("\nthread ", section + 1) - section);
  EXPECT_NE(stack.find("WaitingWorker"), std::string::npos) << stack;
}

TEST_F(BugReportTest, NoSecretOrEnvironmentValueInTheReport) {
  const std::string password = "quilbonza-7731";
  RegisterSecret(password);
  const testsupport::ScopedEnvironment token("N2K_STAND_IN_TOKEN", "token-value-5521");
  const std::string report = ReportOfFailureIn(
      ThrowAtFirstSite, "login of SYSDBA with password '" + password + "' refused");

  EXPECT_EQ(report.find(password), std::string::npos);
  EXPECT_EQ(report.find("token-value-5521"), std::string::npos);
  EXPECT_EQ(FieldValue(report, "error message"),
            "login of SYSDBA with password '********' refused");
}

TEST(DescribeTest, ClassAndMessage) {
  struct Case {
    std::exception_ptr error;
    std::string error_class, message;
  };
  const Case cases[] = {
      {std::make_exception_ptr(CustomError("refused")), "crash::(anonymous namespace)::CustomError",
       "refused"},
      {std::make_exception_ptr(std::runtime_error("lost")), "std::runtime_error", "lost"},
      {std::make_exception_ptr(42), "int", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error_class);
    const CaughtError caught = Describe(c.error);
    EXPECT_EQ(caught.error_class, c.error_class);
    EXPECT_EQ(caught.message, c.message);
  }
}

}  // namespace
}  // namespace crash
