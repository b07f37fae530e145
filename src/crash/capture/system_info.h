// The machine and the process as a bug report describes them, read from /proc, /etc/os-release and
// the dynamic loader. Only names, numbers and states: never command lines or environments, which
// may hold passwords.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace crash {

// The whole of a small text file (up to 1 MiB), or nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

std::string ExecutablePath();
std::string ExecutableName();   // the file name of ExecutablePath()
std::string OperatingSystem();  // e.g. "Debian GNU/Linux 12 (bookworm)"
std::string Kernel();           // e.g. "Linux 6.1.0-18-amd64 x86_64"
std::string SystemUpTime();     // e.g. "3 hours 2 minutes"
std::string ProgramUpTime();

struct LoadedModule {
  uintptr_t load_address = 0;
  std::string file;      // the executable's own path for the executable
  std::string build_id;  // GNU build-id in hex, "" when the module has none
};
// The executable and the shared objects loaded, in the dynamic loader's order.
std::vector<LoadedModule> LoadedModules();

struct RunningProcess {
  long pid = 0;
  std::string name;
};
// The processes of the machine in pid order, without the kernel's threads.
std::vector<RunningProcess> RunningProcesses();

struct Hardware {
  long processors = 0;          // online
  std::string processor_model;  // "" when unknown
  std::optional<long long> memory_total_mb;
  std::optional<long long> memory_available_mb;
};
Hardware ReadHardware();

}  // namespace crash
