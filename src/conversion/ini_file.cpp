#include "conversion/ini_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "i18n/translate.h"

namespace conversion {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view TrimBlanks(std::string_view text) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

// Binary garbage rather than text; a tab is a blank.
bool HasControlCharacter(std::string_view line) {
  return std::any_of(line.begin(), line.end(), [](char c) {
    const auto unit = static_cast<unsigned char>(c);
    return (unit < 0x20 && c != '\t') || unit == 0x7F;
  });
}

}  // namespace

bool IniFile::SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

IniFile IniFile::Load(const std::filesystem::path& file) {
  IniFile ini;
  std::error_code ignored;
  if (std::filesystem::is_directory(file, ignored)) {
    throw std::runtime_error(
        i18n::Format(i18n::Tr("The settings file '%s' is a folder, not a file"), {file.string()}));
  }
  std::ifstream in(file);
  if (!in) {
    if (!std::filesystem::exists(file)) return ini;
    throw std::runtime_error(i18n::Format(i18n::Tr("Cannot read the settings file '%s': %s"),
                                          {file.string(), std::strerror(errno)}));
  }
  std::string section;
  for (std::string text; std::getline(in, text);) {
    if (ini.lines_.empty() && text.starts_with(kByteOrderMark))
      text.erase(0, kByteOrderMark.size());
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const std::string_view line = TrimBlanks(text);
    Line entry{text, section, "", false, ini.lines_.size() + 1};
    if (HasControlCharacter(line)) {
      ini.stray_lines_.push_back(entry.number);
    } else if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = std::string(TrimBlanks(line.substr(1, line.size() - 2)));
      entry.section = section;
      entry.header = true;
    } else if (!line.empty() && line.front() != ';' && line.front() != '#') {
      const auto equals = line.find('=');
      if (equals == std::string_view::npos || equals == 0) {
        ini.stray_lines_.push_back(entry.number);
      } else {
        entry.key = TrimBlanks(line.substr(0, equals));
      }
    }
    ini.lines_.push_back(std::move(entry));
  }
  if (in.bad()) {
    throw std::runtime_error(i18n::Format(i18n::Tr("Cannot read the settings file '%s': %s"),
                                          {file.string(), std::strerror(errno)}));
  }
  return ini;
}

std::optional<std::string> IniFile::Get(std::string_view section, std::string_view key) const {
  for (const Line& line : lines_) {
    if (!line.key.empty() && SameName(line.section, section) && SameName(line.key, key)) {
      return std::string(TrimBlanks(std::string_view(line.text).substr(line.text.find('=') + 1)));
    }
  }
  return std::nullopt;
}

std::vector<IniFile::Place> IniFile::Places() const {
  std::vector<Place> places;
  for (const Line& line : lines_) {
    if (line.number != 0 && (line.header || !line.key.empty())) {
      places.push_back({line.section, line.key, line.number});
    }
  }
  return places;
}

void IniFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string text = std::string(key) + "=" + std::string(value);
  // A new key goes after the last key of its section (or right after the section's header), so
  // blank lines and comments between sections stay where they were.
  std::optional<std::size_t> insert_at;
  for (std::size_t index = 0; index < lines_.size(); ++index) {
    Line& line = lines_[index];
    if (!SameName(line.section, section)) continue;
    if (line.key.empty()) {
      if (!insert_at) insert_at = index + 1;  // the header
      continue;
    }
    if (SameName(line.key, key)) {
      line.text = std::string(line.key) + "=" + std::string(value);
      return;
    }
    insert_at = index + 1;
  }
  if (!insert_at) {
    lines_.push_back({"[" + std::string(section) + "]", std::string(section), "", true});
    insert_at = lines_.size();
  }
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(*insert_at),
                {text, std::string(section), std::string(key), false});
}

void IniFile::Save(const std::filesystem::path& file) const {
  std::filesystem::create_directories(file.parent_path());
  const std::filesystem::path temporary = file.string() + ".tmp";
  const mode_t old_mask = ::umask(077);  // created 0600 from the first byte on
  std::ofstream out(temporary, std::ios::trunc);
  ::umask(old_mask);
  for (const Line& line : lines_) out << line.text << '\n';
  out.close();
  std::error_code error;
  if (!out) error = std::make_error_code(std::errc::io_error);
  if (!error)
    std::filesystem::permissions(
        temporary, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
  if (!error) std::filesystem::rename(temporary, file, error);
  if (error) {
    std::filesystem::remove(temporary);
    throw std::runtime_error(i18n::Format(i18n::Tr("Cannot write the settings file '%s': %s"),
                                          {file.string(), error.message()}));
  }
}

}  // namespace conversion
