#include "crash/report/bug_report_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "crash/capture/system_info.h"
#include "crash/report/report_text.h"

namespace crash {
namespace {

constexpr const char* kFileName = "bugreport.txt";
constexpr std::string_view kEntryEnd = "\n\n";

// What makes two reports the same failure; nothing when a field is missing.
std::optional<std::array<std::string, 5>> FailureKey(std::string_view report) {
  std::array<std::string, 5> key;
  const std::string_view fields[] = {kExecutableField, kModuleField, kErrorClassField,
                                     kVersionField, kChecksumField};
  for (size_t i = 0; i < key.size(); ++i) {
    auto value = FieldValue(report, fields[i]);
    if (!value) return std::nullopt;
    key[i] = std::move(*value);
  }
  return key;
}

long Count(std::string_view report) {
  const auto count = FieldValue(report, kCountField);
  const long value = count ? std::strtol(count->c_str(), nullptr, 10) : 0;
  return value > 0 ? value : 1;
}

size_t EntrySize(const std::string& report) {
  return report.size() + kEntryEnd.size();
}

bool WritableFolder(const std::filesystem::path& folder) {
  if (access(folder.c_str(), W_OK | X_OK) != 0) return false;
  const std::filesystem::path file = folder / kFileName;
  return access(file.c_str(), F_OK) != 0 || access(file.c_str(), W_OK) == 0;
}

std::filesystem::path UserDataFolder() {
  if (const char* data_home = std::getenv("XDG_DATA_HOME"); data_home && *data_home == '/') {
    return data_home;
  }
  const char* home = std::getenv("HOME");
  return std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
}

[[noreturn]] void ThrowWriteError(const std::filesystem::path& path, int error) {
  throw std::runtime_error("cannot write " + path.string() + ": " + std::strerror(error));
}

void WriteAll(int fd, std::string_view text, const std::filesystem::path& path) {
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) ThrowWriteError(path, errno);
    text.remove_prefix(static_cast<size_t>(written));
  }
}

}  // namespace

std::filesystem::path BugReportFile::Location(const std::filesystem::path& program_folder) {
  if (WritableFolder(program_folder)) return program_folder / kFileName;
  const std::filesystem::path folder = UserDataFolder() / "norva2kesto";
  std::error_code ignored;
  std::filesystem::create_directories(folder, ignored);
  return folder / kFileName;
}

std::filesystem::path BugReportFile::DefaultLocation() {
  return Location(std::filesystem::path(ExecutablePath()).parent_path());
}

std::vector<std::string> BugReportFile::Reports() const {
  const std::string text = ReadTextFile(path_.string()).value_or("");
  std::vector<std::string> reports;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(kEntryEnd, start);
    end = end == std::string::npos ? text.size() : end + 1;
    std::string block = text.substr(start, end - start);
    start = end;
    while (start < text.size() && text[start] == '\n') ++start;
    // A block that is no report (edited by hand) stays with the report before it.
    if (!FieldValue(block, kDateField) && !reports.empty()) {
      reports.back() += "\n" + block;
    } else {
      reports.push_back(std::move(block));
    }
  }
  return reports;
}

void BugReportFile::Append(std::string_view report) const {
  std::error_code error;
  const auto size_before = std::filesystem::file_size(path_, error);
  std::vector<std::string> reports = Reports();

  long count = 1;
  if (const auto key = FailureKey(report)) {
    std::erase_if(reports, [&](const std::string& entry) {
      if (FailureKey(entry) != key) return false;
      count = Count(entry) + 1;
      return true;
    });
  }
  if (!error && size_before > kSizeLimit) {
    size_t remaining = 0;
    for (const std::string& entry : reports) remaining += EntrySize(entry);
    size_t dropped = 0;
    while (dropped < reports.size() && remaining >= kSizeAfterTrim) {
      remaining -= EntrySize(reports[dropped++]);
    }
    reports.erase(reports.begin(), reports.begin() + static_cast<std::ptrdiff_t>(dropped));
  }
  std::string entry = WithFieldValue(report, kCountField, std::to_string(count));
  if (entry.empty() || entry.back() != '\n') entry += '\n';
  reports.push_back(std::move(entry));

  std::string temporary = path_.string() + ".XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);  // created readable by its owner only
  if (fd < 0) ThrowWriteError(path_, errno);
  try {
    for (const std::string& kept : reports) {
      WriteAll(fd, kept, path_);
      WriteAll(fd, "\n", path_);
    }
  } catch (...) {
    close(fd);
    unlink(temporary.c_str());
    throw;
  }
  const bool synced = fsync(fd) == 0;
  if (close(fd) != 0 || !synced) {
    const int write_error = errno;
    unlink(temporary.c_str());
    ThrowWriteError(path_, write_error);
  }
  if (rename(temporary.c_str(), path_.c_str()) != 0) {
    const int rename_error = errno;
    unlink(temporary.c_str());
    ThrowWriteError(path_, rename_error);
  }
}

void BugReportFile::Remove() const {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace crash
