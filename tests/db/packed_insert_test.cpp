// Rows appended without their keys: one INSERT each, or held back and sent several per statement.
// Both ways must leave the same rows, and a refused row the same state.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "db/error.h"
#include "db/query.h"
#include "db/table.h"
#include "funcoes/funcoes.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::Connection;
using testsupport::ErrorOf;
using testsupport::RowList;
using testsupport::ScratchDatabase;
using Mode = Table::InsertMode;

std::u16string U16(const std::string& text) {
  return TStr::FromUtf8(text);
}

class PackedInsertTest : public ::testing::Test {
 protected:
  explicit PackedInsertTest(const std::vector<std::u16string>& schema)
      : scratch_(3, schema), connection_(scratch_.Path(), 3) {}

  // A table of the connection, opened on `table_name` with `mode`.
  std::unique_ptr<Table> OpenTable(const std::string& table_name, Mode mode) {
    auto table = std::make_unique<Table>("TblKesto", connection_.database, connection_.transaction);
    table->SetTableName(table_name);
    table->SetInsertMode(mode);
    table->Open();
    return table;
  }

  // What the connection's own transaction sees.
  RowList Rows(std::u16string_view select) {
    return testsupport::Rows(connection_.database, connection_.transaction, select);
  }

  void Execute(const std::u16string& statement) {
    Query query("QryKesto", connection_.database, connection_.transaction);
    query.SQL().Add(statement);
    query.ExecSQL();
  }

  ScratchDatabase scratch_;
  Connection connection_;
};

// Every column type, NULL or not, and the columns the insert leaves to the database.
std::u16string AllTypesTable(const char16_t* name) {
  return std::u16string(u"CREATE TABLE ") + name +
         u" (ID INTEGER NOT NULL PRIMARY KEY, SI SMALLINT, BI BIGINT, N4 NUMERIC(15,4), "
         u"N2 NUMERIC(5,2), DP DOUBLE PRECISION, FL FLOAT, CH CHAR(3), "
         u"VC VARCHAR(20) CHARACTER SET WIN1252, VN VARCHAR(8), DT DATE, TM TIME, TS TIMESTAMP, "
         u"BO BOOLEAN, BL BLOB SUB_TYPE TEXT, DF INTEGER DEFAULT 7, CO COMPUTED BY (ID * 2))";
}

class AllTypesTest : public PackedInsertTest {
 protected:
  AllTypesTest() : PackedInsertTest({AllTypesTable(u"T_PACKED"), AllTypesTable(u"T_ROWS")}) {}

  // Row `id`: each column NULL in a row of its own turn, otherwise a value of its type.
  static void Fill(Table& table, int id) {
    table.Append();
    table.FieldByName("ID").SetAsInteger(id);
    const std::vector<std::pair<const char*, std::string>> values = {
        {"SI", std::to_string(id % 600 - 300)},
        {"BI", std::to_string(id * 1000000007LL)},
        {"N4", std::to_string(id) + ".1235"},
        {"N2", std::to_string(id % 999) + ".5"},
        {"DP", std::to_string(id) + ".25"},
        {"FL", std::to_string(id % 97) + ".75"},
        {"CH", "c" + std::to_string(id % 10)},
        {"VC", "ação nº " + std::to_string(id)},
        {"VN", "v" + std::to_string(id)},
        {"DT", std::to_string(1 + id % 28) + "/02/2021"},
        {"TM", std::to_string(id % 24) + ":30:15"},
        {"TS", std::to_string(1 + id % 28) + "/03/2022 10:" + std::to_string(10 + id % 50)},
    };
    for (std::size_t column = 0; column < values.size(); ++column) {
      if ((static_cast<std::size_t>(id) + column) % 5 == 0) continue;  // stays NULL
      table.FieldByName(values[column].first).SetAsString(U16(values[column].second));
    }
  }
};

