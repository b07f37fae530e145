#include "db/fb/client.h"

#include <string>
#include <utility>

#include "db/error.h"
#include "db/fb/error_kind.h"

namespace db::fb {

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

Status::Status() : Status(Owner<Firebird::IStatus>(Master()->getStatus())) {}

Status::Status(Owner<Firebird::IStatus> vector)
    : BaseStatusWrapper(vector.Get()), vector_(std::move(vector)) {}

Status::Status(Status&& other) noexcept
    : BaseStatusWrapper(other.status), vector_(std::move(other.vector_)) {
  dirty = std::exchange(other.dirty, false);
  other.status = nullptr;
}

Status& Status::operator=(Status&& other) noexcept {
  if (this != &other) {
    vector_ = std::move(other.vector_);
    status = std::exchange(other.status, nullptr);
    dirty = std::exchange(other.dirty, false);
  }
  return *this;
}

void Status::checkException(Status* status) {
  if (!status->dirty || !(status->getState() & Firebird::IStatus::STATE_ERRORS)) return;
  char text[2048];
  const unsigned length = Util()->formatStatus(text, sizeof text, status);
  std::string message(text, length);
  while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) {
    message.pop_back();
  }
  ServerError error = ServerErrorOf(std::move(message), status->getErrors());
  status->clearException();
  throw error;
}

}  // namespace db::fb
