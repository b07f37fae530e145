// The kind of failure a ServerError carries, read from real failures of the engine.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "support/error_of.h"
#include "support/process.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::Connection;
using testsupport::ScratchDatabase;
using testsupport::ServerErrorKindOf;
namespace fs = std::filesystem;

void Exec(Connection& connection, const std::u16string& sql) {
  Query query("QryKesto", connection.database, connection.transaction);
  query.SQL().Add(sql);
  query.ExecSQL();
}

void Attach(const std::string& path) {
  Database database("ADCKesto");
  database.SetDatabaseName(path);
  database.SetUserName("SYSDBA");
  database.Open();
}

TEST(ServerErrorTest, KindsOfFailuresOfThisProcess) {
  const ScratchDatabase scratch(
      3, {u"CREATE TABLE T (N INTEGER PRIMARY KEY, S VARCHAR(3))", u"INSERT INTO T VALUES (1, 'a')",
          u"INSERT INTO T VALUES (2, 'b')"});
  const fs::path folder = fs::path(scratch.Path()).parent_path();
  const auto file = [&](const char* name, const std::string& contents) {
    std::ofstream(folder / name, std::ios::binary) << contents;
    return (folder / name).string();
  };
  const auto first = scratch.Connect();
  const auto second = scratch.Connect();
  second->transaction.SetLockTimeout(1);

  const struct {
    const char* name;
    std::function<void()> action;
    const char* kind;
  } cases[] = {
      {"syntax error", [&] { Exec(*first, u"SELECT FROM"); }, "Other"},
      {"duplicate key", [&] { Exec(*first, u"INSERT INTO T VALUES (1, 'c')"); }, "KeyViolation"},
      {"too long text", [&] { Exec(*first, u"UPDATE T SET S = 'abcd'"); }, "StringTruncation"},
      {"no such file", [&] { Attach((folder / "none.fdb").string()); }, "FileNotFound"},
      {"no such folder", [&] { Attach("/nonexistent/folder/x.fdb"); }, "FileNotFound"},
      {"a file on the path", [&] { Attach(file("plain", "x") + "/x.fdb"); }, "FileNotFound"},
      {"text file", [&] { Attach(file("text.fdb", std::string(20000, 'x'))); }, "NotADatabase"},
      {"page of zeros", [&] { Attach(file("zeros.fdb", std::string(8192, '\0'))); },
       "NotADatabase"},
      {"empty file", [&] { Attach(file("empty.fdb", "")); }, "NotADatabase"},
      {"a folder", [&] { Attach(folder.string()); }, "NotADatabase"},
      // A copy whose header says Firebird 2.x made it (on-disk structure 11).
      {"an older on-disk structure",
       [&] {
         std::ifstream in(scratch.Path(), std::ios::binary);
         std::string contents((std::istreambuf_iterator<char>(in)), {});
         contents[18] = 0x0B;
         contents[19] = static_cast<char>(0x80);
         Attach(file("ods11.fdb", contents));
       },
       "UnsupportedStructure"},
      // Row 1 changed and not committed by the first connection: the second waits one second.
      {"lock time-out",
       [&] {
         Exec(*first, u"UPDATE T SET S = 'x' WHERE N = 1");
         Exec(*second, u"UPDATE T SET S = 'y' WHERE N = 1");
       },
       "LockConflict"},
      // Row 2 changed and committed after the second connection's snapshot began.
      {"update conflict",
       [&] {
         first->transaction.Rollback();
         Exec(*second, u"UPDATE T SET S = 'y' WHERE N = 1");
         Exec(*first, u"UPDATE T SET S = 'x' WHERE N = 2");
         first->transaction.Commit();
         Exec(*second, u"UPDATE T SET S = 'y' WHERE N = 2");
       },
       "LockConflict"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ServerErrorKindOf(c.action), c.kind);
  }
  // The structure's major version is kept for the message that names the engines writing it.
  try {
    Attach((folder / "ods11.fdb").string());
    ADD_FAILURE() << "an ODS 11 file was opened";
  } catch (const ServerError& error) {
    EXPECT_EQ(error.FoundStructure(), 11);
  }
}

