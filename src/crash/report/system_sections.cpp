#include "crash/report/system_sections.h"

#include <string>

#include "crash/capture/system_info.h"

namespace crash {
namespace {

std::string Megabytes(const std::optional<long long>& megabytes) {
  return megabytes ? std::to_string(*megabytes) + " MB" : std::string("unknown");
}

}  // namespace

void AppendModules(ReportText& report) {
  report.Section("modules");
  for (const LoadedModule& module : LoadedModules()) {
    std::string line = Hex(module.load_address, 16) + "  " + module.file;
    if (!module.build_id.empty()) line += "  build-id " + module.build_id;
    report.Line(line);
  }
}

void AppendProcesses(ReportText& report) {
  report.Section("processes");
  for (const RunningProcess& process : RunningProcesses()) {
    report.Line(std::to_string(process.pid) + "  " + process.name);
  }
}

void AppendHardware(ReportText& report) {
  report.Section("hardware");
  const Hardware hardware = ReadHardware();
  const std::string model =
      hardware.processor_model.empty() ? "unknown model" : hardware.processor_model;
  report.Line("processors: " + std::to_string(hardware.processors) + " x " + model);
  report.Line("memory: " + Megabytes(hardware.memory_total_mb) + " total, " +
              Megabytes(hardware.memory_available_mb) + " available");
}

}  // namespace crash
