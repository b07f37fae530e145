#include "files/atomic_file.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "files/destination.h"

namespace files {

AtomicFile::AtomicFile(std::filesystem::path destination,
                       std::vector<std::filesystem::path> protected_files, Replace replace)
    : destination_(std::move(destination)),
      protected_files_(std::move(protected_files)),
      replace_(replace) {
  CheckDestination(destination_, protected_files_);
  const std::filesystem::path folder =
      destination_.has_parent_path() ? destination_.parent_path() : ".";
  std::string name = (folder / ("." + destination_.filename().string() + ".XXXXXX")).string();
  // mkostemp: O_CREAT | O_EXCL, mode 0600.
  fd_ = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd_ < 0) Fail(errno);
  temporary_ = name;
}

AtomicFile::~AtomicFile() {
  Discard();
}

void AtomicFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) Fail(written < 0 ? errno : ENOSPC);
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void AtomicFile::WriteFrom(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) Fail(errno);
  off_t offset = 0;
  while (offset < status.st_size) {
    const ssize_t sent =
        ::sendfile(fd_, fd, &offset, static_cast<std::size_t>(status.st_size - offset));
    if (sent < 0 && errno == EINTR) continue;
    if (sent <= 0) Fail(sent < 0 ? errno : EIO);
  }
}

bool AtomicFile::Commit() {
  return CommitAs(destination_);
}

bool AtomicFile::CommitAs(const std::filesystem::path& other) {
  if (temporary_.empty()) return true;
  if (fd_ >= 0) {
    const bool synced = ::fsync(fd_) == 0;
    const int error_number = errno;
    if (::close(std::exchange(fd_, -1)) != 0 || !synced) Fail(synced ? errno : error_number);
  }
  destination_ = other;
  CheckDestination(destination_, protected_files_);
  if (replace_ == Replace::kNever) {
    // link() fails where a file exists: two writers of the same name cannot both win.
    if (::link(temporary_.c_str(), destination_.c_str()) != 0) {
      if (errno == EEXIST) return false;
      Fail(errno);
    }
    ::unlink(temporary_.c_str());
  } else if (::rename(temporary_.c_str(), destination_.c_str()) != 0) {
    Fail(errno);
  }
  temporary_.clear();
  return true;
}

void AtomicFile::Discard() noexcept {
  if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
  temporary_.clear();
}

void AtomicFile::Fail(int error_number) const {
  throw FileError(FileError::Kind::kFailed, destination_, std::strerror(error_number));
}

}  // namespace files
