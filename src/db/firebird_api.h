// The layer's access to fbclient's OO API: the process-wide entry points, an owner for its
// reference-counted interfaces, and a status that throws ServerError.
#pragma once

#include <firebird/Interface.h>

#include <memory>

namespace db {

Firebird::IMaster* Master();
Firebird::IUtil* Util();
// The dispatcher: reaches the embedded engine for a plain path and a server for "host:path".
Firebird::IProvider* Provider();

// Ends an interface that nothing else owns: release() for reference-counted ones (a statement or
// a result set is freed by its last release), dispose() for disposable ones.
struct FbDeleter {
  void operator()(Firebird::IReferenceCounted* object) const noexcept { object->release(); }
  void operator()(Firebird::IDisposable* object) const noexcept { object->dispose(); }
};
template <typename T>
using FbPtr = std::unique_ptr<T, FbDeleter>;

// A status vector whose failures leave the call as ServerError carrying the server's formatted
// message and its error codes. One per owner, reused for every call it makes.
class Status final : public Firebird::BaseStatusWrapper<Status> {
 public:
  Status();
  ~Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;

  // Called by the API wrappers after every call.
  static void checkException(Status* status);
};

// Closes and releases a result set or blob (a successful close releases the interface itself);
// failures are ignored since nothing can be done about them.
template <typename T>
void CloseQuietly(FbPtr<T>& object) noexcept {
  if (!object) return;
  try {
    Status status;
    object->close(&status);
    object.release();  // released by the close
  } catch (...) {
  }
  object.reset();
}

}  // namespace db
