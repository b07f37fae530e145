#include "cli/options.h"

#include <stdexcept>

#include "i18n/translate.h"

namespace cli {

namespace {

// The usage text in blocks, each translated whole: a change to one option's lines leaves the other
// blocks' translations as they are. The indentation of the option lines is part of each block.
constexpr const char* kUsageBlocks[] = {
    i18n::TrNoop(
        "usage: norva2kesto-cli [--source DATABASE] [--target DATABASE] [--user NAME] [--config "
        "FILE]\n"
        "                       [--check | --no-check | --skip-failing-rows] [--allow-cascade]\n"
        "                       [--report FILE] [--backup FILE | --no-backup]\n"
        "       norva2kesto-cli --restore FILE [--target DATABASE] [--user NAME] [--config FILE]\n"
        "       norva2kesto-cli --verify [--source DATABASE] [--target DATABASE] [--user NAME]\n"
        "                       [--config FILE] [--report FILE]\n"
        "\n"),
    i18n::TrNoop(
        "Converts the products, customers and suppliers of a Norva database into a Kesto "
        "database:\n"
        "the target tables are emptied and refilled, exactly as the window's button does. First "
        "it\n"
        "checks the schema and every row, and changes nothing when a row would fail.\n"
        "\n"),
    i18n::TrNoop(
        "  --check            only check: change nothing, exit 0 when the run would go through,\n"
        "                     1 when rows would fail\n"),
    i18n::TrNoop(
        "  --no-check         convert without checking first (the settings' [Run] Check=0), "
        "right\n"
        "                     after a check of the same, unchanged databases\n"),
    i18n::TrNoop("  --skip-failing-rows  convert without the rows the check finds failing\n"),
    i18n::TrNoop(
        "  --allow-cascade    let the emptying of a target table delete or change the rows of "
        "other\n"
        "                     tables that refer to its rows by a foreign key ON DELETE CASCADE, "
        "SET\n"
        "                     NULL or SET DEFAULT (the settings' [Run] AllowCascade=1); without "
        "it\n"
        "                     such rows stop the run before it changes anything. Rows whose "
        "foreign\n"
        "                     key refuses the deletion stop it always\n"),
    i18n::TrNoop("  --report FILE      the findings report, CSV (default: a new file in\n"
                 "                     ~/.local/share/norva2kesto/reports)\n"),
    i18n::TrNoop(
        "  --backup FILE      back the target up into FILE before the first change (default: a "
        "new\n"
        "                     file in ~/.local/share/norva2kesto/backups, which keeps the last "
        "10)\n"
        "  --no-backup        no backup before the first change (the settings' [Run] Backup=0)\n"),
    i18n::TrNoop(
        "  --restore FILE     replace the target by the backup FILE, as it was before a run; "
        "only\n"
        "                     when nobody else is connected to it\n"),
    i18n::TrNoop(
        "  --verify           change nothing: compare the target with what the conversion gives "
        "from\n"
        "                     the source now, row by row; exit 0 when equal, 1 when not (the "
        "first 20\n"
        "                     differences here, all of them in the findings report). It takes "
        "about\n"
        "                     a quarter of a run's time\n"
        "  --verify-after     convert, then verify after \"pronto\"\n"),
    i18n::TrNoop(
        "  --source DATABASE  the Norva database (default: the settings file's [Source] "
        "Database)\n"
        "  --target DATABASE  the Kesto database (default: the settings file's [Target] "
        "Database)\n"
        "  --user NAME        the database user (default: ISC_USER, else the settings file's)\n"),
    // TRANSLATORS: %s is the folder of the machine's settings, such as /etc.
    i18n::TrNoop("  --config FILE      the settings file (default: the first that exists of\n"
                 "                     ~/.config/norva2kesto/norva2kesto.ini ($XDG_CONFIG_HOME),\n"
                 "                     %s/norva2kesto/norva2kesto.ini, and the\n"
                 "                     norva2kesto.ini delivered beside the program)\n"),
    i18n::TrNoop("  --version          the program's version\n"
                 "  --help             this text\n"
                 "\n"),
    i18n::TrNoop(
        "DATABASE is a file path (opened with the embedded engine) or host:path (a Firebird "
        "server).\n"
        "The password comes from ISC_PASSWORD or the settings file, never from the command "
        "line.\n"),
    i18n::TrNoop(
        "Exit status: 0 done (--check: the run would go through), 1 the run failed or rows would "
        "fail\n"
        "(--restore: the restore failed, or nothing was done; --verify, --verify-after: the "
        "target\n"
        "differs from what the source gives),\n"
        "2 usage error or unusable settings (nothing touched),\n"
        "130/143 stopped by SIGINT/SIGTERM.\n"),
};

std::string NeedsAValue(const std::string& option) {
  return i18n::Format(i18n::Tr("option '%s' needs a value"), {option});
}

}  // namespace

std::string Usage() {
  std::string usage;
  for (const char* block : kUsageBlocks) usage += i18n::Format(i18n::Tr(block), {N2K_SYSCONFDIR});
  return usage;
}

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
    if (argument == "--allow-cascade") {
      options.allow_cascade = true;
      continue;
    }
    if (argument == "--check" || argument == "--no-check" || argument == "--skip-failing-rows") {
      bool& flag = argument == "--check"      ? options.check_only
                   : argument == "--no-check" ? options.no_check
                                              : options.skip_failing_rows;
      flag = true;
      continue;
    }
    // --- backup and restore ---
    if (argument == "--no-backup") {
      options.no_backup = true;
      continue;
    }
    // --- end of backup and restore ---
    if (argument == "--verify" || argument == "--verify-after") {
      (argument == "--verify" ? options.verify : options.verify_after) = true;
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
    if (name == "--report") slot = &options.report;
    // --- backup and restore ---
    if (name == "--backup") slot = &options.backup;
    if (name == "--restore") slot = &options.restore;
    // --- end of backup and restore ---
    if (!slot) {
      throw std::invalid_argument(i18n::Format(i18n::Tr("unknown option '%s'"), {argument}));
    }
    if (!value) {
      if (i + 1 == arguments.size()) throw std::invalid_argument(NeedsAValue(name));
      value = arguments[++i];
    }
    if (value->empty()) throw std::invalid_argument(NeedsAValue(name));
    *slot = std::move(value);
  }
  const auto refuse_both = [](bool first, bool second, const char* first_name,
                              const char* second_name) {
    if (first && second) {
      throw std::invalid_argument(
          i18n::Format(i18n::Tr("%s and %s contradict each other"), {first_name, second_name}));
    }
  };
  refuse_both(options.check_only, options.no_check, "--check", "--no-check");
  refuse_both(options.check_only, options.skip_failing_rows, "--check", "--skip-failing-rows");
  refuse_both(options.no_check, options.skip_failing_rows, "--no-check", "--skip-failing-rows");
  // --- backup and restore ---
  refuse_both(options.backup.has_value(), options.no_backup, "--backup", "--no-backup");
  const bool run_option = options.source || options.report || options.check_only ||
                          options.no_check || options.skip_failing_rows || options.backup ||
                          options.no_backup;
  if (options.restore && run_option) {
    throw std::invalid_argument(
        i18n::Tr("--restore and the options of a run (--source, --check, --no-check, "
                 "--skip-failing-rows, --report, --backup, --no-backup) contradict each other"));
  }
  // --- end of backup and restore ---
  // Whole sentences, each translated as one.
  const auto refuse = [](bool contradiction, const char* message) {
    if (contradiction) throw std::invalid_argument(i18n::Tr(message));
  };
  refuse(options.verify && (options.check_only || options.no_check || options.skip_failing_rows ||
                            options.backup.has_value() || options.no_backup),
         i18n::TrNoop("--verify and the options of a run (--check, --no-check, "
                      "--skip-failing-rows, --backup, --no-backup) contradict each other"));
  refuse(options.verify &&
             (options.restore.has_value() || options.verify_after || options.allow_cascade),
         i18n::TrNoop("--verify and --restore, --verify-after or --allow-cascade contradict each "
                      "other"));
  refuse(options.verify_after && (options.check_only || options.restore.has_value()),
         i18n::TrNoop("--verify-after and --check or --restore contradict each other"));
  return options;
}

}  // namespace cli
