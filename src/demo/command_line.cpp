#include "demo/command_line.h"

#include <stdexcept>

namespace demo {

const char* const kUsage =
    "usage: norva2kesto-demo-data --source FILE --target FILE [--products N] [--customers N]\n"
    "                             [--suppliers N] [--cities N] [--seed S]\n"
    "                             [--replace | --keep-existing]\n"
    "                             [--no-city-code-index] [--keyless-customers]\n"
    "Creates a Norva source database (dialect 1) and a Kesto target database (dialect 3) filled\n"
    "with sample data. Defaults: 300 products, 120 customers, 40 suppliers, 5600 cities, seed 1.\n"
    "--no-city-code-index leaves CIDADE without its index on COD_CID_IBGE, --keyless-customers\n"
    "ACADCLIE without its primary key, as a real target may be.\n"
    "An existing file is an error, unless --replace (overwrite it) or --keep-existing (keep it "
    "and\n"
    "create only what is missing) is given.\n";

namespace {

int ParseCount(const std::string& option, const std::string& text) {
  std::size_t used = 0;
  int value = -1;
  try {
    value = std::stoi(text, &used);
  } catch (const std::exception&) {
  }
  if (value < 0 || used != text.size()) {
    throw std::invalid_argument(option + " needs a whole number of 0 or more, not '" + text + "'");
  }
  return value;
}

std::uint64_t ParseSeed(const std::string& text) {
  std::size_t used = 0;
  try {
    const std::uint64_t value = std::stoull(text, &used);
    if (used == text.size() && text.front() != '-') return value;
  } catch (const std::exception&) {
  }
  throw std::invalid_argument("--seed needs a whole number, not '" + text + "'");
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& arguments) {
  CommandLine line;
  bool replace = false;
  bool keep = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& option = arguments[i];
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    if (option == "--replace") {
      replace = true;
      continue;
    }
    if (option == "--keep-existing") {
      keep = true;
      continue;
    }
    if (option == "--no-city-code-index") {
      line.target_shape.city_code_index = false;
      continue;
    }
    if (option == "--keyless-customers") {
      line.target_shape.customer_primary_key = false;
      continue;
    }
    if (i + 1 == arguments.size())
      throw std::invalid_argument("unknown option or missing value: " + option);
    const std::string& value = arguments[++i];
    if (option == "--source") {
      line.source = value;
    } else if (option == "--target") {
      line.target = value;
    } else if (option == "--products") {
      line.sizes.products = ParseCount(option, value);
    } else if (option == "--customers") {
      line.sizes.customers = ParseCount(option, value);
    } else if (option == "--suppliers") {
      line.sizes.suppliers = ParseCount(option, value);
    } else if (option == "--cities") {
      line.sizes.cities = ParseCount(option, value);
    } else if (option == "--seed") {
      line.seed = ParseSeed(value);
    } else {
      throw std::invalid_argument("unknown option: " + option);
    }
  }
  if (line.help) return line;
  if (replace && keep)
    throw std::invalid_argument("--replace and --keep-existing exclude each other");
  if (line.source.empty() || line.target.empty()) {
    throw std::invalid_argument("--source and --target are both needed");
  }
  if (replace) line.existing = CommandLine::Existing::kReplace;
  if (keep) line.existing = CommandLine::Existing::kKeep;
  return line;
}

}  // namespace demo
