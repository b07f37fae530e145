#include "db/firebird_api.h"

#include <string>
#include <vector>

#include "db/error.h"

namespace db {

Firebird::IMaster* Master() {
  static Firebird::IMaster* const master = Firebird::fb_get_master_interface();
  return master;
}

Firebird::IUtil* Util() {
  static Firebird::IUtil* const util = Master()->getUtilInterface();
  return util;
}

Firebird::IProvider* Provider() {
  // Lives as long as the process: the engine tears itself down at exit.
  static Firebird::IProvider* const provider = Master()->getDispatcher();
  return provider;
}

Status::Status() : BaseStatusWrapper(Master()->getStatus()) {}

Status::~Status() {
  status->dispose();
}

void Status::checkException(Status* status) {
  if (!status->dirty || !(status->getState() & Firebird::IStatus::STATE_ERRORS)) return;
  char text[2048];
  const unsigned length = Util()->formatStatus(text, sizeof text, status);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  // Walk the vector: each argument kind is followed by one value, except the counted strings.
  std::vector<std::intptr_t> codes;
  for (const std::intptr_t* item = status->getErrors(); *item != isc_arg_end;) {
    const std::intptr_t kind = *item++;
    if (kind == isc_arg_gds) codes.push_back(*item);
    item += kind == isc_arg_cstring ? 2 : 1;
  }
  status->clearException();
  throw ServerError(std::move(message), std::move(codes));
}

}  // namespace db
