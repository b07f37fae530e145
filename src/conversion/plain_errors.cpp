#include "conversion/plain_errors.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include "i18n/translate.h"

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
  const std::string whose =
      owner ? i18n::Format(i18n::Tr("The folder belongs to the group %s"), {group})
            : i18n::Tr(
                  "Where the Firebird server package is installed, the folder belongs to the "
                  "group firebird");
  return i18n::Format(
      i18n::Tr("Firebird's embedded engine may not use its lock folder %1$s (permission denied), "
               "and without it no database file can be opened.\n%2$s: an administrator adds you "
               "to it with\n    sudo adduser %3$s %4$s\nthen log out and in again, and run the "
               "conversion again."),
      {folder, whose, UserName(), group});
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
      return i18n::Tr("InterBase 6, Firebird 1.0 and Firebird 1.5 (10.1)");
    case 11:
      return i18n::Tr("Firebird 2.0, 2.1 (11.1) and 2.5 (11.2), and InterBase 7");
    case 12:
      return "InterBase 2007";
    case 13:
      return i18n::Tr("Firebird 4 and 5, and InterBase 2009");
    default:
      return structure > 13 ? i18n::Tr("InterBase XE and later")
                            : i18n::Tr("InterBase before version 4");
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
  const bool source = &database == &module.ADCNorva;
  const std::string name = database.DatabaseName();
  const int structure = error.FoundStructure();
  const std::string found = std::to_string(structure);
  if (structure > 12) {
    return i18n::Format(
        source ? i18n::Tr("The source database '%1$s' has the on-disk structure %2$s, written by "
                          "%3$s: this program's Firebird 3 engine cannot open it.\nName it as "
                          "host:path of a server of the version that made it (for example "
                          "servidor:%1$s), and run the conversion again.")
               : i18n::Tr("The target database '%1$s' has the on-disk structure %2$s, written by "
                          "%3$s: this program's Firebird 3 engine cannot open it.\nName it as "
                          "host:path of a server of the version that made it (for example "
                          "servidor:%1$s), and run the conversion again."),
        {name, found, MakersOf(structure)});
  }
  return i18n::Format(
      source
          ? i18n::Tr("The source database '%1$s' has the on-disk structure %2$s of an older "
                     "engine, written by %3$s: this program's Firebird 3 engine cannot open it in "
                     "place. There are two ways forward:\n- back it up with the gbak of the "
                     "version that made it (gbak -b %1$s backup.fbk) and restore the backup here "
                     "with gbak -c (gbak -c backup.fbk restored.fdb), then name the restored "
                     "database;\n- or name it as host:path of a server of the version that made "
                     "it (for example servidor:%1$s).\nThen run the conversion again.")
          : i18n::Tr("The target database '%1$s' has the on-disk structure %2$s of an older "
                     "engine, written by %3$s: this program's Firebird 3 engine cannot open it in "
                     "place. There are two ways forward:\n- back it up with the gbak of the "
                     "version that made it (gbak -b %1$s backup.fbk) and restore the backup here "
                     "with gbak -c (gbak -c backup.fbk restored.fdb), then name the restored "
                     "database;\n- or name it as host:path of a server of the version that made "
                     "it (for example servidor:%1$s).\nThen run the conversion again."),
      {name, found, MakersOf(structure)});
}

}  // namespace

std::optional<std::string> PlainMessage(const db::ServerError& error, const DataModule& module,
                                        const std::string& table) {
  using Kind = db::ServerError::Kind;
  switch (error.GetKind()) {
    case Kind::kConnectionLost: {
      const db::Database* lost = LostDatabase(module);
      if (lost == nullptr) return std::nullopt;
      return i18n::Format(i18n::Tr("The connection to database '%s' was lost: %s\nWhat was "
                                   "committed stays; run the conversion again when the server is "
                                   "back."),
                          {lost->DatabaseName(), error.what()});
    }
    case Kind::kLockConflict:
      return i18n::Format(i18n::Tr("Rows of table %s are locked by another connection: %s\nClose "
                                   "the other program that works on the target database and run "
                                   "the conversion again."),
                          {table, error.what()});
    case Kind::kFileInUse:
      return i18n::Format(i18n::Tr("%s\nAnother program has the database file open: close it and "
                                   "run the conversion again."),
                          {error.what()});
    case Kind::kReadOnlyDatabase:
      return i18n::Format(i18n::Tr("The target database '%s' is read-only: %s\nMake it writable "
                                   "(gfix -mode read_write) and run the conversion again."),
                          {module.ADCKesto.DatabaseName(), error.what()});
    case Kind::kLockFolderNotAccessible:
      return LockFolderMessage();
    case Kind::kUnsupportedStructure:
      return UnsupportedStructureMessage(error, module);
    default:
      return std::nullopt;
  }
}

}  // namespace conversion
