#include "db/fb/owner.h"

#include "db/fb/client.h"

namespace db::fb {
namespace {

// A status vector that only records failures, for calls whose failure is no news.
class QuietStatus {
 public:
  QuietStatus() : vector_(Master()->getStatus()), wrapper_(vector_.Get()) {}
  Firebird::CheckStatusWrapper* Get() { return &wrapper_; }
  // True when the last call failed; the status is clean again for the next one.
  bool Failed() {
    const bool failed = wrapper_.hasData();
    wrapper_.clearException();
    return failed;
  }

 private:
  Owner<Firebird::IStatus> vector_;
  Firebird::CheckStatusWrapper wrapper_;
};

}  // namespace

void EndQuietly(Firebird::IAttachment* attachment) noexcept {
  QuietStatus status;
  attachment->detach(status.Get());
  if (status.Failed()) attachment->release();  // a lost connection: drop the handle all the same
}

void EndQuietly(Firebird::ITransaction* transaction) noexcept {
  QuietStatus status;
  transaction->rollback(status.Get());
  if (status.Failed()) transaction->release();
}

void EndQuietly(Firebird::IResultSet* cursor) noexcept {
  QuietStatus status;
  cursor->close(status.Get());
  if (status.Failed()) cursor->release();
}

void EndQuietly(Firebird::IBlob* blob) noexcept {
  QuietStatus status;
  blob->close(status.Get());
  if (status.Failed()) blob->release();
}

void EndQuietly(Firebird::IService* service) noexcept {
  QuietStatus status;
  service->detach(status.Get());
  if (status.Failed()) service->release();
}

void EndQuietly(Firebird::IReferenceCounted* object) noexcept {
  object->release();
}

void EndQuietly(Firebird::IDisposable* object) noexcept {
  object->dispose();
}

}  // namespace db::fb
