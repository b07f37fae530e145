// A run holds its target from before its check to its end, through the server too: a second
// converter on the same target is refused before it changes anything, a killed run leaves no
// hold, and a backup through the services API reads the database while the hold is held.
#include "conversion/target_hold.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>

#include "conversion/conversion_fixture.h"
#include "db/error.h"
#include "server/server_converter_test.h"
#include "server/test_server.h"
#include "support/held_rows.h"
#include "support/process.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

class TargetHoldTest : public ServerConverterTest {
 protected:
  // The target's rows after a clean run of the same data, then fresh databases.
  RowList CleanRun(int products) {
    CreateDatabases(WholeRunSource(products), WholeRunTarget(), server_.Login());
    EXPECT_EQ(Run(), "");
    const RowList clean = TargetRows(*target_);
    CreateDatabases(WholeRunSource(products), WholeRunTarget(), server_.Login());
    return clean;
  }
};

// The second starts while the first holds the target (stopped by SIGSTOP, so that its connection
// is idle on the server: an attachment that waits for a locked row answers the monitoring tables
// only when its wait ends, and so would the refusal).
TEST_F(TargetHoldTest, OfTwoConvertersOnOneTargetOneRunsAndTheOtherChangesNothing) {
  const RowList clean = CleanRun(1000);
  for (int attempt = 0; attempt < 3; ++attempt) {
    SCOPED_TRACE(attempt);
    if (attempt > 0) CreateDatabases(WholeRunSource(1000), WholeRunTarget(), server_.Login());
    const std::string refused = "Another conversion is running on the target database '" +
                                target_->Path() + "'. Nothing was changed.";
    ChildProcess first(NORVA2KESTO_CLI, Arguments());
    // The check's progress comes after the hold is taken.
    ASSERT_TRUE(first.WaitForErr("checking products")) << first.Err();
    first.Signal(SIGSTOP);
    const ProcessResult second = RunProcess(NORVA2KESTO_CLI, Arguments());
    first.Signal(SIGCONT);
    EXPECT_EQ(second.exit_status, 1);
    EXPECT_NE(second.err.find(refused), std::string::npos) << second.err;
    const ProcessResult winner = first.Wait();
    EXPECT_EQ(winner.exit_status, 0) << winner.err;
    EXPECT_NE(winner.out.find("pronto"), std::string::npos) << winner.err;
    EXPECT_EQ(TargetRows(*target_), clean);
  }
}

TEST_F(TargetHoldTest, AKilledRunLeavesNoHold) {
  const RowList clean = CleanRun(300);
  // Killed while it waits at product 250.
  HeldRows held(*target_, u"insert into ACADPROD (CODIGO) values (250)");
  ChildProcess converter(NORVA2KESTO_CLI, Arguments());
  bool writing = false;
  for (int attempt = 0; attempt < 6000 && !writing; ++attempt) {
    writing = target_->Rows(u"select count(*) from ACADPROD where CODIGO = 200") == RowList{{u"1"}};
    if (!writing) ::usleep(20000);
  }
  ASSERT_TRUE(writing) << converter.Err();
  converter.Signal(SIGKILL);
  EXPECT_EQ(converter.Wait().exit_status, 128 + SIGKILL);
  held.Release();

  const ProcessResult next = RunProcess(NORVA2KESTO_CLI, Arguments());
  EXPECT_EQ(next.exit_status, 0) << next.err;
  EXPECT_EQ(TargetRows(*target_), clean);
}

// What the hold allows others: reading, a backup through the services API included; what it
// refuses: another hold, which waits for the lock time-out and then fails.
TEST_F(TargetHoldTest, WhileHeldTheTargetCanBeReadAndBackedUpButNotHeldAgain) {
  CreateDatabases(WholeRunSource(3), WholeRunTarget(), server_.Login());
  module_.ADCKesto.Open();
  conversion::TargetHold hold(module_);

  const std::string path = target_->Path().substr(target_->Path().find(':') + 1);
  const ProcessResult backup =
      RunProcess("/usr/bin/gbak", {"-b", "-se", "localhost:service_mgr", "-user", "SYSDBA",
                                   "-password", server_.Login().password, path, "stdout"});
  EXPECT_EQ(backup.exit_status, 0) << backup.err;
  EXPECT_GT(backup.out.size(), 10000u);
  EXPECT_EQ(target_->Rows(u"select MST_PROX from ACADMEST where MST_CADS = 'PRD'"),
            RowList{{u"1"}});

  conversion::DataModule other;
  conversion::ConnectionSettings settings = settings_;
  settings.lock_timeout_seconds = 1;
  other.Apply(settings);
  other.ADCKesto.Open();
  try {
    conversion::TargetHold second(other);
    ADD_FAILURE() << "held twice";
  } catch (const db::ServerError& error) {
    EXPECT_EQ(error.GetKind(), db::ServerError::Kind::kLockConflict) << error.what();
  }
}

}  // namespace
}  // namespace testsupport