TEST_F(AllTypesTest, PackedRowsAreStoredAsRowsSentOneAtATime) {
  const std::unique_ptr<Table> packed = OpenTable("T_PACKED", Mode::kPacked);
  const std::unique_ptr<Table> one_by_one = OpenTable("T_ROWS", Mode::kRowAtATime);
  EXPECT_GT(packed->RowsPerStatement(), 1u);
  EXPECT_EQ(one_by_one->RowsPerStatement(), 1u);
  constexpr int kRows = 300;  // full blocks and a partial one
  for (int id = 1; id <= kRows; ++id) {
    for (Table* table : {packed.get(), one_by_one.get()}) {
      Fill(*table, id);
      table->Post();
    }
  }
  connection_.transaction.Commit();
  const RowList rows = scratch_.Rows(u"SELECT * FROM T_ROWS ORDER BY ID");
  ASSERT_EQ(rows.size(), static_cast<std::size_t>(kRows));
  EXPECT_EQ(scratch_.Rows(u"SELECT * FROM T_PACKED ORDER BY ID"), rows);
  const std::u16string null = testsupport::kNull;
  EXPECT_EQ(rows[6],
            (RowList::value_type{u"7", u"-293", u"7000000049", u"7.1235", null, u"7.25", u"7.75",
                                 u"c7 ", u"ação nº 7", null, u"08/02/2021", u"07:30:15",
                                 u"08/03/2022 10:17:00", null, null, null, u"14"}));
}

class HeldRowsTest : public PackedInsertTest {
 protected:
  HeldRowsTest()
      : PackedInsertTest({u"CREATE TABLE H (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)"}) {}

  void PostRows(Table& table, int from, int to) {
    for (int id = from; id <= to; ++id) {
      table.Append();
      table.FieldByName("ID").SetAsInteger(id);
      table.Post();
    }
  }

  int Committed() {
    return std::stoi(TStr::ToUtf8(scratch_.Rows(u"SELECT COUNT(*) FROM H")[0][0]));
  }
};

