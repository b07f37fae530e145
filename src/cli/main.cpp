// norva2kesto-cli: one conversion run from the command line, the same run as the window's button.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "cli/options.h"
#include "cli/progress_reporter.h"
#include "cli/stop_signals.h"
#include "conversion/conversion_run.h"
#include "conversion/run_context.h"
#include "conversion/settings.h"
#include "funcoes/funcoes.h"

namespace {

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// Message boxes become lines: errors on stderr, information on stdout.
class ConsoleInteraction final : public Interaction {
 public:
  void ShowError(const std::u16string& text) override {
    std::fprintf(stderr, "%s\n", TStr::ToUtf8(text).c_str());
  }
  void ShowInformation(const std::u16string& text) override {
    std::fprintf(stdout, "%s\n", TStr::ToUtf8(text).c_str());
    std::fflush(stdout);
  }
  void ProcessMessages() override {}
};

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "norva2kesto-cli: %s\n%s", reason.c_str(), cli::kUsage);
  return kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  cli::StopSignals stop_signals;  // before any thread starts
  cli::Options options;
  try {
    options = cli::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    return UsageError(error.what());
  }
  if (options.help) {
    std::fputs(cli::kUsage, stdout);
    return 0;
  }

  const std::filesystem::path settings_file =
      options.config ? std::filesystem::path(*options.config) : conversion::SettingsFileInUse();
  if (options.config && !std::filesystem::exists(settings_file)) {
    return UsageError("the settings file '" + settings_file.string() + "' does not exist");
  }

  cli::ProgressReporter reporter(stderr, stdout, ::isatty(STDERR_FILENO) == 1);
  ConsoleInteraction console;
  conversion::ConnectionSettings settings;
  try {
    settings = conversion::LoadSettings(settings_file);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "norva2kesto-cli: %s\n", error.what());
    return kExitFailed;
  }
  try {
    if (options.source) settings.source_database = *options.source;
    if (options.target) settings.target_database = *options.target;
    if (options.user) settings.user = *options.user;
    std::fprintf(stderr, "source: %s\ntarget: %s\nuser:   %s\n", settings.source_database.c_str(),
                 settings.target_database.c_str(), settings.user.c_str());

    conversion::DataModule module(settings);
    conversion::ConversionRun run(module, console, reporter);
    const cli::StopSignals::Watching watching(stop_signals, run);
    try {
      run.Execute();
    } catch (const conversion::RunStopped&) {
      const int signal_number = stop_signals.Received();
      std::fprintf(stderr, "norva2kesto-cli: stopped by %s; the next run repairs the target.\n",
                   signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
      return 128 + signal_number;
    }
    return 0;
  } catch (const std::exception&) {
    // Reported by the progress reporter, with the phase and the source row.
    return kExitFailed;
  }
}
