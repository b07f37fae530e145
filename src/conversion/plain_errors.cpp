#include "conversion/plain_errors.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

namespace conversion {
namespace {

// The database whose open connection no longer answers, the target first since it is the one
// written; nullptr when the error came from a connection that never opened.
const db::Database* LostDatabase(const DataModule& module) {
  for (const db::Database* database : {&module.ADCKesto, &module.ADCNorva}) {
    if (database->Connected() && !database->Reachable()) return database;
  }
  return nullptr;
}

// The name of the group that owns `path`, or nothing. The run may be on a thread of its own: the
// reentrant look-up.
std::optional<std::string> GroupOf(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  group entry{};
  group* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return std::nullopt;
  }
  return found->gr_name;
}

// The login name of the user the program runs as, or "$USER" for a shell to fill in.
std::string UserName() {
  passwd entry{};
  passwd* found = nullptr;
  std::vector<char> buffer(16384);
  if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found) {
    return "$USER";
  }
  return found->pw_name;
}

// Debian's Firebird server package gives the lock folder to the group firebird (mode 0770): the
// users of the embedded engine belong to that group. A new membership holds from the next login.
std::string LockFolderMessage() {
  const std::string folder = db::EmbeddedLockFolder();
  const std::optional<std::string> owner = GroupOf(folder);
  const std::string group = owner.value_or("firebird");
  const std::string whose = owner ? "The folder belongs to the group " + group
                                  : "Where the Firebird server package is installed, the folder "
                                    "belongs to the group firebird";
  return "Firebird's embedded engine may not use its lock folder " + folder +
         " (permission denied), and without it no database file can be opened.\n" + whose +
         ": an administrator adds you to it with\n    sudo adduser " + UserName() + " " + group +
         "\nthen log out and in again, and run the conversion again.";
}

// Which engines write an on-disk structure of this major version. Firebird marks its own files
// apart from InterBase's since Firebird 2.0; the engine reports both by the number alone.
std::string MakersOf(int structure) {
  switch (structure) {
    case 8:
      return "InterBase 4";
    case 9:
      return "InterBase 5";
    case 10:
      return "InterBase 6, Firebird 1.0 and Firebird 1.5 (10.1)";
    case 11:
      return "Firebird 2.0, 2.1 (11.1) and 2.5 (11.2), and InterBase 7";
    case 12:
      return "InterBase 2007";
    case 13:
      return "Firebird 4 and 5, and InterBase 2009";
    default:
      return structure > 13 ? "InterBase XE and later" : "InterBase before version 4";
  }
}

// The database that did not open: the source is opened first, then the target.
const db::Database& UnopenedDatabase(const DataModule& module) {
  return module.ADCNorva.Connected() ? module.ADCKesto : module.ADCNorva;
}

// Firebird 3 opens on-disk structure 12 only. An older file's data reaches it through a backup
// with the old version's gbak restored by this one, or stays where it is behind a server of its
// own version, which the client reaches as host:path; a newer file only through its own server.
std::string UnsupportedStructureMessage(const db::ServerError& error, const DataModule& module) {
  const db::Database& database = UnopenedDatabase(module);
  const std::string which = &database == &module.ADCNorva ? "source" : "target";
  const std::string name = database.DatabaseName();
  const int structure = error.FoundStructure();
  const std::string found = std::to_string(structure);
  if (structure > 12) {
    return "The " + which + " database '" + name + "' has the on-disk structure " + found +
           ", written by " + MakersOf(structure) +
           ": this program's Firebird 3 engine cannot open it.\nName it as host:path of a server "
           "of the version that made it (for example servidor:" +
           name + "), and run the conversion again.";
  }
  return "The " + which + " database '" + name + "' has the on-disk structure " + found +
         " of an older engine, written by " + MakersOf(structure) +
         ": this program's Firebird 3 engine cannot open it in place. There are two ways "
         "forward:\n- back it up with the gbak of the version that made it (gbak -b " +
         name + " backup.fbk) and restore the backup here with gbak -c (gbak -c backup.fbk " +
         "restored.fdb), then name the restored database;\n- or name it as host:path of a server "
         "of the version that made it (for example servidor:" +
         name + ").\nThen run the conversion again.";
}

}  // namespace

std::optional<std::string> PlainMessage(const db::ServerError& error, const DataModule& module,
                                        const std::string& table) {
  using Kind = db::ServerError::Kind;
  switch (error.GetKind()) {
    case Kind::kConnectionLost: {
      const db::Database* lost = LostDatabase(module);
      if (lost == nullptr) return std::nullopt;
      return "The connection to database '" + lost->DatabaseName() + "' was lost: " + error.what() +
             "\nWhat was committed stays; run the conversion again when the server is back.";
    }
    case Kind::kLockConflict:
      return "Rows of table " + table + " are locked by another connection: " + error.what() +
             "\nClose the other program that works on the target database and run the conversion "
             "again.";
    case Kind::kFileInUse:
      return std::string(error.what()) +
             "\nAnother program has the database file open: close it and run the conversion "
             "again.";
    case Kind::kReadOnlyDatabase:
      return "The target database '" + module.ADCKesto.DatabaseName() +
             "' is read-only: " + error.what() +
             "\nMake it writable (gfix -mode read_write) and run the conversion again.";
    case Kind::kLockFolderNotAccessible:
      return LockFolderMessage();
    case Kind::kUnsupportedStructure:
      return UnsupportedStructureMessage(error, module);
    default:
      return std::nullopt;
  }
}

}  // namespace conversion
