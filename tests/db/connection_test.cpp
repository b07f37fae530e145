// Connections and transactions against real embedded databases.
#include <gtest/gtest.h>
#include <ibase.h>

#include <filesystem>
#include <memory>
#include <string>

#include "db/code_page.h"
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "db/table.h"
#include "db/transaction.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::Connection;
using testsupport::ErrorOf;
using testsupport::RowList;
using testsupport::ScratchDatabase;

void Exec(Query& query, const std::u16string& sql) {
  query.Close();
  query.SQL().Clear();
  query.SQL().Add(sql);
  query.ExecSQL();
}

TEST(ConnectionTest, CreateDatabaseSetsDialectPageSizeAndForcedWrites) {
  const ScratchDatabase folder(3);  // its folder holds the databases created here
  struct Case {
    int dialect;
    bool forced_writes;
    const char16_t* forced;
  };
  const Case cases[] = {{1, true, u"1"}, {3, false, u"0"}};
  for (const Case& c : cases) {
    const std::string path = folder.Path() + "." + std::to_string(c.dialect) + ".fdb";
    CreateDatabase(path, c.dialect, "SYSDBA", "", c.forced_writes);
    Connection connection(path, 3);
    EXPECT_EQ(testsupport::Rows(connection.database, connection.transaction,
                                u"SELECT MON$SQL_DIALECT, MON$PAGE_SIZE, MON$FORCED_WRITES "
                                u"FROM MON$DATABASE"),
              (RowList{{c.dialect == 1 ? u"1" : u"3", u"8192", c.forced}}));
  }
  EXPECT_EQ(ErrorOf([&] {
              CreateDatabase(folder.Path(), 3, "SYSDBA", "");
            }).rfind("ServerError: Cannot create database '" + folder.Path() + "': ", 0),
            0u);  // the file exists already
}

