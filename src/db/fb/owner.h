// One way to own an interface of fbclient's OO API: a move-only owner that ends the interface when
// it goes, whatever happened before.
#pragma once

#include <firebird/Interface.h>

#include <utility>

namespace db::fb {

// The quiet end of an interface that an owner still holds when it goes: the call that ends it
// normally, with failures ignored, then a plain release when that call failed. An attachment
// detaches; a transaction rolls back (keeping work is a decision of the layer above, which commits
// first); a result set or blob closes; a service detaches. Statements, metadata and metadata
// builders are released (the last release frees a statement); status vectors and parameter-block
// builders are disposed.
void EndQuietly(Firebird::IAttachment* attachment) noexcept;
void EndQuietly(Firebird::ITransaction* transaction) noexcept;
void EndQuietly(Firebird::IResultSet* cursor) noexcept;
void EndQuietly(Firebird::IBlob* blob) noexcept;
void EndQuietly(Firebird::IService* service) noexcept;
void EndQuietly(Firebird::IReferenceCounted* object) noexcept;
void EndQuietly(Firebird::IDisposable* object) noexcept;

// Holds one interface, or none. A successful commit, rollback, detach, drop, or close releases the
// interface by itself: the caller then calls Released(), so nothing releases it twice.
template <typename T>
class Owner {
 public:
  Owner() noexcept = default;
  explicit Owner(T* object) noexcept : object_(object) {}
  ~Owner() { Reset(); }
  Owner(Owner&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  Owner& operator=(Owner&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }

  T* Get() const noexcept { return object_; }
  T* operator->() const noexcept { return object_; }
  explicit operator bool() const noexcept { return object_ != nullptr; }

  // Ends the interface as the destructor does; the owner then holds none.
  void Reset() noexcept {
    if (object_ != nullptr) EndQuietly(std::exchange(object_, nullptr));
  }
  // Forgets an interface that the call just made released by itself.
  void Released() noexcept { object_ = nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace db::fb
