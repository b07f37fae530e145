#include "files/destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "i18n/translate.h"

namespace files {
namespace {

// The header page of a Firebird database (ods.h of the engine, the same since InterBase): the
// page's type at byte 0, then at byte 16 the page size and at 18 the on-disk structure's version,
// little-endian; Firebird sets the top bit of the version (0x800C is Firebird 3's ODS 12).
constexpr std::uint8_t kHeaderPageType = 1;
constexpr std::size_t kPageSizeAt = 16;
constexpr std::size_t kVersionAt = 18;
constexpr unsigned kOldestMajorVersion = 8;   // InterBase 4
constexpr unsigned kNewestMajorVersion = 20;  // leaves room for versions to come

unsigned LittleEndian16(const std::array<unsigned char, 20>& bytes, std::size_t at) {
  return bytes[at] | (static_cast<unsigned>(bytes[at + 1]) << 8);
}

bool IsHeaderPage(const std::array<unsigned char, 20>& bytes) {
  if (bytes[0] != kHeaderPageType) return false;
  const unsigned page_size = LittleEndian16(bytes, kPageSizeAt);
  const bool power_of_two = (page_size & (page_size - 1)) == 0;
  const unsigned major = LittleEndian16(bytes, kVersionAt) & 0x7FFF;
  return power_of_two && page_size >= 1024 && page_size <= 32768 && major >= kOldestMajorVersion &&
         major <= kNewestMajorVersion;
}

bool ReadsAsHeaderPage(int fd) {
  std::array<unsigned char, 20> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t read =
        ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
    if (read < 0 && errno == EINTR) continue;
    if (read <= 0) return false;
    got += static_cast<std::size_t>(read);
  }
  return IsHeaderPage(bytes);
}

bool SameFile(const struct stat& file, const std::filesystem::path& other) {
  struct stat status {};
  return ::stat(other.c_str(), &status) == 0 && status.st_dev == file.st_dev &&
         status.st_ino == file.st_ino;
}

}  // namespace

void CheckDestination(const std::filesystem::path& destination,
                      const std::vector<std::filesystem::path>& protected_files) {
  const auto refuse = [&](std::string reason) {
    throw FileError(FileError::Kind::kRefused, destination, std::move(reason));
  };
  const auto fail = [&](int error_number) {
    throw FileError(FileError::Kind::kFailed, destination, std::strerror(error_number));
  };
  struct stat status {};
  if (::lstat(destination.c_str(), &status) != 0) {
    if (errno != ENOENT) fail(errno);
    // The folder must be there: the file is written beside its destination.
    const std::filesystem::path folder =
        destination.has_parent_path() ? destination.parent_path() : ".";
    struct stat folder_status {};
    if (::stat(folder.c_str(), &folder_status) != 0) fail(errno);
    if (!S_ISDIR(folder_status.st_mode)) fail(ENOTDIR);
    return;
  }
  if (S_ISLNK(status.st_mode)) {
    refuse(i18n::Tr(
        "it is a symbolic link, which is never followed. Name the file itself, or a new file."));
  }
  if (!S_ISREG(status.st_mode)) {
    refuse(
        i18n::Tr("it is a folder, a device or a pipe. Name a new file, or an existing file to "
                 "overwrite."));
  }
  for (const std::filesystem::path& database : protected_files) {
    if (SameFile(status, database)) {
      refuse(i18n::Format(
          i18n::Tr("it is the database '%s' of this run, which is never overwritten. Name "
                   "another file."),
          {database.string()}));
    }
  }
  if (status.st_uid != ::geteuid()) {
    refuse(i18n::Tr(
        "it belongs to another user, who could read what is written into it. Remove it, or "
        "name a new file."));
  }
  // A file that cannot be read cannot be told from a database: it stays as well.
  const int fd =
      ::open(destination.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    refuse(i18n::Format(
        i18n::Tr("it cannot be read to make sure that it is no database: %s. Name another file."),
        {std::strerror(errno)}));
  }
  const bool database = ReadsAsHeaderPage(fd);
  ::close(fd);
  if (database) {
    refuse(i18n::Tr("it is a Firebird database, which is never overwritten. Name another file."));
  }
}

}  // namespace files
