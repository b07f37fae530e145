// The backup before the first change and the restore through a server: the bytes stream from the
// server's services manager to this process and back.
#include <gtest/gtest.h>

#include <filesystem>

#include "conversion/conversion_fixture.h"
#include "conversion/target_backup.h"
#include "db/database.h"
#include "server/test_server.h"
#include "support/run_data.h"
#include "support/temp_folder.h"

namespace testsupport {
namespace {

class ServerBackupTest : public ConversionTest {
 protected:
  const ScratchServer& server_ = TestServer::Get().Login();
};

TEST_F(ServerBackupTest, AFailedRunIsUndoneByTheRestoreOfItsBackup) {
  std::vector<std::u16string> source = WholeRunSource(450);
  const std::vector<std::u16string> suppliers = MoreSuppliers(25);
  source.insert(source.end(), suppliers.begin(), suppliers.end());
  std::vector<std::u16string> target = WholeRunTarget();
  for (const auto& more : {RefuseSupplier(117), UnrelatedTable()}) {
    target.insert(target.end(), more.begin(), more.end());
  }
  CreateDatabases(source, target, server_);
  ASSERT_EQ(target_->Path().rfind("localhost:", 0), 0u);
  const RowList before = EveryTargetRow(*target_);

  const TempFolder folder;
  conversion::RunOptions options;
  options.backup = conversion::BackupPlan{folder.Path() / "antes.fbk", 10};
  const std::string ended = Run(options);
  EXPECT_NE(ended.find("fornecedor recusado"), std::string::npos) << ended;
  EXPECT_FALSE(observer_.failure.nothing_changed);
  EXPECT_EQ(observer_.failure.backup, (folder.Path() / "antes.fbk").string());
  EXPECT_EQ(observer_.failure.restore_command, "norva2kesto-cli --restore '" +
                                                   (folder.Path() / "antes.fbk").string() +
                                                   "' --target '" + target_->Path() + "'");
  ASSERT_FALSE(sink_.findings.empty());
  EXPECT_EQ(sink_.findings.back().kind, conversion::FindingKind::kRunFailed);
  EXPECT_NE(EveryTargetRow(*target_), before);

  // The run's connections still hold the target: the restore refuses, and changes nothing.
  db::Database restorer("ADCKesto");
  restorer.CopySettingsFrom(module_.ADCKesto);
  const RowList failed = EveryTargetRow(*target_);
  try {
    conversion::RestoreTarget(restorer, folder.Path() / "antes.fbk");
    ADD_FAILURE() << "restored over a target in use";
  } catch (const conversion::BackupError& error) {
    EXPECT_NE(std::string(error.what()).find("Another connection holds the target"),
              std::string::npos)
        << error.what();
  }
  EXPECT_EQ(EveryTargetRow(*target_), failed);

  module_.ADCNorva.Close();
  module_.ADCKesto.Close();
  conversion::RestoreTarget(restorer, folder.Path() / "antes.fbk");
  EXPECT_EQ(EveryTargetRow(*target_), before);
}

}  // namespace
}  // namespace testsupport
