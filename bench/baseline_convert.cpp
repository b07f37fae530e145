// baseline-convert: the conversion's work done the most direct way, straight over fbclient's OO
// API, as the floor the benchmark measures the converter against. Same selects, same mappings and
// text rules, same Windows-1252 texts, one prepared INSERT naming every writable column, a
// commit-retaining every 200 rows, one set-based NULL fill per table, the product sequence update.
//
// usage: baseline-convert --source FILE --target FILE [--user NAME] [--phases LIST]
// LIST is "products" (the default) or "all" (products, customers, suppliers). Prints one line per
// phase: "<phase>: <rows> rows, <seconds> s".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "baseline/firebird.h"
#include "baseline/mappings.h"
#include "baseline/phase.h"

namespace {

struct Arguments {
  std::string source;
  std::string target;
  std::string user = "SYSDBA";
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
    } else if (list[i] == "--phases" && (value == "products" || value == "all")) {
      arguments.all_phases = value == "all";
    } else {
      return false;
    }
  }
  return list.size() % 2 == 0 && !arguments.source.empty() && !arguments.target.empty();
}

// Runs `phase` (and what it needs first, such as its city map) and reports its rows and seconds.
template <typename RunPhase>
baseline::PhaseResult Timed(const char* phase, RunPhase run) {
  const auto started = std::chrono::steady_clock::now();
  const baseline::PhaseResult result = run();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%s: %lld rows, %.2f s\n", phase, result.rows, seconds);
  return result;
}

void Convert(baseline::Client& client, const Arguments& arguments) {
  // The embedded engine takes no password; a server would need one from ISC_PASSWORD.
  const char* password = std::getenv("ISC_PASSWORD");
  baseline::Attachment source(client, arguments.source, arguments.user, password ? password : "");
  baseline::Attachment target(client, arguments.target, arguments.user, password ? password : "");
  baseline::Transaction source_transaction(client, source);
  baseline::Transaction target_transaction(client, target);
  baseline::Databases databases{client, source, source_transaction, target, target_transaction};

  Timed("products", [&] {
    baseline::PhaseDefinition products = baseline::ProductPhase();
    const baseline::PhaseResult result = baseline::RunPhase(databases, products);
    baseline::UpdateSequence(databases, "PRD", result.last_number);
    return result;
  });

  if (arguments.all_phases) {
    Timed("customers", [&] {
      const baseline::CityMap cities = baseline::LoadCities(databases);
      baseline::PhaseDefinition customers = baseline::CustomerPhase(cities);
      return baseline::RunPhase(databases, customers);
    });
    Timed("suppliers", [&] {
      const baseline::CityMap cities = baseline::LoadCities(databases);
      baseline::PhaseDefinition suppliers = baseline::SupplierPhase(cities);
      return baseline::RunPhase(databases, suppliers);
    });
  }
  target_transaction.Commit();
  source_transaction.Commit();
  target.Detach();
  source.Detach();
}

}  // namespace

int main(int argc, char** argv) {
  Arguments arguments;
  if (!Parse(argc, argv, arguments)) {
    std::fputs(
        "usage: baseline-convert --source FILE --target FILE [--user NAME] "
        "[--phases products|all]\n",
        stderr);
    return 2;
  }
  baseline::Client client;
  try {
    Convert(client, arguments);
  } catch (const Firebird::FbException& error) {
    std::fprintf(stderr, "baseline-convert: %s\n", client.Describe(error).c_str());
    return 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "baseline-convert: %s\n", error.what());
    return 1;
  }
  return 0;
}
