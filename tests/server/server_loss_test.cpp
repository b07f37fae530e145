// The server goes away in the middle of a phase: the run ends saying the connection was lost, the
// batches committed before stay, and the next run, on the same data-access objects as the window's
// next press, leaves the target as a clean run does.
#include <gtest/gtest.h>

#include "conversion/conversion_fixture.h"
#include "server/test_server.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

class ServerLossTest : public ConversionTest {};

TEST_F(ServerLossTest, BatchesCommittedBeforeTheLossStayAndTheNextRunRepairs) {
  const TestServer& server = TestServer::Get();
  CreateDatabases(WholeRunSource(600), WholeRunTarget(), server.Login());
  ASSERT_EQ(Run(), "");
  const RowList clean = TargetRows(*target_);

  for (const char* loss : {"kill", "halt"}) {
    SCOPED_TRACE(loss);
    CreateDatabases(WholeRunSource(600), WholeRunTarget(), server.Login());
    observer_.on_batch_committed = [&](long long rows) {
      if (rows == 400) server.Control(loss);
    };
    const std::string error = Run();
    observer_.on_batch_committed = nullptr;
    server.Control("resume");

    EXPECT_EQ(error.rfind("The connection to database '" + target_->Path() + "' was lost: ", 0), 0u)
        << error;
    EXPECT_NE(error.find("run the conversion again when the server is back"), std::string::npos);
    EXPECT_EQ(observer_.failure.phase, "products");
    EXPECT_EQ(target_->Rows(u"select count(*), min(CODIGO), max(CODIGO) from ACADPROD"),
              (RowList{{u"400", u"1", u"400"}}));

    ASSERT_EQ(Run(), "");
    EXPECT_EQ(TargetRows(*target_), clean);
  }
}

}  // namespace
}  // namespace testsupport
