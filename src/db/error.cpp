#include "db/error.h"

#include <algorithm>
#include <utility>

namespace db {

ServerError::ServerError(std::string message, std::vector<std::intptr_t> codes, Kind kind)
    : Error(std::move(message)), codes_(std::move(codes)), kind_(kind) {}

ServerError::ServerError(std::string message, const ServerError& cause)
    : Error(std::move(message)), codes_(cause.codes_), kind_(cause.kind_) {}

bool ServerError::Has(std::intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

}  // namespace db