// Held rows are sent before anything that could see them, or commit them, happens; a rollback
// drops them.
TEST_F(HeldRowsTest, HeldRowsAreSentBeforeAnythingThatCouldSeeThem) {
  struct Case {
    const char* name;
    std::function<long long(Table&)> action;  // what the action sees of the three rows
    long long seen;
  };
  const Case cases[] = {
      {"commit-retaining",
       [&](Table&) {
         connection_.transaction.CommitRetaining();
         return Committed();
       },
       3},
      {"commit",
       [&](Table&) {
         connection_.transaction.Commit();
         return Committed();
       },
       3},
      {"rollback",
       [&](Table&) {
         connection_.transaction.Rollback();
         return Committed();
       },
       0},
      {"a statement of another dataset",
       [&](Table&) {
         Query query("QryKesto", connection_.database, connection_.transaction);
         query.SQL().Add(u"UPDATE H SET N = 1");
         query.ExecSQL();
         return query.RowsAffected();
       },
       3},
      {"fill",
       [&](Table& table) {
         return table.FillNulls({{1, "0"}});
       },
       3},
      {"refresh",
       [&](Table& table) {
         table.Refresh();
         long long rows = 0;
         for (; !table.Eof(); table.Next()) ++rows;
         return rows;
       },
       3},
      {"close",
       [&](Table& table) {
         table.Close();
         return static_cast<long long>(Rows(u"SELECT * FROM H").size());
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Execute(u"DELETE FROM H");
    connection_.transaction.Commit();
    const std::unique_ptr<Table> table = OpenTable("H", Mode::kPacked);
    PostRows(*table, 1, 3);
    EXPECT_EQ(table->HeldRows(), 3u);
    EXPECT_EQ(Rows(u"SELECT * FROM H").size(), 0u);  // a select does not see them yet
    EXPECT_EQ(c.action(*table), c.seen);
    EXPECT_EQ(table->HeldRows(), 0u);
    EXPECT_EQ(table->InsertsPosted(), table->Active() ? 3 : 0);
  }
}

// A row posted without its key cannot be found again by key; reading it again gives it one, and
// so does posting it after the table has turned to returning keys (the window's grid, after a run).
TEST_F(HeldRowsTest, RowsPostedWithoutKeysAreReadAgainToBeEdited) {
  for (const Mode mode : {Mode::kRowAtATime, Mode::kPacked}) {
    Execute(u"DELETE FROM H");
    const std::unique_ptr<Table> table = OpenTable("H", mode);
    PostRows(*table, 1, 2);
    const std::string keyless =
        "DatasetError: TblKesto: the row was appended without its row key; read it again to "
        "locate, edit or delete it";
    EXPECT_EQ(ErrorOf([&] { (void)table->RowKey(); }), keyless);
    EXPECT_EQ(ErrorOf([&] { table->Edit(); }), keyless);
    EXPECT_EQ(ErrorOf([&] { table->Delete(); }), keyless);
    table->Refresh();  // the first row, read with its key
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 1);
    table->Edit();
    table->FieldByName("N").SetAsInteger(5);
    table->Post();
    EXPECT_EQ(Rows(u"SELECT ID, N FROM H ORDER BY ID"),
              (RowList{{u"1", u"5"}, {u"2", testsupport::kNull}}));

    PostRows(*table, 3, 3);
    table->Append();
    EXPECT_EQ(ErrorOf([&] { table->SetInsertMode(Mode::kReturningKey); }),
              "DatasetError: TblKesto: a row is being inserted or edited; Post or Cancel it first");
    table->Cancel();
    table->SetInsertMode(Mode::kReturningKey);
    EXPECT_EQ(table->HeldRows(), 0u);  // row 3 went first
    PostRows(*table, 4, 4);
    table->Locate(table->RowKey());
    EXPECT_EQ(table->FieldByName("ID").AsInteger(), 4);
    EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM H"), RowList{{u"4"}});
  }
}

class RefusedRowTest : public PackedInsertTest {
 protected:
  RefusedRowTest()
      : PackedInsertTest({
            u"CREATE TABLE R (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(10))",
            u"CREATE UNIQUE INDEX R_CODE ON R (CODE)",
            u"CREATE EXCEPTION E_REFUSED 'refused by the target'",
            u"CREATE TRIGGER R_BI FOR R BEFORE INSERT AS BEGIN "
            u"IF (NEW.CODE = 'bad') THEN EXCEPTION E_REFUSED; END",
        }) {}

  struct Outcome {
    std::string error;
    long long refused_row = 0;  // as RefusedRowError names it; 0 for any other error
    RowList rows;               // what the transaction holds afterwards
  };

  // Posts rows 1..`count` with codes c1, c2, ..., `bad_code` for row `bad_row`, then sends them;
  // what fails, and what the transaction holds afterwards.
  Outcome PostAndSend(Mode mode, int count, int bad_row, const std::u16string& bad_code) {
    Execute(u"DELETE FROM R");
    connection_.transaction.Commit();
    const std::unique_ptr<Table> table = OpenTable("R", mode);
    Outcome outcome;
    outcome.error = ErrorOf([&] {
      try {
        for (int id = 1; id <= count; ++id) {
          table->Append();
          table->FieldByName("ID").SetAsInteger(id);
          table->FieldByName("CODE").SetAsString(id == bad_row ? bad_code
                                                               : u"c" + U16(std::to_string(id)));
          table->Post();
        }
        table->SendHeldRows();
      } catch (const RefusedRowError& refused) {
        outcome.refused_row = refused.InsertNumber();
        throw;
      }
    });
    EXPECT_EQ(table->HeldRows(), 0u);
    outcome.rows = Rows(u"SELECT ID FROM R ORDER BY ID");
    return outcome;
  }
};

// A row the target refuses (a trigger, a unique key the program cannot know of) ends the sending
// where a row-at-a-time post would end: the rows before it written, the same message, that row
// named; also when it is the first or the last of a block.
TEST_F(RefusedRowTest, ARefusedRowLeavesWhatARowAtATimePostLeaves) {
  struct Case {
    const char* name;
    int count;
    int bad_row;
    std::u16string bad_code;
  };
  const Case cases[] = {
      {"trigger", 6, 4, u"bad"},
      {"unique key", 6, 4, u"c2"},
      {"first row", 6, 1, u"bad"},
      {"last row", 6, 6, u"bad"},
      // The Post that fills a block sends it (the table has room for 128 rows of its size).
      {"block sent by the post that fills it", 128, 100, u"bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome one_by_one = PostAndSend(Mode::kRowAtATime, c.count, c.bad_row, c.bad_code);
    const Outcome packed = PostAndSend(Mode::kPacked, c.count, c.bad_row, c.bad_code);
    EXPECT_EQ(testsupport::KindOf(one_by_one.error), "ServerError");
    EXPECT_EQ(packed.error, one_by_one.error);
    EXPECT_EQ(packed.refused_row, c.bad_row);
    EXPECT_EQ(packed.rows, one_by_one.rows);
    EXPECT_EQ(packed.rows.size(), static_cast<std::size_t>(c.bad_row - 1));
  }
  EXPECT_EQ(OpenTable("R", Mode::kPacked)->RowsPerStatement(), 128u);
}

// Held rows are pending work: closing the table, or the connection whose transaction commits at
// close, sends them, and a refusal is reported, never dropped; the rows before it are kept, as a
// row-at-a-time post leaves them. A transaction left to roll back drops them.
TEST_F(RefusedRowTest, ARefusalOfHeldRowsAtCloseIsReported) {
  using Action = Transaction::DefaultAction;
  const struct {
    const char* name;
    Action action;
    bool close_table;  // else the connection
    const char* error;
    RowList kept;
  } cases[] = {
      {"table", Action::kCommit, true, "refused by the target", {{u"1"}, {u"2"}}},
      {"connection, commit", Action::kCommit, false, "refused by the target", {{u"1"}, {u"2"}}},
      {"connection, rollback", Action::kRollback, false, "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    connection_.database.Open();
    Execute(u"DELETE FROM R");
    connection_.transaction.Commit();
    connection_.transaction.SetDefaultAction(c.action);
    const std::unique_ptr<Table> table = OpenTable("R", Mode::kPacked);
    for (int id = 1; id <= 3; ++id) {
      table->Append();
      table->FieldByName("ID").SetAsInteger(id);
      table->FieldByName("CODE").SetAsString(id == 3 ? u"bad" : u"c" + U16(std::to_string(id)));
      table->Post();
    }
    EXPECT_EQ(table->HeldRows(), 3u);
    const std::string error = ErrorOf([&] {
      if (c.close_table) {
        table->Close();
      } else {
        connection_.database.Close();
      }
    });
    if (c.close_table) connection_.transaction.Commit();
    if (*c.error != '\0') {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
    } else {
      EXPECT_EQ(error, "");
    }
    EXPECT_FALSE(table->Active());
    EXPECT_EQ(scratch_.Rows(u"SELECT ID FROM R ORDER BY ID"), c.kept);
  }
  connection_.transaction.SetDefaultAction(Action::kCommit);
}

class BlockLimitsTest : public PackedInsertTest {
 protected:
  BlockLimitsTest() : PackedInsertTest({}) {}
};

// A block takes as many rows as fit in one statement text and one message of 64 KB: each table
// below fills its blocks with values of full length, and every row arrives whole.
TEST_F(BlockLimitsTest, BlocksFitTheStatementAndMessageLimits) {
  struct Case {
    const char* name;
    int columns;
    const char* column_type;
    int column_length;
    unsigned min_rows;  // per statement
    unsigned max_rows;
  };
  const Case cases[] = {
      {"many columns with long names: the text limits", 150, "VARCHAR(10)", 10, 2, 127},
      {"rows of a third of a message", 3, "VARCHAR(7000)", 7000, 3, 3},
      {"rows of over half a message", 2, "VARCHAR(17000)", 17000, 1, 1},
      {"narrow rows: at most 128", 1, "VARCHAR(1)", 1, 128, 128},
  };
  int table_number = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string table_name = "L" + std::to_string(++table_number);
    std::string create = "CREATE TABLE " + table_name + " (ID INTEGER NOT NULL PRIMARY KEY";
    std::string lengths = "0";
    for (int column = 1; column <= c.columns; ++column) {
      const std::string name = "COLUMN_WITH_A_LONG_NAME_" + std::to_string(column);
      create += ", " + name + " " + c.column_type;
      lengths += " + CHAR_LENGTH(" + name + ")";
    }
    scratch_.Execute({U16(create + ")")});
    const std::unique_ptr<Table> table = OpenTable(table_name, Mode::kPacked);
    const unsigned per_statement = table->RowsPerStatement();
    EXPECT_GE(per_statement, c.min_rows);
    EXPECT_LE(per_statement, c.max_rows);
    const int rows = static_cast<int>(2 * per_statement + 1);
    const std::u16string value(static_cast<std::size_t>(c.column_length), u'x');
    for (int id = 1; id <= rows; ++id) {
      table->Append();
      table->FieldByName("ID").SetAsInteger(id);
      for (int column = 1; column <= c.columns; ++column) table->Fields(column).SetAsString(value);
      table->Post();
    }
    connection_.transaction.Commit();
    EXPECT_EQ(scratch_.Rows(U16("SELECT COUNT(*), SUM(" + lengths + ") FROM " + table_name)),
              (RowList{{U16(std::to_string(rows)),
                        U16(std::to_string(rows * c.columns * c.column_length))}}));
  }
}

}  // namespace
}  // namespace db
