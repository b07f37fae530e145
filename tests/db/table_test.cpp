// A table appended to, walked, edited and deleted from by row key, and its NULL fill.
#include "db/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/error.h"
#include "db/query.h"
#include "funcoes/otr.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::Connection;
using testsupport::ErrorOf;
using testsupport::KindOf;
using testsupport::kNull;
using testsupport::RowList;
using testsupport::ScratchDatabase;

// Drives Table against scratch databases: rows are appended, edited, deleted, located by key and
// refreshed, and the outcome is read with SQL in the table's own transaction, so posted changes
// show without a commit. The base fixture holds database, connection and table; derived fixtures
// supply a schema and, except for the one with quoted names, open the table at once. A write goes
// Append or Edit, then assignments, then Post or Cancel, and until that last step calls that move,
// refresh or fill are refused.
class TableTest : public ::testing::Test {
 protected:
  explicit TableTest(const std::vector<std::u16string>& schema, int dialect = 3)
      : scratch_(dialect, schema),
        connection_(scratch_.Path(), dialect),
        table_("TblKesto", connection_.database, connection_.transaction) {}

  // The close comes first because an open table refuses a new name; on a table that is not open it
  // does no harm.
  void Open(const std::string& table_name) {
    table_.Close();
    table_.SetTableName(table_name);
    table_.Open();
  }

  // What the table's own transaction sees.
  RowList Rows(std::u16string_view select) {
    return testsupport::Rows(connection_.database, connection_.transaction, select);
  }

  std::vector<std::u16string> Walk(const char* field_name) {
    std::vector<std::u16string> values;
    for (table_.First(); !table_.Eof(); table_.Next()) {
      values.push_back(table_.FieldByName(field_name).AsString());
    }
    return values;
  }

  ScratchDatabase scratch_;
  Connection connection_;
  Table table_;
};

class ProductTableTest : public TableTest {
 protected:
  // The columns pair NOT NULL with and without a default, declared on the column itself and
  // through a domain, next to a computed column and plain nullable ones.
  ProductTableTest()
      : TableTest({
            u"CREATE DOMAIN D_REQUIRED AS INTEGER NOT NULL",
            u"CREATE DOMAIN D_DEFAULTED AS INTEGER DEFAULT 5 NOT NULL",
            u"CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(5) NOT NULL, "
            u"QTY INTEGER DEFAULT 7, QTY_NN INTEGER DEFAULT 7 NOT NULL, TWICE COMPUTED BY (ID * "
            u"2), "
            u"DOM_REQ D_REQUIRED, DOM_DEF D_DEFAULTED, NOTE VARCHAR(10))",
        }) {
    Open("P");
  }

  // A row with every column that must have a value assigned.
  void AppendValid(int id) {
    // The row is left pending for the caller to Post or Cancel. QTY_NN and DOM_DEF get a value
    // although they have defaults, since a post sends NULL for unassigned columns and the server
    // refuses it there. QTY and NOTE stay NULL.
    table_.Append();
    table_.FieldByName("ID").SetAsInteger(id);
    table_.FieldByName("NAME").SetAsString(u"n");
    table_.FieldByName("QTY_NN").SetAsInteger(1);
    table_.FieldByName("DOM_REQ").SetAsInteger(1);
    table_.FieldByName("DOM_DEF").SetAsInteger(1);
  }
};

TEST_F(ProductTableTest, FieldsFollowTheColumnsAndTheirConstraints) {
  struct Expected {
    const char* name;
    bool not_null;
    bool required;
    bool read_only;
  };
  const Expected expected[] = {
      {"ID", true, true, false},       {"NAME", true, true, false},
      {"QTY", false, false, false},    {"QTY_NN", true, false, false},
      {"TWICE", false, false, true},   {"DOM_REQ", true, true, false},
      {"DOM_DEF", true, false, false}, {"NOTE", false, false, false},
  };
  ASSERT_EQ(table_.FieldCount(), static_cast<int>(std::size(expected)));
  for (int i = 0; i < table_.FieldCount(); ++i) {
    const Field& field = table_.Fields(i);
    EXPECT_EQ(field.FieldName(), expected[i].name);
    EXPECT_EQ(field.NotNull(), expected[i].not_null) << expected[i].name;
    EXPECT_EQ(field.Required(), expected[i].required) << expected[i].name;
    EXPECT_EQ(field.ReadOnly(), expected[i].read_only) << expected[i].name;
  }
  EXPECT_EQ(table_.GetState(), Table::State::kBrowse);
  EXPECT_TRUE(table_.Eof());  // no rows yet
}

