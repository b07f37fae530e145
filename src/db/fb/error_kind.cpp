#include "db/fb/error_kind.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace db::fb {
namespace {

using Kind = ServerError::Kind;

// The parts of a status vector that say what kind of failure it is.
struct Reading {
  std::vector<std::intptr_t> codes;  // isc_arg_gds values, in order
  std::vector<int> os_errors;        // errno values: isc_arg_unix, or the text a server sent
  // The string arguments of each code, by the index of the code in `codes`.
  std::vector<std::vector<std::string_view>> arguments;
  // The number arguments of each code, the same way.
  std::vector<std::vector<std::intptr_t>> numbers;

  bool Has(std::initializer_list<std::intptr_t> wanted) const {
    return std::ranges::find_first_of(codes, wanted) != codes.end();
  }
  bool OsError(std::initializer_list<int> wanted) const {
    return std::ranges::find_first_of(os_errors, wanted) != os_errors.end();
  }
  // The `position`-th string argument of the first `code`, or "".
  std::string_view Argument(std::intptr_t code, std::size_t position) const {
    const auto found = std::ranges::find(codes, code);
    if (found == codes.end()) return {};
    const auto& strings = arguments[found - codes.begin()];
    return position < strings.size() ? strings[position] : std::string_view();
  }
  // The `position`-th number argument of the first `code`, or 0.
  std::intptr_t Number(std::intptr_t code, std::size_t position) const {
    const auto found = std::ranges::find(codes, code);
    if (found == codes.end()) return 0;
    const auto& values = numbers[found - codes.begin()];
    return position < values.size() ? values[position] : 0;
  }
};

// The operating system's errors that tell a kind apart.
constexpr int kOsErrors[] = {EACCES, EPERM, EROFS, ENOENT, ENOTDIR, EISDIR};

// A server sends the operating system's error as its text, which on a Linux server is the
// English description ("Permission denied"); 0 for any other text.
int OsErrorOf(std::string_view text) {
  for (const int number : kOsErrors) {
    if (text == strerrordesc_np(number)) return number;
  }
  return 0;
}

Reading Read(const std::intptr_t* item) {
  Reading reading;
  while (*item != isc_arg_end) {
    const std::intptr_t kind = *item++;
    switch (kind) {
      case isc_arg_gds:
        reading.codes.push_back(*item);
        reading.arguments.emplace_back();
        reading.numbers.emplace_back();
        break;
      case isc_arg_number:
        if (!reading.numbers.empty()) reading.numbers.back().push_back(*item);
        break;
      case isc_arg_unix:
        reading.os_errors.push_back(static_cast<int>(*item));
        break;
      case isc_arg_interpreted:
        reading.os_errors.push_back(OsErrorOf(reinterpret_cast<const char*>(*item)));
        break;
      case isc_arg_string:
        if (!reading.arguments.empty()) {
          reading.arguments.back().emplace_back(reinterpret_cast<const char*>(*item));
        }
        break;
      case isc_arg_cstring:  // a length, then the text
        ++item;
        break;
      default:  // numbers, SQL states, other systems' error numbers
        break;
    }
    ++item;
  }
  return reading;
}

Kind Classify(const Reading& r) {
  if (r.Has({isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
             isc_conn_lost, isc_shutdown, isc_att_shutdown})) {
    return Kind::kConnectionLost;
  }
  // A wait for another transaction's row that timed out ends as an update conflict.
  if (r.Has({isc_update_conflict, isc_deadlock, isc_lock_conflict, isc_lock_timeout})) {
    return Kind::kLockConflict;
  }
  if (r.Has({isc_read_only_database})) return Kind::kReadOnlyDatabase;
  if (r.Has({isc_already_opened})) return Kind::kFileInUse;
  if (r.Has({isc_login, isc_login_error})) return Kind::kLoginRefused;

  // Operating-system failures: "operating system directive X failed" is the engine's own work
  // (its lock files); an I/O error names the file it failed on.
  const bool refused = r.OsError({EACCES, EPERM});
  if (refused && r.Has({isc_sys_request})) return Kind::kLockFolderNotAccessible;
  const std::string_view file = r.Argument(isc_io_error, 1);
  if (refused && file.starts_with(EmbeddedLockFolder())) return Kind::kLockFolderNotAccessible;
  if (r.Has({isc_io_error}) && (refused || r.OsError({EROFS}))) return Kind::kPermission;
  // "no permission for read-write access to database X": a file or mount that is read-only.
  if (r.Has({isc_no_priv}) && r.Argument(isc_no_priv, 1) == "database") return Kind::kPermission;
  if (r.Has({isc_io_error}) && r.OsError({ENOENT, ENOTDIR})) return Kind::kFileNotFound;
  if (r.Has({isc_wrong_ods})) return Kind::kUnsupportedStructure;
  if (r.Has({isc_bad_db_format}) || (r.Has({isc_io_error}) && r.OsError({EISDIR})) ||
      r.Argument(isc_random, 0) == "File size is less than expected") {
    return Kind::kNotADatabase;
  }

  if (r.Has({isc_unique_key_violation, isc_no_dup})) return Kind::kKeyViolation;
  if (r.Has({isc_string_truncation})) return Kind::kStringTruncation;
  return Kind::kOther;
}

}  // namespace

ServerError ServerErrorOf(std::string message, const std::intptr_t* status_vector) {
  Reading reading = Read(status_vector);
  const Kind kind = Classify(reading);
  // "unsupported on-disk structure for file F; found 11.0, support 12.2": the found major first.
  const int found_structure =
      kind == Kind::kUnsupportedStructure ? static_cast<int>(reading.Number(isc_wrong_ods, 0)) : 0;
  return ServerError(std::move(message), std::move(reading.codes), kind, found_structure);
}

}  // namespace db::fb
