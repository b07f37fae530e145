// Connections to databases that the server on loopback serves, through the data layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "db/database.h"
#include "server/test_server.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace testsupport {
namespace {

// What a connection the server refuses reports as the kind of its failure.
TEST(ServerConnectionTest, RefusedConnectionsReportTheirKind) {
  const ScratchServer& server = TestServer::Get().Login();
  const ScratchDatabase scratch(server, 3);
  const ScratchDatabase embedded(3);  // in a folder of this user's that the server cannot enter
  const struct {
    const char* name;
    std::string path;
    const char* user;
    std::string password;
    const char* kind;
  } cases[] = {
      {"wrong password", scratch.Path(), "SYSDBA", "errada", "LoginRefused"},
      {"unknown user", scratch.Path(), "NINGUEM", server.password, "LoginRefused"},
      {"missing file", "localhost:" + server.folder + "/nao-existe.fdb", "SYSDBA", server.password,
       "FileNotFound"},
      {"file closed to the server", "localhost:" + embedded.Path(), "SYSDBA", server.password,
       "Permission"},
      {"no server", "localhost/3059:" + server.folder + "/x.fdb", "SYSDBA", server.password,
       "ConnectionLost"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    db::Database database("ADCKesto");
    database.SetDatabaseName(c.path);
    database.SetUserName(c.user);
    database.SetPassword(c.password);
    EXPECT_EQ(ServerErrorKindOf([&] { database.Open(); }), c.kind);
  }
}

// A file name with characters beyond ASCII reaches the server as UTF-8, and the server's file
// system gets its bytes unchanged.
TEST(ServerConnectionTest, FileNamesWithAnyCharacterAreCreatedOpenedAndDropped) {
  const ScratchServer& server = TestServer::Get().Login();
  const std::string path = "localhost:" + server.folder + "/ação destino é.kst";
  const std::filesystem::path file = std::filesystem::path(server.folder) / u8"ação destino é.kst";

  db::CreateDatabase(path, 3, server.user, server.password, /*forced_writes=*/false);
  EXPECT_TRUE(std::filesystem::exists(file));
  {
    Connection connection(path, 3, server);
    EXPECT_EQ(Rows(connection.database, connection.transaction,
                   u"SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                   u"WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
              RowList{{u"TCPv4"}});
  }
  db::DropDatabase(path, server.user, server.password);
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace testsupport
