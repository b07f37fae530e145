// Runs against databases that a Firebird server on loopback serves: a whole run matches the
// embedded one, and a refused login or a missing database ends the run before the target changes.
#include <gtest/gtest.h>

#include "conversion/conversion_fixture.h"
#include "demo/schemas.h"
#include "server/test_server.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

class ServerRunTest : public ConversionTest {
 protected:
  const ScratchServer& server_ = TestServer::Get().Login();
};

TEST_F(ServerRunTest, WholeRunMatchesTheEmbeddedRun) {
  CreateDatabases(WholeRunSource(450), WholeRunTarget());
  ASSERT_EQ(Run(), "");
  const RowList embedded = TargetRows(*target_);

  CreateDatabases(WholeRunSource(450), WholeRunTarget(), server_);
  ASSERT_EQ(target_->Path().rfind("localhost:", 0), 0u);
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(ui_.informations, (std::vector<std::u16string>{u"pronto", u"pronto"}));
  EXPECT_EQ(TargetRows(*target_), embedded);
  // Both really went through the server.
  EXPECT_EQ(target_->Rows(u"select MON$REMOTE_PROTOCOL from MON$ATTACHMENTS "
                          u"where MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
            RowList{{u"TCPv4"}});
}

// A refused login, a missing database and a port where no server listens, at the source and at
// the target: the run ends at the connection that fails, names that database and never a
// password, and the target keeps its rows.
TEST_F(ServerRunTest, RefusedConnectionsEndTheRunBeforeTheTargetChanges) {
  const std::string missing = "localhost:" + server_.folder + "/nao-existe.fdb";
  const std::string no_server = "localhost/3059:" + server_.folder + "/x.fdb";
  const struct {
    const char* name;
    bool at_target;  // the source is then embedded, so that the run gets as far as the target
    std::string user;
    std::string password;
    std::string path;  // instead of the database's own, when set
    std::string reason;
  } cases[] = {
      {"wrong password, source", false, "SYSDBA", "errada", "", "user name and password"},
      {"wrong password, target", true, "SYSDBA", "errada", "", "user name and password"},
      {"unknown user, source", false, "NINGUEM", server_.password, "", "user name and password"},
      {"unknown user, target", true, "NINGUEM", server_.password, "", "user name and password"},
      {"missing file, source", false, "SYSDBA", server_.password, missing, "No such file"},
      {"missing file, target", true, "SYSDBA", server_.password, missing, "No such file"},
      {"no server, target", true, "SYSDBA", server_.password, no_server,
       "Failed to establish a connection"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    CreateDatabases(ProductRows(3), WholeRunTarget(), server_);
    if (test.at_target) {
      source_ = std::make_unique<ScratchDatabase>(1, Utf16(demo::NorvaSchema()));
      source_->Execute(ProductRows(3));
      settings_.source_database = source_->Path();
    }
    const RowList before = TargetRows(*target_);
    std::string& failing = test.at_target ? settings_.target_database : settings_.source_database;
    if (!test.path.empty()) failing = test.path;
    settings_.user = test.user;
    settings_.password = test.password;
    module_.Apply(settings_);

    const std::string error = Run();
    EXPECT_EQ(error.rfind("Cannot connect to database '" + failing + "': ", 0), 0u) << error;
    EXPECT_NE(error.find(test.reason), std::string::npos) << error;
    EXPECT_EQ(error.find(server_.password), std::string::npos);
    EXPECT_EQ(error.find("errada"), std::string::npos);
    EXPECT_EQ(observer_.failure.phase, "");
    EXPECT_TRUE(ui_.informations.empty());
    EXPECT_EQ(TargetRows(*target_), before);
  }
}

}  // namespace
}  // namespace testsupport
