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

#include "files/stamped_name.h"
#include "files/user_data.h"
#include "funcoes/funcoes.h"
#include "i18n/numbers.h"
#include "i18n/translate.h"

namespace conversion {
namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kHeader =
    "kind,phase,source_row,source_key,target_column,source_value,written_value,message\r\n";

// "Cannot write the findings report 'PATH': WHY".
std::string CannotWrite(const std::filesystem::path& path, const std::string& why) {
  return i18n::Format(i18n::Tr("Cannot write the findings report '%s': %s"), {path.string(), why});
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

void AppendField(std::string& line, std::string_view field) {
  const bool guard = ReadAsFormula(field);
  const bool quote = guard || field.find_first_of(",\"\r\n") != std::string_view::npos;
  if (quote) line += '"';
  if (guard) line += '\'';
  // Quotes doubled, the rest as it is.
  for (std::size_t quote_at; (quote_at = field.find('"')) != std::string_view::npos;
       field.remove_prefix(quote_at + 1)) {
    line.append(field.substr(0, quote_at + 1));
    line += '"';
  }
  line.append(field);
  if (quote) line += '"';
}

void AppendNarrowField(std::string& line, std::string_view text) {
  // Messages of the platform may hold bytes of the databases' code page; nearly every text is
  // ASCII, and only the others pay for making sure the file gets UTF-8.
  if (IsAscii(text)) {
    AppendField(line, text);
  } else {
    AppendField(line, TStr::ToUtf8(TStr::FromUtf8(text)));
  }
}

// The section of each kind, in the report's order: what needs action first.
std::size_t SectionOf(FindingKind kind) {
  switch (kind) {
    case FindingKind::kWouldFail:
      return 0;
    case FindingKind::kSkipped:
      return 1;
    case FindingKind::kCityNotFound:
      return 2;
    case FindingKind::kKeyRepeated:
      return 3;
    case FindingKind::kTextCut:
      return 4;
    case FindingKind::kNullsDefaulted:
      return 5;
    case FindingKind::kNotChecked:
      return 6;
    case FindingKind::kMissing:  // the verification's, in the order it finds them
    case FindingKind::kExtra:
    case FindingKind::kDiffers:
      return 7;
    case FindingKind::kRunFailed:  // the last line: the way back after a failed run
      return 8;
  }
  return 8;
}

// A file without a name in `folder` (or, where the file system cannot make one, a named file
// removed at once): nothing of it stays behind whatever ends the program.
int UnnamedFile(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR)) return fd;
  std::string name = (folder / ".findings-section.XXXXXX").string();
  const int named = ::mkostemp(name.data(), O_CLOEXEC);
  if (named >= 0) ::unlink(name.c_str());
  return named;
}

}  // namespace

FindingsReport::FindingsReport(std::filesystem::path path, ReportOptions options)
    : FindingsReport(std::move(path), std::move(options), false) {}

FindingsReport::FindingsReport(std::filesystem::path path, ReportOptions options,
                               bool in_default_folder)
    : path_(std::move(path)), options_(std::move(options)), in_default_folder_(in_default_folder) {
  try {
    file_ = std::make_unique<files::AtomicFile>(path_, options_.databases,
                                                in_default_folder_
                                                    ? files::AtomicFile::Replace::kNever
                                                    : files::AtomicFile::Replace::kAllowed);
  } catch (const files::FileError& error) {
    throw ReportError(CannotWrite(path_, error.Reason()),
                      error.GetKind() == files::FileError::Kind::kRefused);
  }
}

std::unique_ptr<FindingsReport> FindingsReport::InDefaultFolder(ReportOptions options) {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  ::localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  return std::unique_ptr<FindingsReport>(
      new FindingsReport(DefaultReportFolder() / ("findings-" + std::string(stamp) + ".csv"),
                         std::move(options), true));
}

FindingsReport::~FindingsReport() {
  Discard();
}

void FindingsReport::Add(const Finding& finding) {
  if (!failure_.empty()) throw ReportError(failure_);
  ++findings_;
  const long long column_cuts = text_cuts_.Count(finding);
  if (column_cuts > options_.text_cuts_listed_per_column) return;
  Section& section = sections_[SectionOf(finding.kind)];
  std::string& line = section.buffer;
  AppendField(line, KindName(finding.kind));
  line += ',';
  AppendNarrowField(line, finding.phase);
  line += ',';
  if (finding.source_row > 0) line += std::to_string(finding.source_row);
  line += ',';
  AppendNarrowField(line, finding.source_key);
  line += ',';
  AppendNarrowField(line, finding.target_column);
  line += ',';
  AppendField(line, TStr::ToUtf8(finding.source_value));
  line += ',';
  AppendField(line, TStr::ToUtf8(finding.written_value));
  line += ',';
  AppendNarrowField(line, finding.message);
  line += "\r\n";
  if (section.buffer.size() >= kBufferSize) Flush(section);
}