// File names are UTF-8, as the settings hold them; this program runs in the C locale, whose
// character set is ASCII, and the file system gets the name's bytes unchanged.
TEST(ConnectionTest, FileNamesWithAnyCharacterAreCreatedOpenedAndDropped) {
  const ScratchDatabase scratch(3);  // its folder holds the folder made here
  const std::filesystem::path folder =
      std::filesystem::path(scratch.Path()).parent_path() / u8"ação";
  std::filesystem::create_directory(folder);
  const std::string path = folder.string() + "/destino é.kst";
  const std::filesystem::path file = folder / u8"destino é.kst";

  CreateDatabase(path, 3, "SYSDBA", "");
  EXPECT_TRUE(std::filesystem::exists(file));
  {
    Connection connection(path, 3);
    Query query("QryKesto", connection.database, connection.transaction);
    Exec(query, u"CREATE TABLE T (N INTEGER)");
    connection.transaction.Commit();
    Exec(query, u"INSERT INTO T VALUES (7)");
    connection.database.Close();  // commits
    connection.database.Open();
    EXPECT_EQ(testsupport::Rows(connection.database, connection.transaction, u"SELECT N FROM T"),
              RowList{{u"7"}});
  }
  DropDatabase(path, "SYSDBA", "");
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST(ConnectionTest, DialectIsTheLowerOfRequestedAndDatabase) {
  struct Case {
    int database_dialect;
    int requested;
    int effective;
    const char16_t* three_halves;  // 3/2 prepared in the effective dialect
  };
  const Case cases[] = {
      {1, 3, 1, u"1.5"},
      {1, 1, 1, u"1.5"},
      {3, 3, 3, u"1"},
      {3, 1, 1, u"1.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.database_dialect * 10 + c.requested);
    ScratchDatabase scratch(c.database_dialect);
    Connection connection(scratch.Path(), c.requested);
    EXPECT_EQ(connection.database.DatabaseSqlDialect(), c.database_dialect);
    EXPECT_EQ(connection.database.SqlDialect(), c.effective);
    EXPECT_EQ(testsupport::Rows(connection.database, connection.transaction,
                                u"SELECT 3/2 FROM RDB$DATABASE"),
              RowList{{c.three_halves}});
  }
}

TEST(ConnectionTest, FailedConnectionNamesTheDatabaseButNotThePassword) {
  Database database("ADCNorva");
  database.SetDatabaseName("/nonexistent/folder/zelmoria.fdb");
  database.SetUserName("SYSDBA");
  database.SetPassword("quilbonza");
  try {
    database.Open();
    FAIL() << "connected to a file that does not exist";
  } catch (const ServerError& error) {
    const std::string message = error.what();
    EXPECT_EQ(message.rfind("Cannot connect to database '/nonexistent/folder/zelmoria.fdb': ", 0),
              0u)
        << message;
    EXPECT_NE(message.find("No such file"), std::string::npos) << message;
    EXPECT_EQ(message.find("quilbonza"), std::string::npos) << message;
    EXPECT_FALSE(error.Codes().empty());
    EXPECT_EQ(error.GetKind(), ServerError::Kind::kFileNotFound);
  }
  EXPECT_FALSE(database.Connected());
  database.Close();  // nothing to close: no effect
}

TEST(ConnectionTest, ServerErrorsCarryTheServerMessageAndCodes) {
  ScratchDatabase scratch(3);
  Connection connection(scratch.Path(), 3);
  Query query("QryKesto", connection.database, connection.transaction);
  query.SQL().Add(u"SELECT FROM");
  try {
    query.Open();
    FAIL() << "a syntax error was accepted";
  } catch (const ServerError& error) {
    EXPECT_NE(std::string(error.what()).find("Token unknown"), std::string::npos);
    EXPECT_TRUE(error.Has(isc_dsql_error));
    EXPECT_EQ(error.GetKind(), ServerError::Kind::kOther);
  }
}

TEST(ConnectionTest, StartTransactionRules) {
  ScratchDatabase scratch(3);
  Database database("ADCKesto");
  Transaction transaction("IBTransaction2", database);
  EXPECT_EQ(ErrorOf([&] { transaction.StartTransaction(); }),
            "DatasetError: IBTransaction2: database ADCKesto is not connected");
  database.SetDatabaseName(scratch.Path());
  database.Open();
  database.Open();  // already connected: no effect
  transaction.StartTransaction();
  EXPECT_TRUE(transaction.InTransaction());
  EXPECT_EQ(ErrorOf([&] { transaction.StartTransaction(); }),
            "DatasetError: IBTransaction2: Transaction is active");
  transaction.CommitRetaining();
  EXPECT_TRUE(transaction.InTransaction());
  transaction.Commit();
  EXPECT_FALSE(transaction.InTransaction());
  EXPECT_EQ(ErrorOf([&] { transaction.Commit(); }),
            "DatasetError: IBTransaction2: Transaction is not active");
  EXPECT_EQ(ErrorOf([&] { database.SetCodePage("ISO-8859-1"); }),
            "DatasetError: ADCKesto: the code page cannot change while connected");
}

// Commit-retaining makes the rows permanent for other connections while the datasets stay open
// on their rows; a hard commit closes them.
TEST(ConnectionTest, CommitRetainingKeepsDatasetsOnTheirRows) {
  ScratchDatabase scratch(3, {u"CREATE TABLE SRC (N INTEGER)", u"INSERT INTO SRC VALUES (1)",
                              u"INSERT INTO SRC VALUES (2)", u"INSERT INTO SRC VALUES (3)",
                              u"CREATE TABLE DST (N INTEGER)"});
  Connection connection(scratch.Path(), 3);
  Query source("QryNorva", connection.database, connection.transaction);
  source.SQL().Add(u"SELECT N FROM SRC ORDER BY N");
  source.Open();
  source.Next();
  Table target("TblKesto", connection.database, connection.transaction);
  target.SetTableName("DST");
  target.Open();
  target.Append();
  target.FieldByName("N").SetAsInteger(source.FieldByName("N").AsInteger());
  target.Post();
  EXPECT_EQ(scratch.Rows(u"SELECT N FROM DST"), RowList{});  // not yet committed

  connection.transaction.CommitRetaining();
  EXPECT_EQ(scratch.Rows(u"SELECT N FROM DST"), RowList{{u"2"}});
  ASSERT_TRUE(source.Active());
  EXPECT_EQ(source.RecNo(), 2);
  EXPECT_EQ(source.FieldByName("N").AsInteger(), 2);
  source.Next();
  EXPECT_EQ(source.FieldByName("N").AsInteger(), 3);
  target.Append();  // the table goes on too
  target.FieldByName("N").SetAsInteger(3);
  target.Post();

  connection.transaction.Commit();
  EXPECT_FALSE(source.Active());
  EXPECT_FALSE(target.Active());
  EXPECT_TRUE(source.Eof());
  EXPECT_EQ(source.FieldByName("N").AsInteger(), 0);
  EXPECT_EQ(scratch.Rows(u"SELECT N FROM DST ORDER BY N"), (RowList{{u"2"}, {u"3"}}));
  source.Open();  // the transaction starts again by itself
  EXPECT_TRUE(connection.transaction.InTransaction());
  EXPECT_EQ(source.FieldByName("N").AsInteger(), 1);
}

TEST(ConnectionTest, PendingWorkIsCommittedByCloseAndByTheDestructors) {
  ScratchDatabase scratch(3, {u"CREATE TABLE T (N INTEGER)"});
  {
    Connection connection(scratch.Path(), 3);
    Query query("QryKesto", connection.database, connection.transaction);
    Exec(query, u"INSERT INTO T VALUES (1)");
    query.SQL().Clear();
    query.SQL().Add(u"SELECT N FROM T");
    query.Open();
    connection.database.Close();
    EXPECT_FALSE(connection.database.Connected());
    EXPECT_FALSE(connection.transaction.InTransaction());
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(scratch.Rows(u"SELECT N FROM T"), RowList{{u"1"}});

    connection.database.Open();  // the query prepares again on the new attachment
    query.Open();
    EXPECT_EQ(query.FieldByName("N").AsInteger(), 1);
    Exec(query, u"INSERT INTO T VALUES (2)");
  }  // transaction, then connection destroyed: commit
  EXPECT_EQ(scratch.Rows(u"SELECT N FROM T ORDER BY N"), (RowList{{u"1"}, {u"2"}}));
}

// Keeping pending work is its owner's decision: a transaction that was not told to commit at close
// rolls back, at the connection's close and at its own end alike.
TEST(ConnectionTest, PendingWorkIsRolledBackUnlessTheDefaultActionCommits) {
  ScratchDatabase scratch(3, {u"CREATE TABLE T (N INTEGER)"});
  Database database("ADCKesto");
  database.SetDatabaseName(scratch.Path());
  database.Open();
  {
    Transaction transaction("IBTransaction2", database);
    EXPECT_EQ(transaction.GetDefaultAction(), Transaction::DefaultAction::kRollback);
    Query query("QryKesto", database, transaction);
    Exec(query, u"INSERT INTO T VALUES (1)");
    database.Close();
    EXPECT_EQ(scratch.Rows(u"SELECT COUNT(*) FROM T"), RowList{{u"0"}});
    database.Open();
    Exec(query, u"INSERT INTO T VALUES (2)");
  }  // the transaction goes first
  EXPECT_EQ(scratch.Rows(u"SELECT COUNT(*) FROM T"), RowList{{u"0"}});
}

// A commit trigger refuses the commit while BAD has rows: the default action then rolls back.
TEST(ConnectionTest, DefaultActionRollsBackWhenTheCommitFails) {
  ScratchDatabase scratch(3, {
                                 u"CREATE TABLE GOOD (N INTEGER)",
                                 u"CREATE TABLE BAD (N INTEGER)",
                                 u"CREATE EXCEPTION E_REFUSED 'commit refused'",
                                 u"CREATE TRIGGER REFUSE_COMMIT ON TRANSACTION COMMIT AS BEGIN "
                                 u"IF (EXISTS (SELECT * FROM BAD)) THEN EXCEPTION E_REFUSED; END",
                             });
  Connection connection(scratch.Path(), 3);
  Query query("QryKesto", connection.database, connection.transaction);
  Exec(query, u"INSERT INTO GOOD VALUES (1)");
  Exec(query, u"INSERT INTO BAD VALUES (1)");
  const std::string error = ErrorOf([&] { connection.transaction.Commit(); });
  EXPECT_NE(error.find("commit refused"), std::string::npos) << error;
  EXPECT_TRUE(connection.transaction.InTransaction());  // a failed commit leaves it active

  connection.database.Close();  // commit fails again, so it rolls back; Close does not throw
  EXPECT_FALSE(connection.transaction.InTransaction());
  EXPECT_EQ(scratch.Rows(u"SELECT COUNT(*) FROM GOOD"), RowList{{u"0"}});
  EXPECT_EQ(scratch.Rows(u"SELECT COUNT(*) FROM BAD"), RowList{{u"0"}});
}

// Another attachment ends this one: the next call reports a lost connection; closing still works,
// and a new attachment can be made.
TEST(ConnectionTest, LostConnectionIsReportedAndClosedQuietly) {
  ScratchDatabase scratch(3, {u"CREATE TABLE T (N INTEGER)"});
  Connection victim(scratch.Path(), 3);
  Query query("QryKesto", victim.database, victim.transaction);
  Exec(query, u"INSERT INTO T VALUES (1)");
  const RowList id = testsupport::Rows(victim.database, victim.transaction,
                                       u"SELECT CURRENT_CONNECTION FROM RDB$DATABASE");
  {
    Connection killer(scratch.Path(), 3);
    Query kill("QryKill", killer.database, killer.transaction);
    Exec(kill, u"DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = " + id[0][0]);
  }
  try {
    Exec(query, u"INSERT INTO T VALUES (2)");
    FAIL() << "the ended attachment still works";
  } catch (const ServerError& error) {
    EXPECT_EQ(error.GetKind(), ServerError::Kind::kConnectionLost) << error.what();
  }
  victim.database.Close();
  EXPECT_FALSE(victim.database.Connected());
  EXPECT_FALSE(victim.transaction.InTransaction());
  victim.database.Open();
  EXPECT_EQ(testsupport::Rows(victim.database, victim.transaction, u"SELECT COUNT(*) FROM T"),
            RowList{{u"0"}});  // the pending insert went with the attachment
}

TEST(ConnectionTest, DatasetNeedsATransactionOfItsDatabase) {
  Database first("ADCNorva");
  Database second("ADCKesto");
  Transaction transaction("IBTransaction2", second);
  EXPECT_EQ(ErrorOf([&] { Query("QryNorva", first, transaction); }),
            "DatasetError: QryNorva: transaction IBTransaction2 belongs to database ADCKesto");
}

}  // namespace
}  // namespace db
