// The bug report file "bugreport.txt": UTF-8, each report followed by an empty line, oldest first.
// A report of a failure already in the file replaces that entry and counts one occurrence more.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace crash {

class BugReportFile {
 public:
  static constexpr size_t kSizeLimit = 100000;     // larger before an append: the oldest reports go
  static constexpr size_t kSizeAfterTrim = 75000;  // ... until less than this remains

  explicit BugReportFile(std::filesystem::path path) : path_(std::move(path)) {}

  // "bugreport.txt" in `program_folder` when a file can be written there, otherwise in the user's
  // data folder (files/user_data.h), created 0700 when missing.
  static std::filesystem::path Location(const std::filesystem::path& program_folder);
  // Location() of the running executable's folder.
  static std::filesystem::path DefaultLocation();

  const std::filesystem::path& Path() const { return path_; }

  // Adds `report` (as ComposeReport makes it). An entry of the same failure (same executable,
  // module, error class, version and stack checksum) is removed and its count, plus one, goes to
  // the new entry, which is always last. Written through a temporary file renamed over this one,
  // readable and writable by its owner only. Throws std::runtime_error when it cannot be written.
  void Append(std::string_view report) const;

  // The reports in the file, oldest first, each without its closing empty line; none when the
  // file is a symbolic link, which is never followed.
  std::vector<std::string> Reports() const;

  // Deletes the file; nothing happens when there is none.
  void Remove() const;

 private:
  std::filesystem::path path_;
};

}  // namespace crash
