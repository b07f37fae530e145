// A small INI file: [sections] of key=value lines; ';' and '#' start comment lines. Keys and
// sections are matched case-insensitively, as Windows does. Comments and order survive a save. A
// UTF-8 byte order mark at the start (Windows Notepad writes one) is read past and not written.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace conversion {

class IniFile {
 public:
  // An absent file reads as empty. Throws std::runtime_error when it exists but cannot be read (a
  // folder, no permission).
  static IniFile Load(const std::filesystem::path& file);

  // Whether two section or key names are the same to this file: regardless of letter case.
  static bool SameName(std::string_view a, std::string_view b);

  // The value of the first line that sets `key` in `section`.
  std::optional<std::string> Get(std::string_view section, std::string_view key) const;

  // Where a [section] header or a key=value setting stands in the file as read, for messages
  // that name its line.
  struct Place {
    std::string section;
    std::string key;  // "" for the section's header
    std::size_t line = 0;
  };
  // The headers and settings read from the file, in its order (not those Set added).
  std::vector<Place> Places() const;
  // Numbers (from 1) of the lines that are neither blank, a comment, a [section] nor key=value;
  // a line holding a control character other than a tab counts as one.
  const std::vector<std::size_t>& StrayLines() const { return stray_lines_; }
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // Writes through a temporary file renamed over the target, readable by its owner only (the file
  // may hold a password). Throws std::runtime_error naming the file on failure.
  void Save(const std::filesystem::path& file) const;

 private:
  struct Line {
    std::string text;        // the line as read, or as Set made it
    std::string section;     // the section it belongs to
    std::string key;         // "" for comments, blanks and section headers
    bool header = false;     // a [section] line
    std::size_t number = 0;  // its number in the file as read; 0 for a line Set added
  };
  std::vector<Line> lines_;
  std::vector<std::size_t> stray_lines_;
};

}  // namespace conversion