// Every writable column is sent: unassigned ones are NULL, defaults do not apply; the computed
// column is left to the database.
TEST_F(ProductTableTest, PostInsertsEveryWritableColumn) {
  AppendValid(1);
  // An empty text is stored as NULL, the same result as for QTY, which is not assigned and does
  // not fall back to its DEFAULT 7.
  table_.FieldByName("NOTE").SetAsString(u"");
  EXPECT_EQ(ErrorOf([&] { table_.FieldByName("TWICE").SetAsInteger(9); }),
            "DatasetError: Field 'TWICE' cannot be modified: no row is being edited");
  table_.Post();
  EXPECT_EQ(table_.GetState(), Table::State::kBrowse);
  EXPECT_EQ(table_.FieldByName("NAME").AsString(), u"n");  // the posted row stays current
  EXPECT_EQ(Rows(u"SELECT ID, NAME, QTY, QTY_NN, TWICE, DOM_DEF, NOTE FROM P"),
            (RowList{{u"1", u"n", kNull, u"1", u"2", u"1", kNull}}));
}

TEST_F(ProductTableTest, PostChecksRequiredFieldsAndTextLengths) {
  struct Case {
    const char* field;
    std::u16string value;
    const char* error;  // a prefix of the error
  };
  // DatasetError comes from the checks on required fields and text lengths, ServerError from the
  // database, which is left to guard the NOT NULL columns that have a default.
  const Case cases[] = {
      {"NAME", u"", "DatasetError: Field 'NAME' must have a value"},
      {"DOM_REQ", u"", "DatasetError: Field 'DOM_REQ' must have a value"},
      {"NAME", u"abcdef",
       "DatasetError: Trying to store a string of length 6 into a field that can only contain 5"},
      // NOT NULL with a default: NULL goes to the server, which refuses it.
      {"QTY_NN", u"",
       "ServerError: validation error for column \"P\".\"QTY_NN\", value \"*** null"},
      {"DOM_DEF", u"", "ServerError: validation error for column \"P\".\"DOM_DEF\""},
      {"NAME", u"ããããã", ""},  // five characters are five bytes in windows-1252
  };
  for (const Case& c : cases) {
    AppendValid(1);
    table_.FieldByName(c.field).SetAsString(c.value);
    // Only the post is watched for errors, as the assignment itself takes a text that is too long.
    const std::string error = ErrorOf([&] { table_.Post(); });
    EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
    // Drops a refused row so that the next case can append ID 1 again. In the last case the row is
    // already posted, so nothing is pending and it stays. That case has an empty prefix, which
    // matches any error, so the SELECT after the loop is what proves the row went in.
    table_.Cancel();
  }
  EXPECT_EQ(Rows(u"SELECT ID, NAME FROM P"), (RowList{{u"1", u"ããããã"}}));
}

// A post refused for a too long text, then cancelled, leaves nothing behind for the next post.
TEST_F(ProductTableTest, ACancelledRowForgetsItsTooLongText) {
  AppendValid(1);
  table_.Post();
  table_.Edit();
  table_.FieldByName("NAME").SetAsString(u"abcdef");
  EXPECT_EQ(KindOf(ErrorOf([&] { table_.Post(); })), "DatasetError");
  table_.Cancel();
  // This second edit sets only NOTE; had the refused text outlived the Cancel, the post could fail
  // over NAME again.
  table_.Edit();
  table_.FieldByName("NOTE").SetAsString(u"kept");
  table_.Post();
  EXPECT_EQ(Rows(u"SELECT NAME, NOTE FROM P"), (RowList{{u"n", u"kept"}}));
}

