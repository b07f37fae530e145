// A file written completely or not at all: the bytes go to a new file beside the destination
// (created with O_EXCL, mode 0600, in the destination's folder, so the rename cannot cross file
// systems), which is renamed into place only once it is complete and on disk. A reader never sees
// half a file, a failed or interrupted write leaves the destination as it was, and the object
// removes its temporary whatever ends it (only a killed process leaves a ".NAME.XXXXXX" behind).
//
//   files::AtomicFile file(path, {source, target});  // CheckDestination; throws FileError
//   file.Write(text);                                // throws FileError (disk full, ...)
//   file.Commit();                                   // checks again, then renames into place
#pragma once

#include <filesystem>
#include <string_view>
#include <vector>

#include "files/file_error.h"

namespace files {

class AtomicFile {
 public:
  // Whether Commit may replace a file at the destination.
  enum class Replace { kAllowed, kNever };

  // Checks the destination (CheckDestination with `protected_files`) and creates the temporary
  // ".NAME.XXXXXX" beside it. Throws FileError.
  explicit AtomicFile(std::filesystem::path destination,
                      std::vector<std::filesystem::path> protected_files = {},
                      Replace replace = Replace::kAllowed);
  ~AtomicFile();  // removes the temporary unless committed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // Appends `bytes`; throws FileError naming the destination when they cannot be written.
  void Write(std::string_view bytes);
  // Appends the whole content of the open file `fd`, from its start.
  void WriteFrom(int fd);

  // Flushes the temporary to disk and closes it (no Write after this), checks the destination again
  // (it may have changed while the file was written) and renames the temporary into place. With
  // Replace::kNever an existing destination is left alone: returns false and the temporary stays
  // for another Commit to `other`. Throws FileError.
  bool Commit();
  bool CommitAs(const std::filesystem::path& other);

  // Removes the temporary; the destination stays as it was. Nothing happens after Commit.
  void Discard() noexcept;

  const std::filesystem::path& Destination() const { return destination_; }

 private:
  [[noreturn]] void Fail(int error_number) const;

  std::filesystem::path destination_;
  std::vector<std::filesystem::path> protected_files_;
  Replace replace_;
  std::filesystem::path temporary_;
  int fd_ = -1;
};

}  // namespace files
