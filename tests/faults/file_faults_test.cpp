// Databases the run cannot use as they are: a read-only target, a file that is no Firebird
// database, a source another process holds open. Each ends the run with an error that names the
// database, before anything in the target changes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "conversion/conversion_fixture.h"
#include "support/process.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

class FileFaultsTest : public ConversionTest {
 protected:
  void SetUp() override {
    CreateDatabases(ProductRows(3), WholeRunTarget());
    before_ = TargetRows(*target_);
  }

  RowList before_;
};

// Firebird's own read-only mode: the target opens, and its first change is refused.
TEST_F(FileFaultsTest, ReadOnlyDatabaseEndsTheRunBeforeAnyChange) {
  const ProcessResult gfix =
      RunProcess("/usr/bin/gfix", {"-mode", "read_only", "-user", "SYSDBA", target_->Path()});
  ASSERT_EQ(gfix.exit_status, 0) << gfix.err;

  EXPECT_EQ(Run(), "The target database '" + target_->Path() +
                       "' is read-only. Make it writable (gfix -mode read_write) and run the "
                       "conversion again. Nothing was changed.");
  EXPECT_EQ(observer_.failure.phase, "");
  EXPECT_TRUE(ui_.informations.empty());
  EXPECT_EQ(TargetRows(*target_), before_);
}

// A file the engine may only read, on a read-only mount (as root, in a mount namespace of the
// converter's own) or without write permission (as anybody else): the target does not even open.
TEST_F(FileFaultsTest, TargetFileThatCannotBeWrittenIsRefusedAtConnection) {
  const std::string folder = std::filesystem::path(target_->Path()).parent_path();
  std::vector<std::string> arguments = {"--source",      source_->Path(), "--target",
                                        target_->Path(), "--user",        "SYSDBA"};
  std::string program = NORVA2KESTO_CLI;
  if (::geteuid() == 0) {
    arguments.insert(arguments.begin(),
                     {"--mount", "--propagation", "private", "sh", "-c",
                      "mount -o bind,ro \"$0\" \"$0\" && exec \"$@\"", folder, program});
    program = "/usr/bin/unshare";
  } else {
    std::filesystem::permissions(target_->Path(), std::filesystem::perms::owner_read);
  }
  const ProcessResult result = RunProcess(program, arguments);
  std::filesystem::permissions(
      target_->Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_NE(
      result.err.find("the run failed: Cannot connect to database '" + target_->Path() +
                      "': no permission for read-write access to database " + target_->Path()),
      std::string::npos)
      << result.err;
  EXPECT_EQ(TargetRows(*target_), before_);
}

TEST_F(FileFaultsTest, FileThatIsNoFirebirdDatabaseIsRefusedAtConnection) {
  const std::string not_a_database = std::filesystem::path(target_->Path()).parent_path() / "x.fdb";
  const struct {
    const char* name;
    std::string contents;
    bool as_target;
  } cases[] = {
      {"text as source", "[Connection]\nUser=SYSDBA\n", false},
      {"text as target", "[Connection]\nUser=SYSDBA\n", true},
      {"a page of zeros as target", std::string(8192, '\0'), true},
      {"empty file as target", "", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::ofstream(not_a_database, std::ios::binary) << test.contents;
    conversion::ConnectionSettings settings = settings_;
    (test.as_target ? settings.target_database : settings.source_database) = not_a_database;
    module_.Apply(settings);

    const std::string error = Run();
    EXPECT_EQ(error.rfind("Cannot connect to database '" + not_a_database + "': ", 0), 0u) << error;
    EXPECT_EQ(observer_.failure.phase, "");
    EXPECT_EQ(Contents(not_a_database), test.contents);
    EXPECT_EQ(TargetRows(*target_), before_);
  }
}

// The embedded engine opens a file for one process at a time: while isql holds the source, the run
// cannot open it; once isql has gone, it can.
TEST_F(FileFaultsTest, SourceHeldByAnotherProcessIsRefusedAtConnection) {
  ChildProcess isql("/usr/bin/isql-fb", {"-q", "-user", "SYSDBA", source_->Path()}, {},
                    /*with_input=*/true);
  isql.WriteInput("select 'held' from RDB$DATABASE;\n");
  ASSERT_TRUE(isql.WaitForOut("held")) << isql.Err();

  const std::string error = Run();
  EXPECT_EQ(error.rfind("Cannot connect to database '" + source_->Path() + "': ", 0), 0u) << error;
  EXPECT_NE(error.find("\nAnother program has the database file open: close it and run the "
                       "conversion again."),
            std::string::npos)
      << error;
  EXPECT_EQ(observer_.failure.phase, "");
  EXPECT_FALSE(module_.ADCKesto.Connected());
  EXPECT_EQ(TargetRows(*target_), before_);

  EXPECT_EQ(isql.Wait().exit_status, 0);
  EXPECT_EQ(Run(), "");
}

}  // namespace
}  // namespace testsupport
