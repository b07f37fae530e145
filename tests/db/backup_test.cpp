// Backups streamed through the embedded engine's services manager, and restores from them.
#include "db/backup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/database.h"
#include "db/error.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::RowList;
using testsupport::ScratchDatabase;
using testsupport::ServerErrorKindOf;

std::string BackUp(const Database& database) {
  std::string backup;
  BackUpDatabase(database, [&backup](const unsigned char* bytes, std::size_t length) {
    backup.append(reinterpret_cast<const char*>(bytes), length);
  });
  return backup;
}

void Restore(const Database& database, const std::string& backup) {
  std::size_t position = 0;
  RestoreDatabase(database, [&](unsigned char* buffer, std::size_t capacity) {
    const std::size_t length = std::min(capacity, backup.size() - position);
    backup.copy(reinterpret_cast<char*>(buffer), length, position);
    position += length;
    return length;
  });
}

std::unique_ptr<Database> Named(const std::string& path) {
  auto database = std::make_unique<Database>("ADCKesto");
  database->SetDatabaseName(path);
  database->SetUserName("SYSDBA");
  database->SetPassword("masterkey");
  return database;
}

TEST(BackupTest, ARestoreBringsBackEveryRowOfTheBackup) {
  // Enough rows that the stream takes many answers of the services manager, and a blob.
  const ScratchDatabase target(
      3, {u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, NOME VARCHAR(60), "
          u"NOTA BLOB SUB_TYPE TEXT)",
          u"INSERT INTO T WITH RECURSIVE N (I) AS (SELECT 1 FROM RDB$DATABASE UNION ALL "
          u"SELECT I + 1 FROM N WHERE I < 150) SELECT A.I * 1000 + B.I, 'nome ' || A.I || '-' "
          u"|| B.I, 'nota ' || B.I FROM N A CROSS JOIN N B"});
  const std::u16string select = u"SELECT ID, NOME, NOTA FROM T ORDER BY ID";
  const RowList before = target.Rows(select);
  const std::unique_ptr<Database> database = Named(target.Path());

  const std::string backup = BackUp(*database);
  EXPECT_EQ(ReadBackupHeader(backup), BackupHeader::kRestorable);
  EXPECT_GT(backup.size(), 150u * 150 * 10);

  target.Execute({u"DELETE FROM T WHERE ID > 10", u"UPDATE T SET NOME = 'mudado'",
                  u"CREATE TABLE OUTRA (X INTEGER)"});
  Restore(*database, backup);
  EXPECT_EQ(target.Rows(select), before);
  EXPECT_EQ(ServerErrorKindOf([&] { target.Rows(u"SELECT X FROM OUTRA"); }), "Other");
}

TEST(BackupTest, FailuresLeaveAsServerErrorsNamingTheDatabase) {
  const ScratchDatabase folder(3);
  const std::string missing = folder.Path() + ".missing.fdb";
  const std::unique_ptr<Database> database = Named(missing);
  try {
    BackUp(*database);
    FAIL() << "a backup of a missing database succeeded";
  } catch (const ServerError& error) {
    EXPECT_EQ(testsupport::KindName(error.GetKind()), std::string("FileNotFound"));
    EXPECT_NE(std::string(error.what()).find("Cannot back up '" + missing + "'"), std::string::npos)
        << error.what();
  }
  // A source that is no backup: the restore fails, and the database it replaced is gone, which
  // is why a caller reads the header first.
  const std::unique_ptr<Database> target = Named(folder.Path());
  EXPECT_EQ(ServerErrorKindOf([&] { Restore(*target, std::string(4096, 'x')); }), "Other");
}

TEST(BackupTest, TheHeaderTellsABackupFromOtherFiles) {
  using namespace std::string_literals;
  const struct {
    std::string bytes;
    BackupHeader expected;
  } cases[] = {
      {"\0\2\4\12\0\0\0"s, BackupHeader::kRestorable},  // Firebird 3
      {"\0\2\4\6\0\0\0"s, BackupHeader::kRestorable},   // Firebird 1.5
      {"\0\2\4\13\0\0\0"s, BackupHeader::kTooNew},      // Firebird 4
      {"\0\2\4\0\0\0\0"s, BackupHeader::kNotABackup},        {"\0\2\4"s, BackupHeader::kNotABackup},
      {"kind,phase,source_row"s, BackupHeader::kNotABackup}, {""s, BackupHeader::kNotABackup},
  };
  for (const auto& test_case : cases) {
    SCOPED_TRACE(test_case.bytes.size());
    EXPECT_EQ(ReadBackupHeader(test_case.bytes), test_case.expected);
  }
}

}  // namespace
}  // namespace db
