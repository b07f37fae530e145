#include "cli/verification_command.h"

#include <atomic>
#include <cstdio>
#include <exception>
#include <string>

#include "conversion/display_text.h"
#include "conversion/run_context.h"
#include "conversion/verification.h"
#include "funcoes/funcoes.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace cli {
namespace {

constexpr int kExitNotEqual = 1;

void PrintDifference(const conversion::Finding& difference) {
  const std::string row = conversion::EscapeForDisplay(difference.message);
  std::string line;
  switch (difference.kind) {
    case conversion::FindingKind::kMissing:
      line = i18n::Format(i18n::Tr("norva2kesto-cli: missing: %s (%s): expected from the "
                                   "source, not in the target."),
                          {row, difference.phase});
      break;
    case conversion::FindingKind::kExtra:
      line = i18n::Format(i18n::Tr("norva2kesto-cli: extra: %s (%s): in the target, not "
                                   "expected from the source."),
                          {row, difference.phase});
      break;
    default:
      line = i18n::Format(i18n::Tr("norva2kesto-cli: differs: %s (%s), column %s: expected "
                                   "\"%s\", found \"%s\"."),
                          {row, difference.phase, difference.target_column,
                           conversion::EscapeForDisplay(difference.source_value),
                           conversion::EscapeForDisplay(difference.written_value)});
      break;
  }
  std::fprintf(stderr, "%s\n", line.c_str());
}

}  // namespace

int VerifyAndReport(conversion::DataModule& module, Interaction& ui,
                    conversion::RunObserver& observer, process::StopSignals& stop_signals,
                    conversion::FindingsSink* findings) {
  std::atomic<bool> stop_requested{false};
  conversion::RunContext context{ui, observer, stop_requested, "", 0, "", "", ""};
  const process::StopSignals::Watching watching(
      stop_signals, [&](int) { stop_requested.store(true, std::memory_order_relaxed); });
  std::fprintf(stderr, "%s\n", i18n::Tr("verifying the target…"));
  conversion::VerifyResult result;
  try {
    result = conversion::VerifyTarget(module, context, findings);
  } catch (const conversion::RunStopped&) {
    const int signal_number = stop_signals.Received();
    std::fprintf(stderr, "%s\n",
                 i18n::Tr("norva2kesto-cli: the verification was stopped; nothing was changed."));
    return 128 + signal_number;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n",
                 i18n::Format(i18n::Tr("norva2kesto-cli: the verification failed: %s. Nothing "
                                       "was changed; correct the cause and verify again."),
                              {conversion::EscapeForDisplay(error.what())})
                     .c_str());
    return kExitNotEqual;
  }
  if (result.Equal()) {
    // The window shows the same line.
    std::printf("verified: %lld rows equal\n", result.rows_equal);
    std::fflush(stdout);
    return 0;
  }
  for (const conversion::Finding& difference : result.listed) PrintDifference(difference);
  std::fprintf(
      stderr, "%s\n",
      i18n::Format(i18n::TrN("norva2kesto-cli: the target differs from what the source gives: %s "
                             "difference; %s rows are equal.",
                             "norva2kesto-cli: the target differs from what the source gives: %s "
                             "differences; %s rows are equal.",
                             static_cast<unsigned long long>(result.differences)),
                   {i18n::Count(result.differences), i18n::Count(result.rows_equal)})
          .c_str());
  return kExitNotEqual;
}

}  // namespace cli
