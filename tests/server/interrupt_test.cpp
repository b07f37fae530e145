// SIGINT and SIGTERM to the headless converter: it stops at the next row boundary with its message
// and exit status, what it wrote is committed as a failed run leaves it, and the next run repairs
// the target. The target is reached through the server, so that the test can hold a row the
// converter waits for while it is signalled.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

#include "conversion/conversion_fixture.h"
#include "server/server_converter_test.h"
#include "server/test_server.h"
#include "support/held_rows.h"
#include "support/process.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

class InterruptTest : public ServerConverterTest {
 protected:
  // Waits until a batch of the product phase is committed, within the patience of the tests.
  bool WaitForFirstBatch() const {
    for (int attempt = 0; attempt < 6000; ++attempt) {
      if (target_->Rows(u"select count(*) from ACADPROD") == RowList{{u"200"}}) return true;
      ::usleep(20000);
    }
    return false;
  }
};

TEST_F(InterruptTest, StopsAtARowBoundaryAndTheNextRunRepairs) {
  CreateDatabases(WholeRunSource(300), WholeRunTarget(), server_.Login());
  ASSERT_EQ(Run(), "");
  const RowList clean = TargetRows(*target_);
  const struct {
    int signal_number;
    const char* name;
    int exit_status;
  } cases[] = {{SIGTERM, "SIGTERM", 143}, {SIGINT, "SIGINT", 130}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    CreateDatabases(WholeRunSource(300), WholeRunTarget(), server_.Login());
    // The converter commits product 200, then waits at product 250 until the holder lets go.
    HeldRows held(*target_, u"insert into ACADPROD (CODIGO) values (250)");
    ChildProcess converter(NORVA2KESTO_CLI, Arguments());
    ASSERT_TRUE(WaitForFirstBatch()) << converter.Err();
    converter.Signal(test.signal_number);
    // Once the converter has taken the signal, it may go on.
    ASSERT_TRUE(converter.WaitForErr(
        std::string(test.name) +
        " received: the run stops after the current row; send it again to stop at once."))
        << converter.Err();
    held.Release();
    const ProcessResult stopped = converter.Wait();

    EXPECT_EQ(stopped.exit_status, test.exit_status) << stopped.err;
    EXPECT_NE(stopped.err.find(std::string("stopped by ") + test.name +
                               "; the next run repairs the target."),
              std::string::npos)
        << stopped.err;
    EXPECT_EQ(stopped.out.find("pronto"), std::string::npos);
    // Every row it wrote is there: the first 200 committed by the run, the rest as it exited.
    std::smatch last_row;
    ASSERT_TRUE(std::regex_search(stopped.err, last_row,
                                  std::regex("in phase products at source row ([0-9]+)")))
        << stopped.err;
    const std::u16string written = TStr::FromUtf8(last_row[1].str());
    EXPECT_GT(std::stoi(last_row[1].str()), 200);
    // The wait, and so the stop, comes at product 250, or where the block that holds it is sent.
    EXPECT_LT(std::stoi(last_row[1].str()), 250 + 128);
    EXPECT_EQ(target_->Rows(u"select count(*), min(CODIGO), max(CODIGO) from ACADPROD"),
              (RowList{{written, u"1", written}}));
    EXPECT_EQ(target_->Rows(u"select MST_PROX from ACADMEST where MST_CADS = 'PRD'"),
              RowList{{u"1"}});

    const ProcessResult repaired = RunProcess(NORVA2KESTO_CLI, Arguments());
    EXPECT_EQ(repaired.exit_status, 0) << repaired.err;
    EXPECT_EQ(TargetRows(*target_), clean);
  }
}

// A second signal ends the converter at once, where the first waits for the current row: here a
// row another connection holds. The converter's open transaction goes with it; the batches it
// committed stay, as after a failed run, and the next run repairs the target.
TEST_F(InterruptTest, ASecondSignalEndsTheConverterAtOnce) {
  CreateDatabases(WholeRunSource(300), WholeRunTarget(), server_.Login());
  ASSERT_EQ(Run(), "");
  const RowList clean = TargetRows(*target_);
  CreateDatabases(WholeRunSource(300), WholeRunTarget(), server_.Login());
  HeldRows held(*target_, u"insert into ACADPROD (CODIGO) values (250)");
  ChildProcess converter(NORVA2KESTO_CLI, Arguments());
  ASSERT_TRUE(WaitForFirstBatch()) << converter.Err();
  converter.Signal(SIGTERM);
  ASSERT_TRUE(converter.WaitForErr("send it again to stop at once.")) << converter.Err();
  converter.Signal(SIGTERM);
  const ProcessResult stopped = converter.Wait();

  EXPECT_EQ(stopped.exit_status, 128 + SIGTERM) << stopped.err;
  EXPECT_EQ(stopped.err.find("stopped by SIGTERM;"), std::string::npos) << stopped.err;
  held.Release();
  EXPECT_EQ(target_->Rows(u"select count(*), max(CODIGO) from ACADPROD"),
            (RowList{{u"200", u"200"}}));
  const ProcessResult repaired = RunProcess(NORVA2KESTO_CLI, Arguments());
  EXPECT_EQ(repaired.exit_status, 0) << repaired.err;
  EXPECT_EQ(TargetRows(*target_), clean);
}

}  // namespace
}  // namespace testsupport
