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
#include "files/atomic_file.h"
#include "files/user_data.h"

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

// The file's text, "" when there is none. Never through a symbolic link: a bugreport.txt put
// there as a link to another file must not copy that file into the next report.
std::string ReadReports(const std::filesystem::path& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat status {};
  if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    char buffer[16384];
    for (ssize_t got; (got = read(fd, buffer, sizeof buffer)) != 0;) {
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) break;
      text.append(buffer, static_cast<size_t>(got));
    }
  }
  close(fd);
  return text;
}

}  // namespace

std::filesystem::path BugReportFile::Location(const std::filesystem::path& program_folder) {
  if (WritableFolder(program_folder)) return program_folder / kFileName;
  try {
    return files::PrivateDataFolder() / kFileName;
  } catch (const files::FileError&) {
    // Append says why when it comes to writing; until then the name is all that is asked for.
    return files::UserDataFolder().value_or("/nonexistent") / kFileName;
  }
}

std::filesystem::path BugReportFile::DefaultLocation() {
  return Location(std::filesystem::path(ExecutablePath()).parent_path());
}

std::vector<std::string> BugReportFile::Reports() const {
  const std::string text = ReadReports(path_);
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

  // The user data folder is checked again: it may have been made unsafe since Location().
  if (path_.parent_path() == files::UserDataFolder()) files::PrivateDataFolder();
  files::AtomicFile file(path_);  // refuses a link, a folder, another user's file
  for (const std::string& kept : reports) {
    file.Write(kept);
    file.Write("\n");
  }
  file.Commit();
}

void BugReportFile::Remove() const {
  std::error_code ignored;
  std::filesystem::remove(path_, ignored);
}

}  // namespace crash