void FindingsReport::Close() {
  if (!failure_.empty()) throw ReportError(failure_);
  if (!file_) return;
  // The count of the text cuts not listed, at the end of their kind's lines.
  for (const TextCutColumn& column : text_cuts_.Columns()) {
    if (column.cuts <= options_.text_cuts_listed_per_column) continue;
    Section& section = sections_[SectionOf(FindingKind::kTextCut)];
    const long long rest = column.cuts - options_.text_cuts_listed_per_column;
    AppendField(section.buffer, KindName(FindingKind::kTextCut));
    section.buffer += ',';
    AppendNarrowField(section.buffer, column.phase);
    section.buffer += ",,,";
    AppendNarrowField(section.buffer, column.target_column);
    section.buffer += ",,,";
    AppendField(section.buffer,
                i18n::Format(i18n::TrN("%s more row lost text in this column; it is not listed",
                                       "%s more rows lost text in this column; they are not "
                                       "listed",
                                       static_cast<unsigned long long>(rest)),
                             {i18n::Count(rest)}));
    section.buffer += "\r\n";
  }
  try {
    file_->Write(kByteOrderMark);
    file_->Write(kHeader);
    for (Section& section : sections_) {
      if (section.fd < 0) {
        file_->Write(section.buffer);
        continue;
      }
      Flush(section);
      file_->WriteFrom(section.fd);
    }
    if (in_default_folder_) {
      const std::string stem = path_.stem().string();
      for (int number = 2; !file_->CommitAs(path_); ++number) {
        if (number > 1000) {
          Fail(i18n::Tr("a thousand reports of the same second exist. Name the report's file."));
        }
        path_ = path_.parent_path() / (stem + "-" + std::to_string(number) + ".csv");
      }
    } else {
      file_->Commit();
    }
  } catch (const files::FileError& error) {
    failure_ = CannotWrite(path_, error.Reason());
    throw ReportError(failure_);
  }
  file_.reset();
  Discard();
  if (in_default_folder_) RemoveOldReports();
}

void FindingsReport::CloseAfterFailure() {
  if (findings_ > 0) {
    Close();
  } else {
    Discard();
  }
}

void FindingsReport::Discard() noexcept {
  file_.reset();  // removes the temporary unless committed
  for (Section& section : sections_) {
    if (section.fd >= 0) ::close(section.fd);
    section.fd = -1;
    section.buffer.clear();
    section.buffer.shrink_to_fit();
  }
}

void FindingsReport::Flush(Section& section) {
  if (section.fd < 0) {
    section.fd = UnnamedFile(path_.has_parent_path() ? path_.parent_path() : ".");
    if (section.fd < 0) Fail(std::strerror(errno));
  }
  std::string_view rest = section.buffer;
  while (!rest.empty()) {
    const ssize_t written = ::write(section.fd, rest.data(), rest.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail(std::strerror(errno));
    }
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
  section.buffer.clear();
}

void FindingsReport::Fail(const std::string& why) {
  failure_ = CannotWrite(path_, why);
  throw ReportError(failure_);
}

void FindingsReport::RemoveOldReports() const {
  if (options_.keep_reports <= 0) return;
  struct Report {
    files::StampedName name;
    std::filesystem::path path;
  };
  std::vector<Report> reports;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(path_.parent_path(), error)) {
    if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
    const auto name =
        files::ParseStampedName(entry.path().filename().string(), "findings-", ".csv");
    if (name) reports.push_back({*name, entry.path()});
  }
  if (reports.size() <= static_cast<std::size_t>(options_.keep_reports)) return;
  // Newest first, in the order they were made.
  std::sort(reports.begin(), reports.end(),
            [](const Report& a, const Report& b) { return a.name > b.name; });
  for (std::size_t index = static_cast<std::size_t>(options_.keep_reports); index < reports.size();
       ++index) {
    std::filesystem::remove(reports[index].path, error);  // a report that stays does no harm
  }
}

std::filesystem::path DefaultReportFolder() {
  try {
    return files::PrivateDataFolder("reports");
  } catch (const files::FileError& error) {
    throw ReportError(error.what(), error.GetKind() == files::FileError::Kind::kRefused);
  }
}

}  // namespace conversion
