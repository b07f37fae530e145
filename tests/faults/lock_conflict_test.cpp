// Target rows that another connection has changed and not committed: the run waits for them no
// longer than the LockTimeout setting, then ends saying which table is locked and what to do; once
// the other connection lets go, the next run completes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "conversion/conversion_fixture.h"
#include "conversion/settings.h"
#include "support/held_rows.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

class LockConflictTest : public ConversionTest {
 protected:
  // Settings of the scratch databases read from a file, as an operator writes them, with these
  // lines added to [Connection].
  conversion::ConnectionSettings Load(const std::string& connection_lines) {
    const std::filesystem::path file =
        std::filesystem::path(target_->Path()).parent_path() / "norva2kesto.ini";
    std::ofstream(file) << "[Source]\nDatabase=" << source_->Path()
                        << "\n[Target]\nDatabase=" << target_->Path()
                        << "\n[Connection]\nUser=SYSDBA\n"
                        << connection_lines;
    return conversion::LoadSettings(file);
  }
};

TEST_F(LockConflictTest, LockTimeoutSettingIsSecondsWithThirtyByDefault) {
  CreateDatabases({});
  EXPECT_EQ(Load("").lock_timeout_seconds, 30u);
  EXPECT_EQ(Load("LockTimeout = 0\n").lock_timeout_seconds, 0u);
  EXPECT_EQ(Load("LockTimeout=86400\n").lock_timeout_seconds, 86400u);
  for (const char* wrong : {"", "abc", "-1", "1.5", "30s", "86401"}) {
    SCOPED_TRACE(wrong);
    try {
      Load(std::string("LockTimeout=") + wrong + "\n");
      ADD_FAILURE() << "accepted";
    } catch (const conversion::SettingsError& error) {
      const std::string file =
          (std::filesystem::path(target_->Path()).parent_path() / "norva2kesto.ini").string();
      EXPECT_EQ(error.what(), "Settings file '" + file + "': [Connection] LockTimeout='" + wrong +
                                  "' is not a number of seconds from 0 to 86400");
    }
  }
}

TEST_F(LockConflictTest, HeldRowsEndTheRunAfterTheTimeoutNamingTheirTable) {
  const std::string advice =
      "\nClose the other program that works on the target database and run the conversion again.";
  const struct {
    const char* held;
    const char* phase;
    std::string error;
  } cases[] = {
      // The clearing statement must delete the row.
      {"update ACADPROD set NOME = 'EM USO' where CODIGO = 99", "products",
       "Rows of table ACADPROD are locked by another connection: deadlock\n"
       "-update conflicts with concurrent update\n-concurrent transaction number is "},
      // The product sequence's register: the run cannot take the target for itself, and ends
      // before it changes anything.
      {"update ACADMEST set MST_DESCRICAO = 'EM USO' where MST_CADS = 'PRD'", "",
       "Rows of table ACADMEST are locked by another connection: lock time-out on wait "
       "transaction\n"},
      {"update ACADCLIE set NOME = 'EM USO' where CODIGO = 50", "customers",
       "Rows of table ACADCLIE are locked by another connection: deadlock\n"},
      // A product with the number the run gives its second one, inserted and not committed: after
      // the wait the server reports the duplicate, as it would for a committed one.
      {"insert into ACADPROD (CODIGO) values (2)", "products",
       "violation of PRIMARY or UNIQUE KEY constraint \"INTEG_6\" on table \"ACADPROD\"\n"
       "-Problematic key value is (\"CODIGO\" = 2)"},
  };
  CreateDatabases(WholeRunSource(3), WholeRunTarget());
  ASSERT_EQ(Run(), "");
  const RowList clean = TargetRows(*target_);

  for (const auto& test : cases) {
    SCOPED_TRACE(test.held);
    CreateDatabases(WholeRunSource(3), WholeRunTarget());
    module_.Apply(Load("LockTimeout=1\n"));
    HeldRows held(*target_, TStr::FromUtf8(test.held));
    const std::string error = Run();
    EXPECT_EQ(error.rfind(test.error, 0), 0u) << error;
    if (error.rfind("Rows of table", 0) == 0) {
      EXPECT_EQ(error.substr(error.size() - advice.size()), advice);
    }
    EXPECT_EQ(observer_.failure.phase, test.phase);

    held.Release();
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(TargetRows(*target_), clean);
  }
}

}  // namespace
}  // namespace testsupport
