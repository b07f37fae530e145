#include "crash/capture/system_info.h"

#include <dirent.h>
#include <elf.h>
#include <fcntl.h>
#include <link.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace crash {
namespace {

std::string FormatDuration(long seconds) {
  const long days = seconds / 86400;
  const long hours = seconds / 3600 % 24;
  const long minutes = seconds / 60 % 60;
  const auto unit = [](long count, const char* name) {
    return std::to_string(count) + " " + name + (count == 1 ? "" : "s");
  };
  if (days > 0) return unit(days, "day") + " " + unit(hours, "hour");
  if (hours > 0) return unit(hours, "hour") + " " + unit(minutes, "minute");
  if (minutes > 0) return unit(minutes, "minute") + " " + unit(seconds % 60, "second");
  return unit(seconds, "second");
}

// Seconds since boot, from /proc/uptime.
std::optional<double> UpTimeSeconds() {
  const auto uptime = ReadTextFile("/proc/uptime");
  if (!uptime) return std::nullopt;
  return std::strtod(uptime->c_str(), nullptr);
}

std::string TrimmedLine(std::string text) {
  const size_t end = text.find('\n');
  if (end != std::string::npos) text.resize(end);
  return text;
}

// The value of "name : value" lines as in /proc/cpuinfo and /proc/meminfo, first occurrence.
std::optional<std::string> ProcValue(const std::string& text, std::string_view name) {
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + start, end - start);
    const size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      std::string_view key = line.substr(0, colon);
      while (!key.empty() && std::isspace(static_cast<unsigned char>(key.back()))) {
        key.remove_suffix(1);
      }
      if (key == name) {
        std::string_view value = line.substr(colon + 1);
        while (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        return std::string(value);
      }
    }
    start = end + 1;
  }
  return std::nullopt;
}

// Kernel threads are kthreadd (2) and its children: hundreds of lines that say nothing about the
// programs running.
bool IsKernelThread(const std::string& pid) {
  constexpr long kThreadDaemon = 2;
  if (std::strtol(pid.c_str(), nullptr, 10) == kThreadDaemon) return true;
  const auto stat = ReadTextFile("/proc/" + pid + "/stat");
  if (!stat) return false;
  const size_t name_end = stat->rfind(')');
  // After the name: " <state> <parent pid>".
  return name_end != std::string::npos && name_end + 4 < stat->size() &&
         std::strtol(stat->c_str() + name_end + 4, nullptr, 10) == kThreadDaemon;
}

std::string BuildId(const dl_phdr_info& info) {
  for (int i = 0; i < info.dlpi_phnum; ++i) {
    const ElfW(Phdr)& header = info.dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    const auto* note = reinterpret_cast<const unsigned char*>(info.dlpi_addr + header.p_vaddr);
    const unsigned char* end = note + header.p_memsz;
    while (note + sizeof(ElfW(Nhdr)) <= end) {
      const auto* entry = reinterpret_cast<const ElfW(Nhdr)*>(note);
      const unsigned char* name = note + sizeof(ElfW(Nhdr));
      const unsigned char* desc = name + ((entry->n_namesz + 3) & ~3u);
      if (entry->n_type == NT_GNU_BUILD_ID && entry->n_namesz == 4 &&
          std::memcmp(name, "GNU", 4) == 0) {
        std::string id;
        for (unsigned j = 0; j < entry->n_descsz; ++j) {
          char hex[3];
          std::snprintf(hex, sizeof hex, "%02x", desc[j]);
          id += hex;
        }
        return id;
      }
      note = desc + ((entry->n_descsz + 3) & ~3u);
    }
  }
  return "";
}

}  // namespace

std::optional<std::string> ReadTextFile(const std::string& path) {
  constexpr size_t kLimit = 1 << 20;
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string text;
  char buffer[4096];
  ssize_t count = 0;
  while (text.size() < kLimit && (count = read(fd, buffer, sizeof buffer)) > 0) {
    text.append(buffer, static_cast<size_t>(count));
  }
  close(fd);
  if (count < 0) return std::nullopt;
  return text;
}

