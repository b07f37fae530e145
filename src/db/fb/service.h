// A connection to a Firebird services manager, and the backup and restore that stream through it:
// the engine or server reads and writes the database, and the backup's bytes pass through this
// process ("stdout" and "stdin" as the backup file's name), so a backup of a database on a server
// lands on this machine and a restore reads a file of this machine.
#pragma once

#include <firebird/Interface.h>

#include <cstddef>
#include <functional>
#include <string>

#include "db/fb/attachment.h"
#include "db/fb/owner.h"

namespace db::fb {

// Where the services for a database are asked for: a plain path from the embedded engine's
// manager in this process ("service_mgr"), "host:path" from the server's ("host:service_mgr"),
// the path then named as the server knows it.
struct ServiceAddress {
  std::string manager;
  std::string database;
};
ServiceAddress ServiceAddressOf(const std::string& database_name);

// Receives the backup's bytes in order, as they come; may throw to end the backup.
using BackupSink = std::function<void(const unsigned char* bytes, std::size_t length)>;
// Fills `buffer` with up to `capacity` bytes of the backup and says how many; 0 at its end.
using BackupSource = std::function<std::size_t(unsigned char* buffer, std::size_t capacity)>;

class Service {
 public:
  // File names are UTF-8, as for Attachment.
  static Service Attach(const std::string& manager, const Login& login);

  Service() = default;   // none
  ~Service() = default;  // detaches quietly
  Service(Service&&) noexcept = default;
  Service& operator=(Service&&) noexcept = default;

  // A backup of `database` (gbak's format, garbage collection left to the engine), handed to
  // `sink` until it is complete. A failure of the backup leaves here as ServerError.
  void BackUp(const std::string& database, const BackupSink& sink);
  // Replaces `database` by the backup that `source` gives (a restore with replace); nobody else
  // may be attached to it. A failure of the restore leaves here as ServerError.
  void Restore(const std::string& database, const BackupSource& source);

  void Detach();

 private:
  explicit Service(Firebird::IService* service) : service_(service) {}

  Owner<Firebird::IService> service_;
};

}  // namespace db::fb
