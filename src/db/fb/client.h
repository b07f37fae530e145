// The process-wide entry points of fbclient's OO API, and the status vector that every call of
// this tier reports through.
#pragma once

#include <firebird/Interface.h>

#include "db/fb/owner.h"

namespace db::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
// The dispatcher: reaches the embedded engine for a plain path and a server for "host:path".
Firebird::IProvider* Provider();

// A status vector of its own whose failures leave the call as ServerError: the server's formatted
// message, its error codes, and the kind of failure read from the whole vector (see
// ServerError::Kind). A failed call leaves the status clean for the next one.
class Status final : public Firebird::BaseStatusWrapper<Status> {
 public:
  Status();
  Status(Status&& other) noexcept;
  Status& operator=(Status&& other) noexcept;
  ~Status() = default;

  // Called by the API's wrappers after every call.
  static void checkException(Status* status);

 private:
  explicit Status(Owner<Firebird::IStatus> vector);
  Owner<Firebird::IStatus> vector_;
};

}  // namespace db::fb
