#include "crash/report/bug_report.h"

#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <span>

#include "crash/capture/stack_trace.h"
#include "crash/capture/system_info.h"
#include "crash/capture/thread_stacks.h"
#include "crash/report/fault_details.h"
#include "crash/report/report_text.h"
#include "crash/report/secrets.h"
#include "crash/report/stack_text.h"
#include "crash/report/system_sections.h"
#include "process/version.h"

namespace crash {

std::string ReportDate() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[40];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S %z", &local);
  return text;
}

namespace {

std::string ThreadTitle(pid_t thread, const std::string& name) {
  std::string title = "thread " + std::to_string(thread) + " \"" + name + "\"";
  if (thread == getpid()) title += " (main)";
  return title;
}

void AppendFrames(ReportText& report, std::span<const Frame> frames) {
  if (frames.empty()) report.Line("no stack");
  for (const Frame& frame : frames) report.Line(FormatFrame(frame));
}

void AppendOtherThreads(ReportText& report, Symbolizer& symbolizer, pid_t failing_thread) {
  const pid_t skip[] = {failing_thread};
  for (const ThreadStack& thread : OtherThreadStacks(skip)) {
    report.Section(ThreadTitle(thread.id, thread.name) + ", " + thread.state);
    if (!thread.stack_taken) {
      report.Line("stack not available: the thread did not answer");
      continue;
    }
    AppendFrames(report, symbolizer.Describe(thread.stack, true));
  }
}

}  // namespace

std::string ProgramVersion() {
  return process::kVersion;
}

std::string ComposeReport(const Failure& failure, std::span<const HeaderField> program_fields) {
  Symbolizer symbolizer;
  const std::vector<Frame> frames = symbolizer.Describe(failure.stack, failure.first_frame_exact);
  const size_t identifying = failure.identifying_frames == 0
                                 ? frames.size()
                                 : std::min(failure.identifying_frames, frames.size());

  ReportText report;
  report.Field(kDateField, ReportDate());
  report.Field(kExecutableField, ExecutableName());
  report.Field(kVersionField, ProgramVersion());
  report.Field("build", std::string(__DATE__ " " __TIME__ ", g++ ") + __VERSION__);
  report.Field(kModuleField, frames.empty() ? "unknown" : frames.front().module);
  report.Field(kErrorClassField, failure.error_class);
  report.Field("error message", Scrub(failure.message));
  report.Field(kChecksumField, StackChecksum(std::span(frames).first(identifying)));
  report.Field(kCountField, "1");
  report.Field("process id", std::to_string(getpid()));
  report.Field("program up time", ProgramUpTime());
  report.Field("operating system", OperatingSystem());
  report.Field("kernel", Kernel());
  report.Field("system up time", SystemUpTime());
  for (const HeaderField& field : program_fields) report.Field(field.name, field.value);

  const std::string thread_name =
      failure.thread_name.empty() ? ThreadName(failure.thread) : failure.thread_name;
  report.Section(ThreadTitle(failure.thread, thread_name) + ", failing, stack " +
                 failure.stack_origin);
  AppendFrames(report, frames);
  AppendOtherThreads(report, symbolizer, failure.thread);
  if (failure.signal) {
    AppendFaultDetails(report, failure.signal->context, frames.empty() ? Frame{} : frames.front());
  }
  AppendModules(report);
  AppendProcesses(report);
  AppendHardware(report);
  return Scrub(report.Text());
}

std::string ShortReport(const Failure& failure, std::string_view reason) {
  ReportText report;
  report.Field(kDateField, ReportDate());
  report.Field(kVersionField, ProgramVersion());
  report.Field(kErrorClassField, failure.error_class);
  report.Field("error message", failure.message);
  report.Field("report", "incomplete: " + std::string(reason));
  return Scrub(report.Text());
}

}  // namespace crash
