// norva2kesto-cli: one conversion run from the command line, the same run as the window's button.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "cli/display_names.h"
#include "cli/options.h"
#include "cli/progress_reporter.h"
#include "cli/verification_command.h"
#include "conversion/conversion_run.h"
#include "conversion/display_text.h"
#include "conversion/failure_class.h"
#include "conversion/findings_report.h"
#include "conversion/run_context.h"
#include "conversion/settings.h"
#include "conversion/target_backup.h"
#include "crash/headless.h"
#include "db/database.h"
#include "db/error.h"
#include "funcoes/funcoes.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"
#include "process/standard_streams.h"
#include "process/stop_signals.h"
#include "process/version.h"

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

const char* SignalName(int signal_number) {
  return signal_number == SIGTERM ? "SIGTERM" : "SIGINT";
}

int UsageError(const std::string& reason) {
  std::fprintf(stderr, "norva2kesto-cli: %s\n%s", reason.c_str(), cli::Usage().c_str());
  return kExitUsage;
}

// The settings of this run: the file's, overridden by the options. Throws
// conversion::SettingsError.
conversion::ConnectionSettings RunSettings(const cli::Options& options) {
  conversion::ConnectionSettings settings =
      options.config ? conversion::LoadSettings(*options.config) : conversion::LoadSettingsInUse();
  if (options.source) {
    settings.source_database = *options.source;
    settings.source_origin = "--source";
  }
  if (options.target) {
    settings.target_database = *options.target;
    settings.target_origin = "--target";
  }
  if (options.user) settings.user = *options.user;
  return settings;
}

// What the run checks: the options, else the settings' [Run] Check; whether it may cascade.
conversion::RunOptions RunOptionsOf(const cli::Options& options,
                                    const conversion::ConnectionSettings& settings) {
  using Check = conversion::RunOptions::Check;
  conversion::RunOptions run_options;
  run_options.allow_cascade = options.allow_cascade || settings.allow_cascade;
  run_options.check = options.check_only          ? Check::kOnly
                      : options.no_check          ? Check::kNone
                      : options.skip_failing_rows ? Check::kFirst
                      : settings.check_before_run ? Check::kFirst
                                                  : Check::kNone;
  // --- backup and restore ---
  if (!options.no_backup && (options.backup || settings.backup_before_run)) {
    run_options.backup = conversion::BackupPlan{options.backup.value_or(""), settings.backups_kept};
  }
  // --- end of backup and restore ---
  return run_options;
}

// --- backup and restore ---
// --restore FILE: the target replaced by the backup, or a plain message and nothing done.
int RestoreTarget(const std::string& backup, db::Database& target) {
  // "target:" and "restored:" are keys as they stand in every language, for the scripts that read
  // them.
  std::fprintf(stderr, "target: %s\n%s\n",
               conversion::EscapeForDisplay(target.DatabaseName()).c_str(),
               i18n::Format(i18n::Tr("restoring the target from %s…"),
                            {conversion::EscapeForDisplay(backup)})
                   .c_str());
  try {
    conversion::RestoreTarget(target, backup);
  } catch (const conversion::BackupError& error) {
    std::fprintf(stderr, "norva2kesto-cli: %s\n", error.what());
    return kExitFailed;
  } catch (const db::Error& error) {
    std::fprintf(stderr, "norva2kesto-cli: %s\n",
                 i18n::Format(i18n::Tr("the restore failed: %s"),
                              {conversion::EscapeForDisplay(error.what())})
                     .c_str());
    return kExitFailed;
  }
  std::printf("restored: %s\n", conversion::EscapeForDisplay(target.DatabaseName()).c_str());
  return 0;
}
// --- end of backup and restore ---

