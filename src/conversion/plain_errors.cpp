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
    default:
      return std::nullopt;
  }
}

}  // namespace conversion
