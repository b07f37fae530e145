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

// A database of another version's on-disk structure: a copy of a database whose header says so
// (the structure's number, with Firebird's own mark 0x8000, in bytes 18 and 19 of the header
// page). The message says which engines write it and what the operator can do.
TEST_F(FileFaultsTest, DatabaseOfAnotherOnDiskStructureNamesItsMakersAndTheWaysForward) {
  const std::string copy = std::filesystem::path(target_->Path()).parent_path() / "old.fdb";
  const struct {
    const char* name;
    unsigned char structure;
    bool as_target;
    std::vector<std::string> parts;  // of the message, in order
  } cases[] = {
      {"Firebird 2.5 as source",
       11,
       false,
       {"The source database '" + copy +
            "' has the on-disk structure 11 of an older engine, written by Firebird 2.0, 2.1 "
            "(11.1) and 2.5 (11.2), and InterBase 7: this program's Firebird 3 engine cannot open "
            "it in place. There are two ways forward:\n- back it up with the gbak of the version "
            "that made it (gbak -b " +
            copy + " backup.fbk) and restore the backup here with gbak -c",
        "\n- or name it as host:path of a server of the version that made it (for example "
        "servidor:" +
            copy + ").\nThen run the conversion again."}},
      {"Firebird 1.5 as target",
       10,
       true,
       {"The target database '" + copy +
        "' has the on-disk structure 10 of an older engine, written by InterBase 6, Firebird 1.0 "
        "and Firebird 1.5 (10.1):"}},
      {"Firebird 4 as target",
       13,
       true,
       {"The target database '" + copy +
        "' has the on-disk structure 13, written by Firebird 4 and 5, and InterBase 2009: this "
        "program's Firebird 3 engine cannot open it.\nName it as host:path of a server of the "
        "version that made it"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::filesystem::copy_file(source_->Path(), copy,
                               std::filesystem::copy_options::overwrite_existing);
    {
      std::fstream header(copy, std::ios::in | std::ios::out | std::ios::binary);
      header.seekp(18);
      header.put(static_cast<char>(test.structure)).put(static_cast<char>(0x80));
    }
    const std::string before = Contents(copy);
    conversion::ConnectionSettings settings = settings_;
    (test.as_target ? settings.target_database : settings.source_database) = copy;
    module_.Apply(settings);

    const std::string error = Run();
    std::size_t at = 0;
    for (const std::string& part : test.parts) {
      at = error.find(part, at);
      EXPECT_NE(at, std::string::npos) << part << "\nin: " << error;
    }
    EXPECT_TRUE(observer_.failure.nothing_changed);
    EXPECT_EQ(Contents(copy), before);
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
