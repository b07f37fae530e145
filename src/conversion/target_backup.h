// The backup a run makes of the target before its first change, and the restore that undoes the
// run with it: Firebird's own backup format, made by the engine or server that serves the target
// (db/backup.h) and written to a file of this machine.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "conversion/progress.h"

namespace db {
class Database;
}

namespace conversion {

// The backup cannot be written, or a file named for a restore is no backup: the message names the
// file, says why and what to do. A backup that fails this way ends the run before its first
// change.
class BackupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Where a run's backup goes.
struct BackupPlan {
  // A file the operator named (--backup FILE): overwritten when it is an earlier backup of theirs,
  // never removed. Empty: a new file in DefaultBackupFolder().
  std::filesystem::path file;
  // In the default folder, the backups of the same target that are kept, this one included; the
  // older ones are removed after the backup is complete.
  unsigned keep = 10;
};

// $XDG_DATA_HOME/norva2kesto/backups (without XDG_DATA_HOME, ~/.local/share/norva2kesto/backups).
// Throws BackupError when neither XDG_DATA_HOME nor HOME is set.
std::filesystem::path DefaultBackupFolder();

// Backs up the target that `target` names (connected or not) into the plan's file, or into
// DefaultBackupFolder() (created 0700) as NAME-YYYYMMDD-HHMMSS.fbk by local time, NAME being the
// target's file name without its extension. The file is written beside its place under a
// temporary name (0600) and takes its place only when complete, so a failed backup leaves no
// file and an earlier one as it was. Throws BackupError when the file cannot be written,
// db::ServerError when the engine or server cannot back the target up.
BackupSummary BackUpTarget(const db::Database& target, const BackupPlan& plan);

// Replaces the target that `target` names by the backup in `file` (a restore with replace), and
// leaves `target` closed. Before it touches anything: BackupError when `file` cannot be read or is
// no backup that this engine can restore, or when another connection holds the target (a
// connection of `target` itself is closed first). db::ServerError when the target cannot be
// reached or the restore fails.
void RestoreTarget(db::Database& target, const std::filesystem::path& file);

// The command that restores `backup` over `target`, as an operator types it in a shell:
// "norva2kesto-cli --restore '/home/x/b.fbk' --target '/data/kesto.fdb'".
std::string RestoreCommand(const std::filesystem::path& backup, const std::string& target);
// The sentence that tells an operator the way back after a failed run: "The target can be
// restored as it was before the run with: COMMAND".
std::string RestoreAdvice(const std::string& restore_command);

}  // namespace conversion
