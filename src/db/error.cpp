#include "db/error.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace db {

ServerError::ServerError(std::string message, std::vector<std::intptr_t> codes, Kind kind,
                         int found_structure)
    : Error(std::move(message)),
      codes_(std::move(codes)),
      kind_(kind),
      found_structure_(found_structure) {}

ServerError::ServerError(std::string message, const ServerError& cause)
    : Error(std::move(message)),
      codes_(cause.codes_),
      kind_(cause.kind_),
      found_structure_(cause.found_structure_) {}

bool ServerError::Has(std::intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

std::string EmbeddedLockFolder() {
  const char* variable = std::getenv("FIREBIRD_LOCK");
  std::string folder = variable != nullptr && *variable != '\0' ? variable : "/tmp/firebird";
  if (folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace db
