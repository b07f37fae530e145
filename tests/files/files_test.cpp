// Files written for the operator: what a destination may not be, a write that is complete or
// absent, and the user data folder that is the user's alone. On real files and a real database.
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "files/atomic_file.h"
#include "files/destination.h"
#include "files/stamped_name.h"
#include "files/user_data.h"
#include "support/scratch_database.h"
#include "support/temp_folder.h"

namespace files {
namespace {

std::string Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& file, const std::string& text) {
  std::ofstream(file, std::ios::binary) << text;
}

uid_t Nobody() {
  const passwd* nobody = ::getpwnam("nobody");
  return nobody != nullptr ? nobody->pw_uid : 65534;
}

unsigned Mode(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// Names in `folder` besides `expected`: a temporary left behind shows here.
std::size_t Entries(const std::filesystem::path& folder) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(folder),
                                                std::filesystem::directory_iterator()));
}

class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    ::setenv(name, value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Every destination that must not be overwritten is refused before a byte is written, whatever
// name it is given, and stays byte for byte as it was.
TEST(DestinationTest, RefusesWhatMustNotBeOverwrittenAndLeavesItAsItWas) {
  testsupport::TempFolder folder;
  const testsupport::ScratchDatabase database(3);
  const std::filesystem::path run_database = database.Path();
  const std::filesystem::path copy = folder / "copia.fdb";  // any database, not the run's
  std::filesystem::copy_file(run_database, copy);
  // A database of Firebird 2 (on-disk structure 11), which this engine cannot even open.
  const std::filesystem::path old_database = folder / "antiga.gdb";
  {
    std::string bytes = Read(run_database).substr(0, 8192);
    bytes[18] = '\x0B';
    bytes[19] = '\x80';
    Write(old_database, bytes);
  }
  const std::filesystem::path hard_link = folder / "link-fisico.csv";
  std::filesystem::create_hard_link(run_database, hard_link);
  const std::filesystem::path dotted = run_database.parent_path() / ".." /
                                       run_database.parent_path().filename() /
                                       run_database.filename();
  const std::filesystem::path plain = folder / "plain.txt";
  Write(plain, "the text of a file a link points to\n");
  const std::filesystem::path symlink = folder / "report.csv";
  std::filesystem::create_symlink(plain, symlink);
  const std::filesystem::path dangling = folder / "dangling.csv";
  std::filesystem::create_symlink(folder / "nothing-here", dangling);
  const std::filesystem::path others = folder / "others.csv";
  Write(others, "kind,phase\r\n");
  ASSERT_EQ(::chown(others.c_str(), Nobody(), Nobody()), 0);

  const struct {
    const char* what;
    std::filesystem::path destination;
    std::string reason_starts;
  } cases[] = {
      {"the run's database", run_database, "it is the database '" + run_database.string()},
      {"the run's database through a hard link", hard_link,
       "it is the database '" + run_database.string()},
      {"the run's database through dir/../", dotted, "it is the database '"},
      {"a copy of a database", copy, "it is a Firebird database"},
      {"a database of Firebird 2", old_database, "it is a Firebird database"},
      {"a symbolic link", symlink, "it is a symbolic link"},
      {"a symbolic link to nothing", dangling, "it is a symbolic link"},
      {"a folder", folder.Path(), "it is a folder, a device or a pipe"},
      {"a device", "/dev/null", "it is a folder, a device or a pipe"},
      {"another user's file", others, "it belongs to another user"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.what);
    const bool is_file = std::filesystem::is_regular_file(test_case.destination);
    const std::string before = is_file ? Read(test_case.destination) : "";
    const std::string plain_before = Read(plain);
    const std::size_t entries = Entries(folder.Path());
    try {
      AtomicFile file(test_case.destination, {run_database});
      ADD_FAILURE() << "accepted";
    } catch (const FileError& error) {
      EXPECT_EQ(error.GetKind(), FileError::Kind::kRefused);
      EXPECT_EQ(error.Reason().rfind(test_case.reason_starts, 0), 0u) << error.Reason();
      EXPECT_EQ(std::string(error.what()),
                "Cannot write '" + test_case.destination.string() + "': " + error.Reason());
    }
    if (is_file) {
      EXPECT_EQ(Read(test_case.destination), before);
    }
    EXPECT_EQ(Read(plain), plain_before);
    EXPECT_EQ(Entries(folder.Path()), entries);  // no temporary
  }
  // What may be written: a new name, a file of one's own, names that are no local file.
  for (const std::filesystem::path& accepted : {folder / "new.csv", plain}) {
    SCOPED_TRACE(accepted);
    EXPECT_NO_THROW(CheckDestination(accepted, {run_database, "localhost:/x/y.fdb", "ALIAS"}));
  }
  EXPECT_THROW(CheckDestination(folder / "none" / "r.csv"), FileError);
}

// Kept files are removed oldest first: the order they were named in, which the names as text do not
// give ("-2.csv" sorts before ".csv") and their times cannot (one clock tick, one time).
TEST(StampedNameTest, OrdersNamesAsTheyWereMadeAndKnowsNoOthers) {
  const char* made_in_order[] = {"findings-20270103-235959.csv", "findings-20270104-000000.csv",
                                 "findings-20270104-000000-2.csv", "findings-20270104-000000-9.csv",
                                 "findings-20270104-000000-10.csv"};
  for (std::size_t i = 1; i < std::size(made_in_order); ++i) {
    const auto earlier = ParseStampedName(made_in_order[i - 1], "findings-", ".csv");
    const auto later = ParseStampedName(made_in_order[i], "findings-", ".csv");
    ASSERT_TRUE(earlier && later) << made_in_order[i];
    EXPECT_LT(*earlier, *later) << made_in_order[i - 1] << " before " << made_in_order[i];
  }
  for (const char* other : {"findings-20270104-000000.csv.tmp", "findings-2027010-000000.csv",
                            "findings-20270104x000000.csv", "findings-20270104-000000-.csv",
                            "findings-20270104-000000-a.csv", "mine-20270104-000000.csv",
                            "findings-20270104-000000 (copy).csv"}) {
    EXPECT_FALSE(ParseStampedName(other, "findings-", ".csv")) << other;
  }
}

TEST(AtomicFileTest, TheDestinationChangesOnlyWhenTheFileIsCompleteAndNothingStaysBehind) {
  testsupport::TempFolder folder;
  const std::filesystem::path destination = folder / "report.csv";
  Write(destination, "the report of an earlier run\n");
  ASSERT_EQ(::chmod(destination.c_str(), 0644), 0);
  {
    AtomicFile file(destination);
    file.Write("half of a ");
    EXPECT_EQ(Read(destination), "the report of an earlier run\n");
    // Not committed: as if the run failed.
  }
  EXPECT_EQ(Read(destination), "the report of an earlier run\n");
  EXPECT_EQ(Entries(folder.Path()), 1u);
  {
    AtomicFile file(destination);
    file.Write("a new report\n");
    file.Discard();
    EXPECT_TRUE(file.Commit());  // nothing left to commit
  }
  EXPECT_EQ(Read(destination), "the report of an earlier run\n");

  AtomicFile file(destination);
  file.Write("a new report\n");
  EXPECT_TRUE(file.Commit());
  EXPECT_EQ(Read(destination), "a new report\n");
  EXPECT_EQ(Mode(destination), 0600u);
  EXPECT_EQ(Entries(folder.Path()), 1u);
}

// Put in place while the file was written: checked again before the rename.
TEST(AtomicFileTest, ADestinationThatBecameALinkMeanwhileIsRefusedAtCommit) {
  testsupport::TempFolder folder;
  const std::filesystem::path destination = folder / "report.csv";
  const std::filesystem::path victim = folder / "victim.txt";
  Write(victim, "keep me\n");
  AtomicFile file(destination);
  file.Write("findings\n");
  std::filesystem::create_symlink(victim, destination);
  EXPECT_THROW(file.Commit(), FileError);
  file.Discard();
  EXPECT_EQ(Read(victim), "keep me\n");
  EXPECT_TRUE(std::filesystem::is_symlink(destination));
  EXPECT_EQ(Entries(folder.Path()), 2u);
}

TEST(AtomicFileTest, NeverReplaceLeavesATakenNameAndCommitsUnderAnother) {
  testsupport::TempFolder folder;
  const std::filesystem::path taken = folder / "findings-1.csv";
  Write(taken, "a report of the same second\n");
  AtomicFile file(taken, {}, AtomicFile::Replace::kNever);
  file.Write("mine\n");
  EXPECT_FALSE(file.Commit());
  EXPECT_EQ(Read(taken), "a report of the same second\n");
  EXPECT_TRUE(file.CommitAs(folder / "findings-2.csv"));
  EXPECT_EQ(Read(folder / "findings-2.csv"), "mine\n");
  EXPECT_EQ(Entries(folder.Path()), 2u);
}

TEST(UserDataFolderTest, FollowsXdgDataHomeElseHome) {
  const ScopedEnvironment home("HOME", "/home/operador");
  {
    const ScopedEnvironment data("XDG_DATA_HOME", "/dados");
    EXPECT_EQ(UserDataFolder(), std::filesystem::path("/dados/norva2kesto"));
  }
  for (const char* ignored : {"", "relativa/dados"}) {
    const ScopedEnvironment data("XDG_DATA_HOME", ignored);
    EXPECT_EQ(UserDataFolder(), std::filesystem::path("/home/operador/.local/share/norva2kesto"));
  }
}

// The folders are made private, and one that someone else could write to is refused, with
// nothing written into it.
TEST(UserDataFolderTest, MadePrivateAndRefusedWhenOthersMayWriteOrOwnIt) {
  testsupport::TempFolder folder;
  const ScopedEnvironment data("XDG_DATA_HOME", (folder / "data").string());
  const std::filesystem::path made = PrivateDataFolder("reports");
  EXPECT_EQ(made, folder / "data" / "norva2kesto" / "reports");
  for (const std::filesystem::path& path :
       {folder / "data", folder / "data" / "norva2kesto", made}) {
    EXPECT_EQ(Mode(path), 0700u) << path;
  }

  const struct {
    const char* what;
    std::filesystem::path folder;
    unsigned mode;
    bool other_owner;
    std::string reason_starts;
  } cases[] = {
      {"the data folder writable by all", folder / "data" / "norva2kesto", 0777, false,
       "other users may write to it"},
      {"the reports folder writable by all", made, 0777, false, "other users may write to it"},
      {"the reports folder writable by the group", made, 0770, false,
       "other users may write to it"},
      {"the data folder of another user", folder / "data" / "norva2kesto", 0700, true,
       "it belongs to another user"},
      {"the reports folder of another user", made, 0700, true, "it belongs to another user"},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.what);
    ASSERT_EQ(::chmod(test_case.folder.c_str(), test_case.mode), 0);
    if (test_case.other_owner) {
      ASSERT_EQ(::chown(test_case.folder.c_str(), Nobody(), -1), 0);
    }
    try {
      PrivateDataFolder("reports");
      ADD_FAILURE() << "accepted";
    } catch (const FileError& error) {
      EXPECT_EQ(error.GetKind(), FileError::Kind::kRefused);
      EXPECT_EQ(error.Path(), test_case.folder);
      EXPECT_EQ(error.Reason().rfind(test_case.reason_starts, 0), 0u) << error.what();
    }
    ASSERT_EQ(::chmod(test_case.folder.c_str(), 0700), 0);
    ASSERT_EQ(::chown(test_case.folder.c_str(), ::geteuid(), -1), 0);
    EXPECT_EQ(Entries(made), 0u);
  }
  EXPECT_EQ(PrivateDataFolder(), folder / "data" / "norva2kesto");
}

}  // namespace
}  // namespace files
