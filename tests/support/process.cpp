#include "support/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "support/environment.h"

namespace testsupport {
namespace {

// Only a child that hangs makes a wait last this long.
constexpr auto kPatience = std::chrono::minutes(2);
constexpr auto kPollInterval = std::chrono::milliseconds(20);

std::string ReadWhole(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment, bool with_input) {
  char folder_template[] = "/tmp/n2k-process-XXXXXX";
  if (!::mkdtemp(folder_template)) throw std::runtime_error("mkdtemp failed");
  folder_ = folder_template;
  const std::string out_file = folder_ / "out", err_file = folder_ / "err";

  std::vector<std::string> argv_text{program};
  argv_text.insert(argv_text.end(), arguments.begin(), arguments.end());
  std::vector<std::string> env_text = ChildEnvironment(environment);

  int pipe_ends[2] = {-1, -1};
  if (with_input) {
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    std::signal(SIGPIPE, SIG_IGN);  // a child that has gone makes writing fail, not the test
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (with_input) {
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
  } else {
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  }
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, err_file.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char*> argv = Pointers(argv_text);
  std::vector<char*> envp = Pointers(env_text);
  const int spawned =
      ::posix_spawn(&pid_, program.c_str(), &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (with_input) {
    ::close(pipe_ends[0]);
    input_ = pipe_ends[1];
  }
  if (spawned != 0) {
    CloseInput();
    std::filesystem::remove_all(folder_);
    throw std::runtime_error("cannot start " + program);
  }
}

ChildProcess::~ChildProcess() {
  CloseInput();
  if (Running()) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status_, 0);
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder_, ignored);
}

std::string ChildProcess::Out() const {
  return ReadWhole(folder_ / "out");
}

std::string ChildProcess::Err() const {
  return ReadWhole(folder_ / "err");
}

bool ChildProcess::WaitForOut(const std::string& text) const {
  return WaitFor(folder_ / "out", text);
}

bool ChildProcess::WaitForErr(const std::string& text) const {
  return WaitFor(folder_ / "err", text);
}

bool ChildProcess::WaitFor(const std::filesystem::path& file, const std::string& text) const {
  const auto give_up = std::chrono::steady_clock::now() + kPatience;
  while (std::chrono::steady_clock::now() < give_up) {
    if (ReadWhole(file).find(text) != std::string::npos) return true;
    if (!Running()) return ReadWhole(file).find(text) != std::string::npos;
    std::this_thread::sleep_for(kPollInterval);
  }
  return false;
}

void ChildProcess::WriteInput(const std::string& text) {
  if (input_ < 0 ||
      ::write(input_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("cannot write to the child's input");
  }
}

void ChildProcess::CloseInput() {
  if (input_ >= 0) ::close(input_);
  input_ = -1;
}

void ChildProcess::Signal(int signal_number) {
  if (Running()) ::kill(pid_, signal_number);
}

void ChildProcess::SignalMainThread(int signal_number) {
  if (Running()) ::syscall(SYS_tgkill, pid_, pid_, signal_number);
}

ProcessResult ChildProcess::Wait() {
  CloseInput();
  if (!ended_) {
    ::waitpid(pid_, &status_, 0);
    ended_ = true;
  }
  ProcessResult result;
  result.exit_status = WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  result.out = Out();
  result.err = Err();
  return result;
}

bool ChildProcess::Running() const {
  if (ended_) return false;
  ended_ = ::waitpid(pid_, &status_, WNOHANG) == pid_;
  return !ended_;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::string>& environment) {
  return ChildProcess(program, arguments, environment).Wait();
}

}  // namespace testsupport
