#include "conversion/target_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "db/backup.h"
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "files/atomic_file.h"
#include "files/file_error.h"
#include "files/stamped_name.h"
#include "files/user_data.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

constexpr std::string_view kExtension = ".fbk";

std::string Reason(int error_number) {
  return std::strerror(error_number);
}

// The target's file name without folder and extension, in characters that every file system
// takes: "kesto" for "host:/data/kesto.fdb" and for the alias "host:kesto".
std::string TargetStem(const std::string& database_name) {
  std::string name = database_name;
  if (const std::size_t colon = name.find(':'); colon != std::string::npos && colon > 0) {
    name.erase(0, colon + 1);
  }
  std::string stem = std::filesystem::path(name).stem().string();
  for (char& c : stem) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '_' || c == '.';
    if (!plain) c = '_';
  }
  return stem.empty() ? "target" : stem;
}

// The file layer's message (the path, why, what to do), and that the run changed nothing.
BackupError BackupFileError(const files::FileError& error) {
  return BackupError(i18n::Format(i18n::Tr("%s The backup could not be made; nothing was changed."),
                                  {error.what()}));
}

std::string Timestamp() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return stamp;
}

// Removes the oldest backups of `stem` in `folder` until `keep` are left. Only files named as
// this program names them; a file that cannot be removed stays.
void RemoveOldBackups(const std::filesystem::path& folder, const std::string& stem, unsigned keep) {
  struct Backup {
    files::StampedName name;
    std::filesystem::path path;
  };
  std::vector<Backup> backups;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const auto name =
        files::ParseStampedName(entry.path().filename().string(), stem + "-", kExtension);
    if (name) backups.push_back({*name, entry.path()});
  }
  if (backups.size() <= keep) return;
  // Oldest first, in the order they were made.
  std::sort(backups.begin(), backups.end(),
            [](const Backup& a, const Backup& b) { return a.name < b.name; });
  for (std::size_t i = 0; i + keep < backups.size(); ++i) {
    std::filesystem::remove(backups[i].path, error);
  }
}

std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace

std::filesystem::path DefaultBackupFolder() {
  const std::optional<std::filesystem::path> data = files::UserDataFolder();
  if (!data) {
    throw BackupError(
        i18n::Tr("Cannot find a folder for the backup: neither XDG_DATA_HOME nor HOME is set. "
                 "Name the backup's file; nothing was changed."));
  }
  return *data / "backups";
}

BackupSummary BackUpTarget(const db::Database& target, const BackupPlan& plan) {
  const auto start = std::chrono::steady_clock::now();
  const bool named = !plan.file.empty();
  const std::string stem = TargetStem(target.DatabaseName());
  std::filesystem::path folder;
  std::filesystem::path file = plan.file;
  BackupSummary summary;
  try {
    if (!named) {
      DefaultBackupFolder();  // says so when there is none
      folder = files::PrivateDataFolder("backups");
      file = folder / (stem + "-" + Timestamp() + std::string(kExtension));
    }
    // Never over the target itself, under whatever name it was given.
    files::AtomicFile pending(
        file, {target.DatabaseName()},
        named ? files::AtomicFile::Replace::kAllowed : files::AtomicFile::Replace::kNever);
    db::BackUpDatabase(target, [&](const unsigned char* bytes, std::size_t length) {
      pending.Write(std::string_view(reinterpret_cast<const char*>(bytes), length));
      summary.bytes += static_cast<long long>(length);
    });
    // Two runs of the same second: the second takes the next free name.
    const std::string base = file.stem().string();
    for (int number = 2; !pending.CommitAs(file); ++number) {
      file = folder / (base + "-" + std::to_string(number) + std::string(kExtension));
    }
  } catch (const files::FileError& error) {
    throw BackupFileError(error);
  }
  if (!named) RemoveOldBackups(folder, stem, std::max(plan.keep, 1u));
  summary.path = file.string();
  summary.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return summary;
}

void RestoreTarget(db::Database& target, const std::filesystem::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    throw BackupError(
        i18n::Format(i18n::Tr("Cannot read the backup '%s': %s; nothing was changed."),
                     {file.string(), Reason(errno)}));
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat status {};
  char header[db::kBackupHeaderSize] = {};
  const ssize_t got = ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)
                          ? ::pread(fd, header, sizeof header, 0)
                          : -1;
  const db::BackupHeader kind =
      db::ReadBackupHeader(std::string_view(header, got > 0 ? static_cast<std::size_t>(got) : 0));
  if (kind == db::BackupHeader::kNotABackup) {
    throw BackupError(
        i18n::Format(i18n::Tr("'%s' is no Firebird backup; nothing was changed. Name the backup "
                              "that the run printed."),
                     {file.string()}));
  }
  if (kind == db::BackupHeader::kTooNew) {
    throw BackupError(
        i18n::Format(i18n::Tr("'%s' is a backup of a newer Firebird than this program's; nothing "
                              "was changed. Restore it with that version's gbak."),
                     {file.string()}));
  }

  // Nobody else may be attached: a restore with replace would fail half-way, or take the
  // database from under them.
  target.Close();
  {
    db::Transaction transaction("RestoreCheck", target);
    db::Query others("RestoreCheck", target, transaction);
    try {
      target.Open();
    } catch (const db::ServerError& error) {
      if (error.GetKind() != db::ServerError::Kind::kFileInUse) throw;
      throw BackupError(
          i18n::Format(i18n::Tr("Another program holds the target '%s' open; nothing was "
                                "changed. Close the programs that use it, then restore again."),
                       {target.DatabaseName()}));
    }
    transaction.StartTransaction();
    others.SQL().Add(
        u"SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID <> CURRENT_CONNECTION "
        u"AND MON$SYSTEM_FLAG = 0");
    others.Open();
    const int count = others.Fields(0).AsInteger();
    others.Close();
    transaction.Rollback();
    target.Close();
    if (count > 0) {
      throw BackupError(
          i18n::Format(i18n::Tr("Another connection holds the target '%s'; nothing was changed. "
                                "Close the programs that use it, then restore again."),
                       {target.DatabaseName()}));
    }
  }
  db::RestoreDatabase(target, [fd](unsigned char* buffer, std::size_t capacity) -> std::size_t {
    for (;;) {
      const ssize_t length = ::read(fd, buffer, capacity);
      if (length >= 0) return static_cast<std::size_t>(length);
      if (errno != EINTR) {
        throw BackupError(
            i18n::Format(i18n::Tr("Cannot read the backup: %s."), {std::strerror(errno)}));
      }
    }
  });
}

std::string RestoreCommand(const std::filesystem::path& backup, const std::string& target) {
  return "norva2kesto-cli --restore " + ShellQuoted(backup.string()) + " --target " +
         ShellQuoted(target);
}

std::string RestoreAdvice(const std::string& restore_command) {
  return i18n::Format(i18n::Tr("The target can be restored as it was before the run with: %s"),
                      {restore_command});
}

}  // namespace conversion
