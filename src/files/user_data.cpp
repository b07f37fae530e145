#include "files/user_data.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "i18n/translate.h"

namespace files {
namespace {

constexpr const char* kProgramFolder = "norva2kesto";

[[noreturn]] void RefuseFolder(const std::filesystem::path& folder, std::string reason,
                               FileError::Kind kind = FileError::Kind::kRefused) {
  throw FileError(
      kind, i18n::Format(i18n::Tr("Cannot use the folder '%s': %s"), {folder.string(), reason}),
      folder, reason);
}

void MakeFolder(const std::filesystem::path& folder) {
  if (::mkdir(folder.c_str(), 0700) == 0 || errno == EEXIST) return;
  RefuseFolder(folder,
               i18n::Format(i18n::Tr("%s. Create it readable by you alone (chmod 700), or name "
                                     "the file to write."),
                            {std::strerror(errno)}),
               FileError::Kind::kFailed);
}

// A folder of the program's own must be the user's and writable by nobody else: anyone who can
// write there can replace what the program writes, or read it through a link put in its place.
void CheckPrivate(const std::filesystem::path& folder) {
  struct stat status {};
  if (::stat(folder.c_str(), &status) != 0) {
    RefuseFolder(folder, std::strerror(errno), FileError::Kind::kFailed);
  }
  if (!S_ISDIR(status.st_mode)) {
    RefuseFolder(folder,
                 i18n::Tr("it is not a folder. Move it away, so that the folder can be made."));
  }
  if (status.st_uid != ::geteuid()) {
    RefuseFolder(folder,
                 i18n::Tr("it belongs to another user, who could read or replace what is written "
                          "there. Remove it, or name the file to write."));
  }
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
    RefuseFolder(folder,
                 i18n::Tr("other users may write to it, and could replace what is written there. "
                          "Make it yours alone (chmod 700), or name the file to write."));
  }
}

}  // namespace

std::optional<std::filesystem::path> UserDataFolder() {
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home && std::filesystem::path(data_home).is_absolute()) {
    return std::filesystem::path(data_home) / kProgramFolder;
  }
  if (const char* home = std::getenv("HOME"); home && *home) {
    return std::filesystem::path(home) / ".local" / "share" / kProgramFolder;
  }
  return std::nullopt;
}

std::filesystem::path PrivateDataFolder(std::string_view name) {
  const std::optional<std::filesystem::path> data = UserDataFolder();
  if (!data) {
    const std::string reason =
        i18n::Tr("neither XDG_DATA_HOME nor HOME is set. Set one, or name the file to write.");
    throw FileError(FileError::Kind::kFailed,
                    i18n::Format(i18n::Tr("There is no user data folder: %s"), {reason}), {},
                    reason);
  }
  std::filesystem::path made;
  for (const std::filesystem::path& part : *data) {
    made /= part;
    MakeFolder(made);
  }
  CheckPrivate(*data);
  if (name.empty()) return *data;
  const std::filesystem::path folder = *data / name;
  MakeFolder(folder);
  CheckPrivate(folder);
  return folder;
}

}  // namespace files
