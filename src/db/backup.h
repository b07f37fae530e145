// Backups of a database in Firebird's own format (gbak's), made and restored by the engine or
// server that serves the database: the embedded engine in this process for a plain path, the
// server for "host:path". The bytes stream through this process either way, so a backup of a
// database on a server lands on this machine, and a restore reads a file of this machine.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>

namespace db {

class Database;

// Receives the backup's bytes in order, as they come; whatever it throws ends the backup.
using BackupSink = std::function<void(const unsigned char* bytes, std::size_t length)>;
// Fills `buffer` with up to `capacity` bytes of the backup and says how many; 0 at its end.
using BackupSource = std::function<std::size_t(unsigned char* buffer, std::size_t capacity)>;

// Backs up the database that `database` names, logging in with its user and password (connected
// or not: the backup reads in a snapshot of its own, beside the connection's transactions).
// Throws ServerError when the backup fails.
void BackUpDatabase(const Database& database, const BackupSink& sink);

// Replaces the database that `database` names by the backup that `source` gives (a restore with
// replace): pages, metadata and rows as they were backed up. `database` must not be connected,
// nor may anyone else be attached. Throws ServerError when the restore fails; the database may
// then be missing or incomplete.
void RestoreDatabase(const Database& database, const BackupSource& source);

// The first bytes of a backup: gbak's header record, whose first attribute is the format of
// the backup. Firebird 3 writes format 10 and restores formats up to it.
inline constexpr std::size_t kBackupHeaderSize = 7;
enum class BackupHeader { kNotABackup, kTooNew, kRestorable };
BackupHeader ReadBackupHeader(std::string_view first_bytes);

}  // namespace db