// Firebird's own read-only mode, and a file that another process holds open: the embedded engine
// opens a file for one process at a time.
TEST(ServerErrorTest, KindsOfFailuresCausedByOtherPrograms) {
  const ScratchDatabase scratch(3, {u"CREATE TABLE T (N INTEGER)"});
  {
    testsupport::ChildProcess isql("/usr/bin/isql-fb", {"-q", "-user", "SYSDBA", scratch.Path()},
                                   {}, /*with_input=*/true);
    isql.WriteInput("select 'held' from RDB$DATABASE;\n");
    ASSERT_TRUE(isql.WaitForOut("held")) << isql.Err();
    EXPECT_EQ(ServerErrorKindOf([&] { Attach(scratch.Path()); }), "FileInUse");
    EXPECT_EQ(isql.Wait().exit_status, 0);
  }
  const testsupport::ProcessResult gfix = testsupport::RunProcess(
      "/usr/bin/gfix", {"-mode", "read_only", "-user", "SYSDBA", scratch.Path()});
  ASSERT_EQ(gfix.exit_status, 0) << gfix.err;
  const auto connection = scratch.Connect();
  EXPECT_EQ(ServerErrorKindOf([&] { Exec(*connection, u"INSERT INTO T VALUES (1)"); }),
            "ReadOnlyDatabase");
}

// Files and lock folders that the operating system keeps from a user: a child process attaches as
// that user (as nobody when the tests run as root, since root passes every permission check).
TEST(ServerErrorTest, KindsOfFailuresOfPermissions) {
  const ScratchDatabase scratch(3);
  const fs::path folder = fs::path(scratch.Path()).parent_path();
  fs::permissions(folder, fs::perms::all);  // nobody must reach the files
  const auto make_folder = [&](const char* name, fs::perms perms) {
    fs::create_directory(folder / name);
    fs::permissions(folder / name, perms);
    return (folder / name).string() + "/";
  };
  const auto copy = [&](const char* name, fs::perms perms) {
    fs::copy_file(scratch.Path(), folder / name);
    fs::permissions(folder / name, perms);
    return (folder / name).string();
  };
  const std::string lock_folder = make_folder("lock", fs::perms::all | fs::perms::sticky_bit);
  const std::string closed_folder = make_folder("closed", fs::perms::none);
  const std::string foreign_lock_folder = make_folder("foreign", fs::perms::all);
  std::ofstream(foreign_lock_folder + "fb_init").flush();
  fs::permissions(foreign_lock_folder + "fb_init", fs::perms::none);  // another user's lock file

  const struct {
    const char* name;
    std::string database;
    std::string lock_folder;
    const char* kind;
  } cases[] = {
      {"file closed to the user", copy("closed.fdb", fs::perms::none), lock_folder, "Permission"},
      {"file the user may only read",
       copy("read.fdb", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read),
       lock_folder, "Permission"},
      {"lock folder closed to the user", scratch.Path(), closed_folder, "LockFolderNotAccessible"},
      {"lock file of another user", scratch.Path(), foreign_lock_folder, "LockFolderNotAccessible"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string program = NORVA2KESTO_ATTACH_PROBE;
    std::vector<std::string> arguments = {c.database};
    if (::geteuid() == 0) {
      arguments.insert(arguments.begin(),
                       {"--reuid=nobody", "--regid=nogroup", "--clear-groups", program});
      program = "/usr/bin/setpriv";
    }
    const testsupport::ProcessResult result =
        testsupport::RunProcess(program, arguments, {"FIREBIRD_LOCK=" + c.lock_folder});
    ASSERT_EQ(result.exit_status, 0) << result.err;
    EXPECT_EQ(result.out.substr(0, result.out.find('\n')), c.kind) << result.out;
  }
}

}  // namespace
}  // namespace db
