// A small INI file: [sections] of key=value lines; ';' and '#' start comment lines. Keys and
// sections are matched case-insensitively, as Windows does. Comments and order survive a save.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace conversion {

class IniFile {
 public:
  // An absent file reads as empty. Throws std::runtime_error when it exists but cannot be read.
  static IniFile Load(const std::filesystem::path& file);

  std::optional<std::string> Get(std::string_view section, std::string_view key) const;
  void Set(std::string_view section, std::string_view key, std::string_view value);

  // Writes through a temporary file renamed over the target, readable by its owner only (the file
  // may hold a password). Throws std::runtime_error naming the file on failure.
  void Save(const std::filesystem::path& file) const;

 private:
  struct Line {
    std::string text;     // the line as read, or as Set made it
    std::string section;  // the section it belongs to
    std::string key;      // "" for comments, blanks and section headers
  };
  std::vector<Line> lines_;
};

}  // namespace conversion
