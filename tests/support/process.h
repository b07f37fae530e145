// Runs a program of the project as a child process and collects what it printed.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct ProcessResult {
  int exit_status = -1;  // 128 + signal when killed by a signal
  std::string out;
  std::string err;
};

// A child process that the test talks to while it runs: what it printed so far, its input through a
// pipe, signals. When it is still running at the end, it is killed and reaped.
class ChildProcess {
 public:
  // `environment` entries ("NAME=value") take the place of the variables they name in the test's
  // own environment (see support/environment.h). Without
  // `with_input` the child reads /dev/null.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const std::vector<std::string>& environment = {}, bool with_input = false);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // What the child has written to stdout / stderr so far.
  std::string Out() const;
  std::string Err() const;
  // Waits until stdout (or stderr) holds `text`; false when the child ends first or after a
  // generous bound that only a hung child reaches.
  bool WaitForOut(const std::string& text) const;
  bool WaitForErr(const std::string& text) const;

  void WriteInput(const std::string& text);
  void CloseInput();
  void Signal(int signal_number);
  // The signal to the child's main thread alone, as if that thread had raised it.
  void SignalMainThread(int signal_number);
  // Waits for the end (the input is closed first) and collects the output.
  ProcessResult Wait();

 private:
  bool WaitFor(const std::filesystem::path& file, const std::string& text) const;
  bool Running() const;

  std::filesystem::path folder_;
  pid_t pid_ = -1;
  int input_ = -1;
  mutable int status_ = 0;
  mutable bool ended_ = false;
};

// Runs the program to its end.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment = {});

}  // namespace testsupport