std::string ExecutablePath() {
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  return length > 0 ? std::string(path, static_cast<size_t>(length)) : std::string();
}

std::string ExecutableName() {
  const std::string path = ExecutablePath();
  return path.substr(path.rfind('/') + 1);
}

std::string OperatingSystem() {
  const auto release = ReadTextFile("/etc/os-release");
  if (!release) return "unknown";
  const size_t at = release->find("PRETTY_NAME=");
  if (at == std::string::npos) return "unknown";
  std::string name = TrimmedLine(release->substr(at + std::strlen("PRETTY_NAME=")));
  name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
  return name;
}

std::string Kernel() {
  utsname names{};
  if (uname(&names) != 0) return "unknown";
  return std::string(names.sysname) + " " + names.release + " " + names.machine;
}

std::string SystemUpTime() {
  const auto seconds = UpTimeSeconds();
  return seconds ? FormatDuration(static_cast<long>(*seconds)) : "unknown";
}

std::string ProgramUpTime() {
  const auto stat = ReadTextFile("/proc/self/stat");
  const auto uptime = UpTimeSeconds();
  if (!stat || !uptime) return "unknown";
  // Field 22, start time in clock ticks after boot; fields after the name are blank-separated.
  size_t at = stat->rfind(')');
  for (int field = 2; field < 22 && at != std::string::npos; ++field) at = stat->find(' ', at + 1);
  if (at == std::string::npos) return "unknown";
  const double started =
      std::strtod(stat->c_str() + at + 1, nullptr) / static_cast<double>(sysconf(_SC_CLK_TCK));
  return FormatDuration(std::max(0L, static_cast<long>(*uptime - started)));
}

std::vector<LoadedModule> LoadedModules() {
  struct Context {
    std::vector<LoadedModule> modules;
    std::string executable;
  } context{{}, ExecutablePath()};
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        auto* c = static_cast<Context*>(data);
        const bool named = info->dlpi_name && *info->dlpi_name;
        c->modules.push_back({static_cast<uintptr_t>(info->dlpi_addr),
                              named ? std::string(info->dlpi_name) : c->executable,
                              BuildId(*info)});
        return 0;
      },
      &context);
  return context.modules;
}

std::vector<RunningProcess> RunningProcesses() {
  std::vector<RunningProcess> processes;
  if (DIR* proc = opendir("/proc")) {
    while (const dirent* entry = readdir(proc)) {
      char* end = nullptr;
      const long pid = std::strtol(entry->d_name, &end, 10);
      if (*end != '\0' || pid <= 0 || IsKernelThread(entry->d_name)) continue;
      const auto name = ReadTextFile("/proc/" + std::string(entry->d_name) + "/comm");
      if (name) processes.push_back({pid, TrimmedLine(*name)});
    }
    closedir(proc);
  }
  std::sort(processes.begin(), processes.end(),
            [](const RunningProcess& a, const RunningProcess& b) { return a.pid < b.pid; });
  return processes;
}

Hardware ReadHardware() {
  Hardware hardware;
  hardware.processors = sysconf(_SC_NPROCESSORS_ONLN);
  const std::string cpuinfo = ReadTextFile("/proc/cpuinfo").value_or("");
  hardware.processor_model = ProcValue(cpuinfo, "model name").value_or("");
  const std::string meminfo = ReadTextFile("/proc/meminfo").value_or("");
  const auto megabytes = [&](std::string_view name) -> std::optional<long long> {
    const auto value = ProcValue(meminfo, name);
    if (!value) return std::nullopt;
    return std::strtoll(value->c_str(), nullptr, 10) / 1024;
  };
  hardware.memory_total_mb = megabytes("MemTotal");
  hardware.memory_available_mb = megabytes("MemAvailable");
  return hardware;
}

}  // namespace crash