TEST_F(ProductTableTest, StateRules) {
  EXPECT_EQ(ErrorOf([&] { table_.Post(); }),
            "DatasetError: TblKesto: Dataset not in edit or insert mode");
  EXPECT_EQ(ErrorOf([&] { table_.Edit(); }), "DatasetError: TblKesto: there is no current row");
  AppendValid(1);
  // The same refusal meets appending, moving, refreshing and filling, the last even with an empty
  // list of fields.
  const char kPending[] =
      "DatasetError: TblKesto: a row is being inserted or edited; Post or Cancel it first";
  EXPECT_EQ(ErrorOf([&] { table_.Append(); }), kPending);
  EXPECT_EQ(ErrorOf([&] { table_.Next(); }), kPending);
  EXPECT_EQ(ErrorOf([&] { table_.Refresh(); }), kPending);
  EXPECT_EQ(ErrorOf([&] { table_.FillNulls({}); }), kPending);
  table_.Cancel();  // nothing was inserted
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(ErrorOf([&] { table_.SetTableName("Q"); }),
            "DatasetError: TblKesto: the table name cannot change while the table is open");
  table_.Close();
  EXPECT_EQ(ErrorOf([&] { table_.Next(); }),
            "DatasetError: TblKesto: Cannot perform this operation on a closed dataset");
  EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM P"), RowList{{u"0"}});
}

TEST_F(ProductTableTest, RowsComeInPrimaryKeyOrderAndAreEditedByKey) {
  // Posted out of key order, so the walk below can tell ordering by primary key from ordering by
  // insertion.
  for (int id : {3, 1, 2}) {
    AppendValid(id);
    table_.Post();
  }
  table_.Refresh();  // sees the appended rows; the last posted row (2) stays current
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 2);
  EXPECT_EQ(Walk("ID"), (std::vector<std::u16string>{u"1", u"2", u"3"}));

  table_.First();
  table_.Next();
  table_.Edit();
  table_.FieldByName("NOTE").SetAsString(u"edited");
  table_.Post();
  EXPECT_EQ(table_.FieldByName("NOTE").AsString(), u"edited");
  // Editing has not moved the cursor: it stands on ID 2, so the next row is 3, and deleting that
  // last row ends at Eof.
  table_.Next();
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 3);
  table_.Delete();
  EXPECT_TRUE(table_.Eof());
  EXPECT_EQ(Rows(u"SELECT ID, NOTE FROM P ORDER BY ID"),
            (RowList{{u"1", kNull}, {u"2", u"edited"}}));

  AppendValid(4);  // a posted row can be edited at once: its key came back with the insert
  table_.Post();
  table_.Edit();
  table_.FieldByName("NOTE").SetAsString(u"new");
  table_.Post();
  EXPECT_EQ(Rows(u"SELECT NOTE FROM P WHERE ID = 4"), RowList{{u"new"}});

  table_.Edit();
  table_.FieldByName("NOTE").SetAsString(u"dropped");
  table_.Cancel();
  EXPECT_EQ(table_.FieldByName("NOTE").AsString(), u"new");
}

TEST_F(ProductTableTest, RefreshSeeksTheCurrentRowOrFallsBackToTheFirst) {
  for (int id : {1, 2, 3}) {
    AppendValid(id);
    table_.Post();
  }
  table_.Refresh();
  table_.First();
  table_.Next();
  table_.Refresh();
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 2);
  // Sharing the table's transaction lets the delete show at the next Refresh without a commit.
  Query query("QryKesto", connection_.database, connection_.transaction);
  query.SQL().Add(u"DELETE FROM P WHERE ID = 2");
  query.ExecSQL();
  // With row 2 gone the seek finds nothing, and the table lands on the first row, not on row 3
  // that followed.
  table_.Refresh();
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 1);
  EXPECT_EQ(table_.RecNo(), 1);
}

