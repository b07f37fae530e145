// The names the programs give the files they keep a number of (reports, backups):
// PREFIXYYYYMMDD-HHMMSS.EXT by local time, and PREFIXYYYYMMDD-HHMMSS-N.EXT for the Nth file of a
// second that had one already. Their order is the order they were made in, which neither the
// files' times (two files of one clock tick have the same) nor the names as text ("-2.csv" sorts
// before ".csv", "-10" before "-9") give.
#pragma once

#include <compare>
#include <optional>
#include <string>
#include <string_view>

namespace files {

struct StampedName {
  std::string stamp;         // "YYYYMMDD-HHMMSS"
  unsigned long number = 1;  // 1 for the first of its second
  auto operator<=>(const StampedName&) const = default;
};

// The stamp and number of `name`, or none when it is not named so.
std::optional<StampedName> ParseStampedName(std::string_view name, std::string_view prefix,
                                            std::string_view extension);

}  // namespace files
