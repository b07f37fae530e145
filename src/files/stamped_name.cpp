#include "files/stamped_name.h"

#include <algorithm>
#include <cctype>

namespace files {
namespace {

bool Digits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return std::isdigit(static_cast<unsigned char>(c));
  });
}

}  // namespace

std::optional<StampedName> ParseStampedName(std::string_view name, std::string_view prefix,
                                            std::string_view extension) {
  if (!name.starts_with(prefix) || !name.ends_with(extension)) return std::nullopt;
  name.remove_prefix(prefix.size());
  name.remove_suffix(extension.size());
  constexpr std::size_t kStamp = 15;  // YYYYMMDD-HHMMSS
  if (name.size() < kStamp || name[8] != '-' || !Digits(name.substr(0, 8)) ||
      !Digits(name.substr(9, 6))) {
    return std::nullopt;
  }
  StampedName stamped{std::string(name.substr(0, kStamp)), 1};
  const std::string_view rest = name.substr(kStamp);
  if (rest.empty()) return stamped;
  if (rest.front() != '-' || !Digits(rest.substr(1)) || rest.size() > 10) return std::nullopt;
  stamped.number = std::stoul(std::string(rest.substr(1)));
  return stamped;
}

}  // namespace files
