#include "db/backup.h"

#include "db/database.h"
#include "db/error.h"
#include "db/fb/service.h"

namespace db {

// Reads the connection settings that the services log in with.
class ServiceClient {
 public:
  static fb::Service Attach(const Database& database, const fb::ServiceAddress& address) {
    return fb::Service::Attach(address.manager, {database.user_, database.password_, 3});
  }
};

namespace {

// "Cannot back up 'NAME': ..." with the server's message, its codes and kind.
ServerError Reworded(const char* what, const std::string& name, const ServerError& error) {
  return ServerError(std::string(what) + " '" + name + "': " + error.what(), error);
}

}  // namespace

void BackUpDatabase(const Database& database, const BackupSink& sink) {
  const fb::ServiceAddress address = fb::ServiceAddressOf(database.DatabaseName());
  try {
    fb::Service service = ServiceClient::Attach(database, address);
    service.BackUp(address.database, sink);
    service.Detach();
  } catch (const ServerError& error) {
    throw Reworded("Cannot back up", database.DatabaseName(), error);
  }
}

void RestoreDatabase(const Database& database, const BackupSource& source) {
  const fb::ServiceAddress address = fb::ServiceAddressOf(database.DatabaseName());
  try {
    fb::Service service = ServiceClient::Attach(database, address);
    service.Restore(address.database, source);
    service.Detach();
  } catch (const ServerError& error) {
    throw Reworded("Cannot restore", database.DatabaseName(), error);
  }
}

BackupHeader ReadBackupHeader(std::string_view first_bytes) {
  // The header record (0), then its attribute "backup format" (2) of 4 bytes, little-endian.
  constexpr unsigned kNewestFormat = 10;
  if (first_bytes.size() < kBackupHeaderSize || first_bytes[0] != 0 || first_bytes[1] != 2 ||
      first_bytes[2] != 4) {
    return BackupHeader::kNotABackup;
  }
  unsigned format = 0;
  for (int i = 0; i < 4; ++i) {
    format |= static_cast<unsigned>(static_cast<unsigned char>(first_bytes[3 + i])) << (8 * i);
  }
  if (format == 0) return BackupHeader::kNotABackup;
  return format > kNewestFormat ? BackupHeader::kTooNew : BackupHeader::kRestorable;
}

}  // namespace db
