#include "db/error.h"

#include <firebird/Interface.h>

#include <algorithm>
#include <utility>

namespace db {

ServerError::ServerError(std::string message, std::vector<std::intptr_t> codes)
    : Error(std::move(message)), codes_(std::move(codes)) {}

bool ServerError::Has(std::intptr_t code) const {
  return std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool ServerError::ConnectionLost() const {
  static constexpr std::intptr_t kLost[] = {
      isc_network_error, isc_net_read_err, isc_net_write_err, isc_lost_db_connection,
      isc_conn_lost,     isc_shutdown,     isc_att_shutdown,
  };
  return std::any_of(std::begin(kLost), std::end(kLost), [this](auto code) { return Has(code); });
}

}  // namespace db