// A grid edits and deletes rows it has read earlier, by their keys, while it reads on.
TEST_F(ProductTableTest, LocatedRowsAreEditedAndDeletedWhileTheCursorReadsOn) {
  for (int id : {1, 2, 3, 4}) {
    AppendValid(id);
    table_.Post();
  }
  std::vector<std::string> keys;
  // The walk follows the primary key, so keys[0] to keys[3] belong to IDs 1 to 4.
  for (table_.First(); !table_.Eof(); table_.Next()) keys.push_back(table_.RowKey());
  ASSERT_EQ(keys.size(), 4u);

  table_.First();
  table_.Next();  // the cursor is on row 2
  // Locate makes row 4 current for reading and editing, while the cursor stays on row 2.
  table_.Locate(keys[3]);
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 4);
  EXPECT_EQ(table_.RowKey(), keys[3]);
  table_.Edit();
  table_.FieldByName("NOTE").SetAsString(u"four");
  table_.Post();
  table_.Next();  // continues from the cursor, not from the located row
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 3);

  table_.Locate(keys[0]);
  table_.Delete();  // the cursor's next row becomes current
  EXPECT_EQ(table_.FieldByName("ID").AsInteger(), 4);
  // The delete had moved the cursor on to row 4, so one more Next passes the end.
  table_.Next();
  EXPECT_TRUE(table_.Eof());

  EXPECT_EQ(ErrorOf([&] { table_.Locate(keys[0]); }),
            "DatasetError: TblKesto: the row to locate no longer exists");
  EXPECT_EQ(ErrorOf([&] { table_.Locate("short"); }),
            "DatasetError: TblKesto: not a row key of table 'P'");
  EXPECT_EQ(ErrorOf([&] { (void)table_.RowKey(); }),
            "DatasetError: TblKesto: there is no current row");
  EXPECT_EQ(Rows(u"SELECT ID, NOTE FROM P ORDER BY ID"),
            (RowList{{u"2", kNull}, {u"3", kNull}, {u"4", u"four"}}));
}

class KeylessTableTest : public TableTest {
 protected:
  // Three identical rows and no primary key, so no column value could single one out.
  KeylessTableTest()
      : TableTest({u"CREATE TABLE D (A INTEGER, B VARCHAR(5))", u"INSERT INTO D VALUES (1, 'x')",
                   u"INSERT INTO D VALUES (1, 'x')", u"INSERT INTO D VALUES (1, 'x')"}) {
    Open("D");
  }
};

// Without a primary key, and with identical rows, the row key still addresses one row.
TEST_F(KeylessTableTest, DuplicateRowsAreEditedOneByOne) {
  // The open put the table on the first row, so this is the second. The counts of 2 and 1 then
  // show that the post changed one row and not its two twins.
  table_.Next();
  table_.Edit();
  table_.FieldByName("B").SetAsString(u"y");
  table_.Post();
  EXPECT_EQ(Rows(u"SELECT B, COUNT(*) FROM D GROUP BY B"), (RowList{{u"x", u"2"}, {u"y", u"1"}}));
  table_.First();
  table_.Delete();
  EXPECT_FALSE(table_.Eof());
  EXPECT_EQ(Rows(u"SELECT COUNT(*) FROM D"), RowList{{u"2"}});
}

class QuotedNamesTableTest : public TableTest {
 protected:
  QuotedNamesTableTest()
      : TableTest({u"CREATE TABLE \"Mixed\" (\"a b\" INTEGER NOT NULL PRIMARY KEY, "
                   u"\"Q\"\"T\" VARCHAR(5))"}) {}
};

TEST_F(QuotedNamesTableTest, NamesAreMatchedExactlyAndQuoted) {
  // MIXED is what an unquoted Mixed would turn into, so its refusal shows that names are compared
  // as given. A failed open leaves the table closed, which lets the next turn set another name.
  for (const char* name : {"MIXED", "mixed", "NOPE"}) {
    table_.SetTableName(name);
    EXPECT_EQ(ErrorOf([&] { table_.Open(); }),
              std::string("DatasetError: TblKesto: Table '") + name + "' does not exist");
    EXPECT_FALSE(table_.Active());
  }
  Open("Mixed");
  table_.Append();
  table_.FieldByName("a b").SetAsInteger(1);
  // The name holds one quote character. Callers give it plainly; the doubling that SQL wants
  // inside a quoted name is left to the table.
  table_.FieldByName("Q\"T").SetAsString(u"q");
  table_.Post();
  table_.Edit();
  table_.FieldByName("Q\"T").SetAsString(u"r");
  table_.Post();
  EXPECT_EQ(Rows(u"SELECT * FROM \"Mixed\""), (RowList{{u"1", u"r"}}));
}

