// baseline-convert: the conversion's work done the most direct way over fbclient, as the floor the
// benchmark measures the converter against. It runs the converter's own phases (the same selects
// and mapping tables, run by the converter's own mapping interpreter) on the data layer's Firebird
// tier and differs from the converter only in how it writes: one prepared INSERT per table whose
// parameter buffer each row fills directly, a commit-retaining every 200 rows, one set-based NULL
// fill per table, the city map read once per phase that needs it, the product sequence update.
//
// usage: baseline-convert --source FILE --target FILE [--user NAME] [--code-page NAME]
//                         [--phases products|all]
// "products" (the default) runs the product phase alone, "all" every phase. Prints one line per
// phase: "<phase>: <rows> rows, <seconds> s".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "baseline/phase.h"
#include "conversion/phase.h"

namespace {

struct Arguments {
  std::string source;
  std::string target;
  std::string user = "SYSDBA";
  std::string code_page = "windows-1252";
  bool all_phases = false;
};

bool Parse(int argc, char** argv, Arguments& arguments) {
  const std::vector<std::string> list(argv + 1, argv + argc);
  for (std::size_t i = 0; i + 1 < list.size(); i += 2) {
    const std::string& value = list[i + 1];
    if (list[i] == "--source") {
      arguments.source = value;
    } else if (list[i] == "--target") {
      arguments.target = value;
    } else if (list[i] == "--user") {
      arguments.user = value;
    } else if (list[i] == "--code-page") {
      arguments.code_page = value;
    } else if (list[i] == "--phases" && (value == "products" || value == "all")) {
      arguments.all_phases = value == "all";
    } else {
      return false;
    }
  }
  return list.size() % 2 == 0 && !arguments.source.empty() && !arguments.target.empty();
}

void Convert(const Arguments& arguments) {
  // The embedded engine takes no password; a server would need one from ISC_PASSWORD.
  const char* password = std::getenv("ISC_PASSWORD");
  const db::fb::Login login{arguments.user, password != nullptr ? password : "", 3};
  baseline::Databases databases{baseline::Database::Open(arguments.source, login),
                                baseline::Database::Open(arguments.target, login),
                                db::CodePage(arguments.code_page)};

  // The product phase comes first.
  const std::vector<const conversion::Phase*>& phases = conversion::Phases();
  for (std::size_t index = 0; index < (arguments.all_phases ? phases.size() : 1); ++index) {
    const conversion::Phase* phase = phases[index];
    const auto started = std::chrono::steady_clock::now();
    const baseline::PhaseResult result = baseline::RunPhase(databases, *phase);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    std::printf("%s: %lld rows, %.2f s\n", phase->name.c_str(), result.rows, seconds);
  }
  databases.target.transaction.Commit();
  databases.source.transaction.Commit();
  databases.target.attachment.Detach();
  databases.source.attachment.Detach();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!Parse(argc, argv, arguments)) {
    std::fputs(
        "usage: baseline-convert --source FILE --target FILE [--user NAME] [--code-page NAME] "
        "[--phases products|all]\n",
        stderr);
    return 2;
  }
  try {
    Convert(arguments);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "baseline-convert: %s\n", error.what());
    return 1;
  }
  return 0;
}
