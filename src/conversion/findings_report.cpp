#include "conversion/findings_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <utility>

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader =
    "kind,phase,source_row,source_key,target_column,source_value,written_value,message\r\n";

std::string CannotWrite(const std::filesystem::path& path) {
  return "Cannot write the findings report '" + path.string() + "': ";
}

// "+5", "-12", "-0,50", "3.25": a spreadsheet reads these as numbers, never as formulas.
bool IsPlainNumber(std::string_view text) {
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) text.remove_prefix(1);
  bool digits = false;
  bool separator = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits = true;
    } else if ((c == '.' || c == ',') && digits && !separator && i + 1 < text.size()) {
      separator = true;
    } else {
      return false;
    }
  }
  return digits;
}

bool ReadAsFormula(std::string_view field) {
  if (field.empty()) return false;
  switch (field[0]) {
    case '=':
    case '@':
    case '\t':
    case '\r':
      return true;
    case '+':
    case '-':
      return !IsPlainNumber(field);
    default:
      return false;
  }
}

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

FindingsReport::FindingsReport(std::filesystem::path path) : path_(std::move(path)) {
  struct stat status {};
  const bool exists = ::stat(path_.c_str(), &status) == 0;
  const auto not_regular = [&] {
    return ReportError(CannotWrite(path_) +
                       "it is a folder, a device or a pipe. Name a new file, or an existing file "
                       "to overwrite.");
  };
  if (exists && !S_ISREG(status.st_mode)) throw not_regular();
  // O_NONBLOCK: a pipe put there since the check fails at once instead of waiting for a reader.
  fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
  if (fd_ < 0) throw ReportError(CannotWrite(path_) + std::strerror(errno));
  const auto give_up = [&](const std::string& why) {
    ::close(fd_);
    fd_ = -1;
    throw ReportError(CannotWrite(path_) + why);
  };
  if (::fstat(fd_, &status) != 0) give_up(std::strerror(errno));
  if (!S_ISREG(status.st_mode)) {
    ::close(fd_);
    fd_ = -1;
    throw not_regular();
  }
  if (::fchmod(fd_, 0600) != 0) {
    give_up(std::string("cannot make it readable by its owner only: ") + std::strerror(errno));
  }
  if (::ftruncate(fd_, 0) != 0) give_up(std::strerror(errno));
  buffer_.reserve(kBufferSize);
  buffer_ += kByteOrderMark;
  buffer_ += kHeader;
}

FindingsReport::~FindingsReport() {
  if (fd_ < 0) return;
  try {
    if (failure_.empty()) Flush();
  } catch (const ReportError&) {
    // Close() is where a failure is reported; here the run is already ending with an error.
  }
  ::close(fd_);
}

void FindingsReport::Add(const Finding& finding) {
  if (!failure_.empty()) throw ReportError(failure_);
  AppendField(KindName(finding.kind));
  buffer_ += ',';
  AppendNarrowField(finding.phase);
  buffer_ += ',';
  if (finding.source_row > 0) buffer_ += std::to_string(finding.source_row);
  buffer_ += ',';
  AppendNarrowField(finding.source_key);
  buffer_ += ',';
  AppendNarrowField(finding.target_column);
  buffer_ += ',';
  AppendField(TStr::ToUtf8(finding.source_value));
  buffer_ += ',';
  AppendField(TStr::ToUtf8(finding.written_value));
  buffer_ += ',';
  AppendNarrowField(finding.message);
  buffer_ += "\r\n";
  if (buffer_.size() >= kBufferSize) Flush();
}

void FindingsReport::Close() {
  if (!failure_.empty()) throw ReportError(failure_);
  if (fd_ < 0) return;
  Flush();
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) Fail(errno);
}

void FindingsReport::AppendNarrowField(std::string_view text) {
  // Messages of the platform may hold bytes of the databases' code page; nearly every text is
  // ASCII, and only the others pay for making sure the file gets UTF-8.
  if (IsAscii(text)) {
    AppendField(text);
  } else {
    AppendField(TStr::ToUtf8(TStr::FromUtf8(text)));
  }
}

void FindingsReport::AppendField(std::string_view field) {
  const bool guard = ReadAsFormula(field);
  const bool quote = guard || field.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quote) buffer_ += '"';
  if (guard) buffer_ += '\'';
  // Quotes doubled, the rest as it is.
  for (std::size_t quote_at; (quote_at = field.find('"')) != std::string_view::npos;
       field.remove_prefix(quote_at + 1)) {
    buffer_.append(field.substr(0, quote_at + 1));
    buffer_ += '"';
  }
  buffer_.append(field);
  if (quote) buffer_ += '"';
}

void FindingsReport::Flush() {
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  buffer_.clear();
}

void FindingsReport::Fail(int error_number) {
  failure_ = CannotWrite(path_) + std::strerror(error_number);
  throw ReportError(failure_);
}

std::filesystem::path DefaultReportPath() {
  std::filesystem::path base;
  if (const char* data_home = std::getenv("XDG_DATA_HOME");
      data_home && std::filesystem::path(data_home).is_absolute()) {
    base = data_home;
  } else if (const char* home = std::getenv("HOME"); home && *home) {
    base = std::filesystem::path(home) / ".local" / "share";
  } else {
    throw ReportError(
        "Cannot find a folder for the findings report: neither XDG_DATA_HOME nor HOME is set. "
        "Name the report's file.");
  }
  const std::filesystem::path folder = base / "norva2kesto" / "reports";
  std::filesystem::path made;
  for (const std::filesystem::path& part : folder) {
    made /= part;
    if (::mkdir(made.c_str(), 0700) == 0 || errno == EEXIST) {
      struct stat status {};
      if (::stat(made.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
      errno = ENOTDIR;
    }
    throw ReportError("Cannot create the folder '" + made.string() + "' for the findings report: " +
                      std::strerror(errno) + ". Name the report's file.");
  }

  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  for (int number = 1; number <= 1000; ++number) {
    const std::string suffix = number == 1 ? "" : "-" + std::to_string(number);
    const std::filesystem::path file =
        folder / ("findings-" + std::string(stamp) + suffix + ".csv");
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0600);
    if (fd >= 0) {
      ::close(fd);
      return file;
    }
    if (errno != EEXIST) {
      throw ReportError(CannotWrite(file) + std::strerror(errno) + ". Name the report's file.");
    }
  }
  throw ReportError("Cannot find a free name for the findings report in '" + folder.string() +
                    "': a thousand reports of the same second exist. Name the report's file.");
}

}  // namespace conversion