class FillTableTest : public TableTest {
 protected:
  // The trigger notes the ID of a row at each update, so F_LOG shows how often FillNulls wrote it.
  // Row 1 has only its ID assigned, while row 2 has a value in every column.
  FillTableTest()
      : TableTest({
            u"CREATE TABLE F (ID INTEGER NOT NULL PRIMARY KEY, VC VARCHAR(5), CH CHAR(3), "
            u"SI SMALLINT, BI BIGINT, N NUMERIC(15,4), DP DOUBLE PRECISION, DT DATE, TM TIME, "
            u"TS TIMESTAMP, BO BOOLEAN, BL BLOB SUB_TYPE TEXT, CO COMPUTED BY (ID + 1))",
            u"CREATE TABLE F_LOG (ID INTEGER)",
            u"CREATE TRIGGER F_BU FOR F BEFORE UPDATE AS BEGIN "
            u"INSERT INTO F_LOG VALUES (OLD.ID); END",
            u"INSERT INTO F (ID) VALUES (1)",
            u"INSERT INTO F VALUES (2, 'v', 'c', 5, 6, 7.5, 8.5, '2020-01-02', '03:04:05', "
            u"'2020-01-02 03:04:05', TRUE, 'text')",
        }) {
    Open("F");
  }

  // The neutral value of every field of a family, as the NULL-defaulting pass asks for them.
  std::vector<NullFill> FamilyFills() {
    std::vector<NullFill> fills;
    for (int i = 0; i < table_.FieldCount(); ++i) {
      if (const auto value = TOtr::NeutralValueOf(table_.Fields(i).DataType())) {
        fills.push_back({i, std::string(value->sql)});
      }
    }
    return fills;
  }
};

TEST_F(FillTableTest, NullsGetTheNeutralValueOfTheirFamily) {
  // The result counts rows written: row 2 has no NULL to fill and is written all the same.
  EXPECT_EQ(table_.FillNulls(FamilyFills()), 2);
  EXPECT_EQ(Rows(u"SELECT * FROM F ORDER BY ID"),
            (RowList{{u"1", u" ", u"   ", u"0", u"0", u"0", u"0", u"30/12/1899", u"00:00:00",
                      u"30/12/1899", kNull, kNull, u"2"},
                     {u"2", u"v", u"c  ", u"5", u"6", u"7.5", u"8.5", u"02/01/2020", u"03:04:05",
                      u"02/01/2020 03:04:05", u"True", u"text", u"3"}}));
  EXPECT_EQ(Rows(u"SELECT ID, COUNT(*) FROM F_LOG GROUP BY ID"),
            (RowList{{u"1", u"1"}, {u"2", u"1"}}));  // each row written once
}

TEST_F(FillTableTest, WithoutFieldsEveryRowIsStillWrittenOnce) {
  EXPECT_EQ(table_.FillNulls({}), 2);
  EXPECT_EQ(Rows(u"SELECT ID, COUNT(*) FROM F_LOG GROUP BY ID"),
            (RowList{{u"1", u"1"}, {u"2", u"1"}}));
  EXPECT_EQ(Rows(u"SELECT VC FROM F WHERE ID = 1"), RowList{{kNull}});
  EXPECT_EQ(ErrorOf([&] {
              table_.FillNulls({{99, "0"}});
            }),
            "DatasetError: TblKesto: there is no field number 99");
}

class Dialect1TableTest : public TableTest {
 protected:
  Dialect1TableTest()
      : TableTest({u"CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, D DATE, N NUMERIC(15,2), "
                   u"S NUMERIC(9,2))"},
                  1) {
    Open("T");
  }
};

// Dialect 1 has no quoted names; its DATE holds a time; NUMERIC(15,2) is a double.
TEST_F(Dialect1TableTest, AppendsAndFills) {
  table_.Append();
  table_.FieldByName("ID").SetAsInteger(1);
  table_.FieldByName("N").SetAsFloat(12.5);
  table_.FieldByName("S").SetAsFloat(2.5);
  table_.Post();
  table_.Append();
  table_.FieldByName("ID").SetAsInteger(2);
  table_.FieldByName("D").SetAsString(u"25/12/2020 10:30");
  table_.Post();
  EXPECT_EQ(
      table_.FillNulls(
          {{1, std::string(TOtr::NeutralValueOf(FieldType::kTimestamp)->sql)}, {2, "0"}, {3, "0"}}),
      2);
  EXPECT_EQ(Rows(u"SELECT ID, D, N, S FROM T ORDER BY ID"),
            (RowList{{u"1", u"30/12/1899", u"12.5", u"2.5"},
                     {u"2", u"25/12/2020 10:30:00", u"0", u"0"}}));
}

}  // namespace
}  // namespace db
