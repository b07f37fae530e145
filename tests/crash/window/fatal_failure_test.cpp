#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

#include "crash/report/bug_report_file.h"
#include "crash/report/report_text.h"
#include "support/environment.h"

namespace crash {
namespace {

struct Outcome {
  int signal = 0;  // the signal that ended the helper, 0 when it exited
  std::vector<std::string> reports;
};

// Runs the helper program until it ends.
Outcome RunHelper(const std::vector<std::string>& arguments, const std::filesystem::path& file) {
  std::vector<char*> argv;
  std::string program = CRASH_HELPER;
  argv.push_back(program.data());
  std::vector<std::string> copies = arguments;
  for (std::string& argument : copies) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  Outcome outcome;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  outcome.reports = BugReportFile(file).Reports();
  return outcome;
}

std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::string Section(const std::string& report, const std::string& title) {
  const size_t start = report.find("\n" + title + ":\n");
  if (start == std::string::npos) return "";
  size_t end = start + title.size() + 3;
  while (end < report.size() && report[end] == ' ') end = report.find('\n', end) + 1;
  return report.substr(start + 1, end - start - 1);
}

// The helper keeps its password "quilbonza-7731" on the stack: no piece of four letters of it may
// show, as text or as bytes in the stack dump.
void ExpectNoPieceOfTheSecret(const std::string& report) {
  const std::string secret = "quilbonza";
  for (size_t at = 0; at + 4 <= secret.size(); ++at) {
    const std::string piece = secret.substr(at, 4);
    std::string hex;
    for (char c : piece) hex += QByteArray(1, c).toHex().toStdString() + " ";
    hex.pop_back();
    EXPECT_EQ(report.find(piece), std::string::npos) << piece;
    EXPECT_EQ(report.find(hex), std::string::npos) << hex;
  }
}

TEST(FatalFailureTest, EachFailureEndsTheProcessAndLeavesItsReport) {
  struct Case {
    std::string failure;
    int signal;
    std::string error_class, message, failing_function;
    bool machine_sections;
  };
  const Case cases[] = {
      {"segv", SIGSEGV, "SIGSEGV", "segmentation fault: write of address 0x0 (not mapped)",
       "WriteThroughNull", true},
      {"fpe", SIGFPE, "SIGFPE", "integer division by zero at 0x", "DivideByZero", true},
      {"abort", SIGABRT, "SIGABRT", "SIGABRT sent by process", "FailWithSecretOnStack", true},
      {"terminate", SIGABRT, "std::length_error", "thrown where nothing may throw",
       "ThrowLengthError", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.failure);
    QTemporaryDir folder;
    const std::filesystem::path file = folder.filePath("bugreport.txt").toStdString();

    const Outcome outcome = RunHelper({c.failure, file.string()}, file);

    EXPECT_EQ(outcome.signal, c.signal);
    ASSERT_EQ(outcome.reports.size(), 1u);
    const std::string& report = outcome.reports[0];
    EXPECT_EQ(FieldValue(report, kErrorClassField), c.error_class);
    EXPECT_EQ(FieldValue(report, kModuleField).value_or("").rfind("crash_helper", 0) == 0 ||
                  c.failure == "abort",
              true)
        << report;
    EXPECT_EQ(FieldValue(report, "error message").value_or("").rfind(c.message, 0), 0u) << report;
    EXPECT_NE(report.find(c.failing_function), std::string::npos) << report;
    ExpectNoPieceOfTheSecret(report);
    EXPECT_EQ(!Section(report, "registers").empty(), c.machine_sections) << report;
    EXPECT_EQ(!Section(report, "stack dump").empty(), c.machine_sections) << report;
    EXPECT_EQ(!Section(report, "disassembly").empty(), c.machine_sections) << report;
  }
}

TEST(FatalFailureTest, SegmentationFaultReportShowsRegistersStackAndTheFailingInstruction) {
  QTemporaryDir folder;
  const std::filesystem::path file = folder.filePath("bugreport.txt").toStdString();

  const Outcome outcome = RunHelper({"segv", file.string()}, file);

  ASSERT_EQ(outcome.reports.size(), 1u);
  const std::string& report = outcome.reports[0];
  const std::string registers = Section(report, "registers");
  for (const char* name : {"rax ", "rsp ", "rip ", "cr2  0000000000000000"}) {
    EXPECT_NE(registers.find(name), std::string::npos) << name << "\n" << registers;
  }
  const std::string disassembly = Section(report, "disassembly");
  const size_t failing = disassembly.find(">> ");
  ASSERT_NE(failing, std::string::npos) << disassembly;
  const std::string failing_line =
      disassembly.substr(failing, disassembly.find('\n', failing) - failing);
  EXPECT_NE(failing_line.find("mov"), std::string::npos) << failing_line;
  EXPECT_NE(failing_line.find("WriteThroughNull"), std::string::npos) << failing_line;
  EXPECT_NE(Section(report, "stack dump").find("........"), std::string::npos);
  // The failing thread's stack starts at the failing instruction.
  const size_t thread = report.find(", failing, stack at the fault:\n");
  ASSERT_NE(thread, std::string::npos) << report;
  const size_t first_frame = report.find('\n', thread) + 1;
  EXPECT_NE(report.substr(first_frame, report.find('\n', first_frame) - first_frame)
                .find("WriteThroughNull"),
            std::string::npos);
}

TEST(FatalFailureTest, WindowProgramShowsTheBoxWithoutContinueAfterAFault) {
  QTemporaryDir folder;
  const std::filesystem::path file = folder.filePath("bugreport.txt").toStdString();
  const std::string box_file = folder.filePath("box.txt").toStdString();

  const Outcome outcome = RunHelper({"segv", file.string(), box_file, "close application"}, file);

  EXPECT_EQ(outcome.signal, SIGSEGV);
  EXPECT_EQ(ReadAll(box_file),
            "send bug report\nshow bug report\nrestart application\nclose application\n");
  ASSERT_EQ(outcome.reports.size(), 1u);  // written before the box, and only once
  EXPECT_EQ(FieldValue(outcome.reports[0], kErrorClassField), "SIGSEGV");
}

TEST(RestartTest, RestartApplicationStartsTheProgramAgainWithItsArguments) {
  QTemporaryDir folder;
  const std::filesystem::path file = folder.filePath("bugreport.txt").toStdString();
  const std::string box_file = folder.filePath("box.txt").toStdString();
  const std::vector<std::string> arguments = {"throw", file.string(), box_file,
                                              "restart application"};

  const Outcome outcome = RunHelper(arguments, file);

  EXPECT_EQ(outcome.signal, 0);
  EXPECT_EQ(ReadAll(box_file),
            "send bug report\nshow bug report\ncontinue application\nrestart application\n"
            "close application\n");
  ASSERT_EQ(outcome.reports.size(), 1u);
  EXPECT_EQ(FieldValue(outcome.reports[0], kErrorClassField), "std::runtime_error");
  // The new instance is detached from this one: wait for its sign of life.
  const std::filesystem::path restarted = box_file + ".restarted";
  for (int i = 0; i < 600 && !std::filesystem::exists(restarted); ++i) usleep(100'000);
  EXPECT_EQ(ReadAll(restarted),
            "throw\n" + file.string() + "\n" + box_file + "\nrestart application\n");
}

// The attachments of a bug report (the report and a screenshot that may show customer data) are
// removed when the program ends normally.
TEST(AttachmentsTest, TheAttachmentsGoWhenTheProgramEnds) {
  QTemporaryDir folder;
  const std::string folder_file = folder.filePath("folder.txt").toStdString();
  const testsupport::ScopedEnvironment tmpdir("TMPDIR", folder.path().toStdString());

  const Outcome outcome = RunHelper({"attachments", folder_file}, folder_file);

  EXPECT_EQ(outcome.signal, 0);
  const std::string written = ReadAll(folder_file);
  EXPECT_EQ(written.rfind(folder.path().toStdString() + "/norva2kesto-bugreport-", 0), 0u)
      << written;
  EXPECT_FALSE(std::filesystem::exists(written));
}

}  // namespace
}  // namespace crash