// The findings report, written and named at the run's end with its text cuts by column. A run
// that failed or stopped keeps it only when it found something: one that ended before its first
// row leaves none.
void FinishReport(conversion::FindingsReport* report, bool completed) {
  if (report == nullptr) return;
  if (completed) {
    report->Close();
  } else {
    report->CloseAfterFailure();
    if (report->Findings() == 0) return;
  }
  for (const conversion::TextCutColumn& column : report->TextCuts()) {
    // One cut row says what it lost; several say the most one of them lost.
    const char* const pattern =
        column.cuts == 1
            ? i18n::TrN("%1$s, column %2$s: text cut in %3$s row, %4$s character lost.",
                        "%1$s, column %2$s: text cut in %3$s row, %4$s characters lost.",
                        column.longest_loss)
            : i18n::TrN(
                  "%1$s, column %2$s: text cut in %3$s rows, at most %4$s character lost "
                  "in one.",
                  "%1$s, column %2$s: text cut in %3$s rows, at most %4$s characters lost "
                  "in one.",
                  column.longest_loss);
    const std::string line = i18n::Format(
        pattern, {cli::PhaseTitle(column.phase), column.target_column, i18n::Count(column.cuts),
                  i18n::Count(static_cast<long long>(column.longest_loss))});
    std::fprintf(stderr, "norva2kesto-cli: %s\n", line.c_str());
  }
  const std::string named = i18n::Format(i18n::Tr("findings report: %s"),
                                         {conversion::EscapeForDisplay(report->Path().string())});
  std::fprintf(stderr, "norva2kesto-cli: %s\n", named.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  process::PrepareStandardStreams();
  i18n::Init();
  process::StopSignals stop_signals({SIGINT, SIGTERM});  // before any thread starts
  crash::InstallHeadless();  // a bug report for an error no code accounts for
  cli::Options options;
  try {
    options = cli::ParseOptions(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::invalid_argument& error) {
    return UsageError(error.what());
  }
  if (options.help) {
    std::fputs(cli::Usage().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("norva2kesto-cli %s\n", process::kVersion);
    return 0;
  }

  if (options.config && !std::filesystem::exists(*options.config)) {
    return UsageError(
        i18n::Format(i18n::Tr("the settings file '%s' does not exist"), {*options.config}));
  }
  conversion::ConnectionSettings settings;
  std::unique_ptr<conversion::DataModule> module;
  try {
    settings = RunSettings(options);
    for (const std::string& warning : settings.warnings) {
      std::fprintf(stderr, "norva2kesto-cli: %s\n",
                   i18n::Format(i18n::Tr("warning: %s"), {warning}).c_str());
    }
    // --- backup and restore ---
    if (options.restore) {
      conversion::CheckTargetName(settings);
      crash::RegisterSecret(settings.password);
      db::Database target("ADCKesto");
      target.SetDatabaseName(settings.target_database);
      target.SetUserName(settings.user);
      target.SetPassword(settings.password);
      return RestoreTarget(*options.restore, target);
    }
    // --- end of backup and restore ---
    module = std::make_unique<conversion::DataModule>(settings);
  } catch (const conversion::SettingsError& error) {
    std::fprintf(stderr, "norva2kesto-cli: %s\n", error.what());
    return kExitUsage;
  }
  crash::RegisterSecret(settings.password);

  const conversion::RunOptions run_options = RunOptionsOf(options, settings);
  // Every check writes its findings; a run without one only when a report is asked for. The
  // destination is checked here, before anything is connected.
  std::unique_ptr<conversion::FindingsReport> report;
  conversion::ReportOptions report_options;
  report_options.databases = {settings.source_database, settings.target_database};
  report_options.keep_reports = settings.keep_reports;
  if (options.report) {
    try {
      report = std::make_unique<conversion::FindingsReport>(*options.report, report_options);
    } catch (const conversion::ReportError& error) {
      std::fprintf(stderr, "norva2kesto-cli: %s\n", error.what());
      return kExitUsage;
    }
  } else if (run_options.check != conversion::RunOptions::Check::kNone || options.verify ||
             options.verify_after) {
    // Without a data folder of its own (a user without a home) the run still goes on: the check
    // protects the target all the same, and stderr lists the first failing rows.
    try {
      report = conversion::FindingsReport::InDefaultFolder(report_options);
    } catch (const conversion::ReportError& error) {
      // A folder there that others may write to, or another user's, is refused.
      if (error.Refused()) {
        std::fprintf(stderr, "norva2kesto-cli: %s\n", error.what());
        return kExitUsage;
      }
      std::fprintf(stderr, "norva2kesto-cli: %s\n",
                   i18n::Format(i18n::Tr("no findings report: %s"), {error.what()}).c_str());
    }
  }

  cli::ProgressReporter reporter(stderr, stdout, ::isatty(STDERR_FILENO) == 1,
                                 options.skip_failing_rows);
  ConsoleInteraction console;
  try {
    // Keys as they stand in every language, for the scripts that read them.
    std::fprintf(stderr, "source: %s\ntarget: %s\nuser:   %s\n", settings.source_database.c_str(),
                 settings.target_database.c_str(), settings.user.c_str());
    if (options.verify) {
      const int status =
          cli::VerifyAndReport(*module, console, reporter, stop_signals, report.get());
      FinishReport(report.get(), true);
      return status;
    }

    conversion::ConversionRun run(*module, console, reporter, run_options, report.get());
    const process::StopSignals::Watching watching(stop_signals, [&run](int signal_number) {
      run.RequestStop();
      const std::string said = i18n::Format(
          i18n::Tr("%s received: the run stops after the current row; send it again to stop at "
                   "once."),
          {SignalName(signal_number)});
      std::fprintf(stderr, "\nnorva2kesto-cli: %s\n", said.c_str());
    });
    try {
      run.Execute();
    } catch (const conversion::RunStopped& stopped) {
      const int signal_number = stop_signals.Received();
      const std::string said = i18n::Format(
          stopped.TargetChanged() ? i18n::Tr("stopped by %s; the next run repairs the target.")
                                  : i18n::Tr("stopped by %s; nothing was changed."),
          {SignalName(signal_number)});
      std::fprintf(stderr, "norva2kesto-cli: %s\n", said.c_str());
      FinishReport(report.get(), false);
      return 128 + signal_number;
    } catch (const conversion::CheckFailed&) {
      if (options.check_only) reporter.PrintCheckSummary();
      std::fprintf(stderr, "norva2kesto-cli: %s\n",
                   i18n::Tr("to convert every other row and leave these out, run again with "
                            "--skip-failing-rows."));
      FinishReport(report.get(), true);
      return kExitFailed;
    }
    if (options.check_only) reporter.PrintCheckSummary();
    const int status = options.verify_after ? cli::VerifyAndReport(*module, console, reporter,
                                                                   stop_signals, report.get())
                                            : 0;
    FinishReport(report.get(), true);
    return status;
  } catch (...) {
    try {
      FinishReport(report.get(), false);
    } catch (const conversion::ReportError& error) {
      std::fprintf(stderr, "norva2kesto-cli: %s\n", error.what());
    }
    // Reported by the progress reporter, with the phase and the source row; an error of the
    // program also leaves a bug report.
    if (conversion::ClassifyFailure(std::current_exception()) ==
        conversion::FailureClass::kProgramError) {
      crash::ReportProgramError(std::current_exception());
    }
    return kExitFailed;
  }
}
