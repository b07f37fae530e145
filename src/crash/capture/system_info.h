// What a bug report says about the machine and the process, read from /proc, /etc/os-release and
// the dynamic loader. Only names, numbers and states: never command lines or environments, which
// may hold passwords.
#pragma once

#include <optional>
#include <string>

#include "crash/report/report_text.h"

namespace crash {

// The whole of a small text file (up to 1 MiB), or nothing when it cannot be read.
std::optional<std::string> ReadTextFile(const std::string& path);

std::string ExecutablePath();
std::string OperatingSystem();  // e.g. "Debian GNU/Linux 12 (bookworm)"
std::string Kernel();           // e.g. "Linux 6.1.0-18-amd64 x86_64"
std::string SystemUpTime();     // e.g. "3 hours 2 minutes"
std::string ProgramUpTime();

// Sections "modules" (load address, file, GNU build-id), "processes" (pid and name) and
// "hardware" (processors, memory).
void AppendModules(ReportText& report);
void AppendProcesses(ReportText& report);
void AppendHardware(ReportText& report);

}  // namespace crash
