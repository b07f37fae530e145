#include "cli/options.h"

#include <stdexcept>

namespace cli {

const char* const kUsage =
    "usage: norva2kesto-cli [--source DATABASE] [--target DATABASE] [--user NAME] [--config FILE]\n"
    "\n"
    "Converts the products, customers and suppliers of a Norva database into a Kesto database:\n"
    "the target tables are emptied and refilled, exactly as the window's button does.\n"
    "\n"
    "  --source DATABASE  the Norva database (default: the settings file's [Source] Database)\n"
    "  --target DATABASE  the Kesto database (default: the settings file's [Target] Database)\n"
    "  --user NAME        the database user (default: ISC_USER, else the settings file's)\n"
    "  --config FILE      the settings file (default: ~/.config/norva2kesto/norva2kesto.ini\n"
    "                     when it exists, else the one delivered beside the program)\n"
    "  --version          the program's version\n"
    "  --help             this text\n"
    "\n"
    "DATABASE is a file path (opened with the embedded engine) or host:path (a Firebird server).\n"
    "The password comes from ISC_PASSWORD or the settings file, never from the command line.\n"
    "Exit status: 0 done, 1 the run failed, 2 usage error or unusable settings (nothing touched),\n"
    "130/143 stopped by SIGINT/SIGTERM.\n";

Options ParseOptions(const std::vector<std::string>& arguments) {
  Options options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--help" || argument == "-h") {
      options.help = true;
      continue;
    }
    if (argument == "--version") {
      options.version = true;
      continue;
    }
    std::string name = argument;
    std::optional<std::string> value;
    if (const auto equals = argument.find('=');
        argument.rfind("--", 0) == 0 && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    }
    std::optional<std::string>* slot = nullptr;
    if (name == "--source") slot = &options.source;
    if (name == "--target") slot = &options.target;
    if (name == "--user") slot = &options.user;
    if (name == "--config") slot = &options.config;
    if (!slot) throw std::invalid_argument("unknown option '" + argument + "'");
    if (!value) {
      if (i + 1 == arguments.size())
        throw std::invalid_argument("option '" + name + "' needs a value");
      value = arguments[++i];
    }
    if (value->empty()) throw std::invalid_argument("option '" + name + "' needs a value");
    *slot = std::move(value);
  }
  return options;
}

}  // namespace cli
