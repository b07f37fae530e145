// Statements with named parameters, cursors over their rows, statements without rows.
#include "db/query.h"

#include <gtest/gtest.h>

#include <string>

#include "db/error.h"
#include "db/transaction.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::Connection;
using testsupport::ErrorOf;
using testsupport::kNull;
using testsupport::RemainingRows;
using testsupport::RowList;
using testsupport::ScratchDatabase;

// Runs Query against a four-row CIDADE table in a scratch database. A test puts lines into SQL(),
// sets parameters by name, then opens the query for a cursor or runs it with ExecSQL for a row
// count. Much of what is checked hangs on the text: new lines take effect when the query is next
// used, and parameter values and the prepared statement survive as long as the text stays equal.
// Rows 3 and 4 hold '' and NULL as COD_CID_IBGE, so the two can be told apart.
class QueryTest : public ::testing::Test {
 protected:
  QueryTest()
      : scratch_(3, {u"CREATE TABLE CIDADE (CODIGO INTEGER, COD_CID_IBGE VARCHAR(7), NOME "
                     u"VARCHAR(20))",
                     u"INSERT INTO CIDADE VALUES (1, '3550308', 'SÃO PAULO')",
                     u"INSERT INTO CIDADE VALUES (2, '3304557', 'RIO DE JANEIRO')",
                     u"INSERT INTO CIDADE VALUES (3, '', 'SEM CÓDIGO')",
                     u"INSERT INTO CIDADE VALUES (4, NULL, 'NULO')"}),
        connection_(scratch_.Path(), 3),
        query_("QryKesto", connection_.database, connection_.transaction) {}

  // Builds the text anew even when it equals the old one, so tests can show that equal text, not
  // untouched lines, keeps the parameters and the statement.
  void SetSql(const std::u16string& sql) {
    query_.Close();
    query_.SQL().Clear();
    query_.SQL().Add(sql);
  }

  // Declared in the order they depend on each other: the query is destroyed first, then the
  // connection, and the database they use last.
  ScratchDatabase scratch_;
  Connection connection_;
  Query query_;
};

TEST_F(QueryTest, WalksRowsAndReadsNullPastTheEnd) {
  // The two lines reach the server with a break between them; run together they would read
  // NOMEFrom.
  query_.SQL().Add(u"Select CODIGO, NOME");
  query_.SQL().Add(u"From CIDADE Where CODIGO <= 2 Order By CODIGO");
  query_.Open();
  EXPECT_TRUE(connection_.transaction.InTransaction());  // started by the open
  EXPECT_FALSE(query_.Eof());
  EXPECT_EQ(query_.RecNo(), 1);
  EXPECT_EQ(query_.FieldByName("NOME").AsString(), u"SÃO PAULO");
  query_.Next();
  EXPECT_EQ(query_.RecNo(), 2);
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 2);
  query_.Next();
  EXPECT_TRUE(query_.Eof());
  // Past the end the fields can still be asked for: they answer as NULL, which converts to an
  // empty text or zero instead of raising.
  EXPECT_TRUE(query_.FieldByName("NOME").IsNull());
  EXPECT_EQ(query_.FieldByName("NOME").AsString(), u"");
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 0);
  EXPECT_EQ(query_.FieldByName("CODIGO").AsFloat(), 0.0);
  query_.Next();  // stays at the end
  EXPECT_TRUE(query_.Eof());

  query_.First();  // executes again
  EXPECT_FALSE(query_.Eof());
  EXPECT_EQ(query_.RecNo(), 1);
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 1);
  query_.First();  // already on the first row
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 1);

  query_.Close();
  query_.Close();  // closed already: no effect
  EXPECT_FALSE(query_.Active());
  EXPECT_EQ(ErrorOf([&] { query_.Next(); }),
            "DatasetError: QryKesto: Cannot perform this operation on a closed dataset");
}

TEST_F(QueryTest, EmptyResultIsAtTheEnd) {
  query_.SQL().Add(u"Select CODIGO From CIDADE Where CODIGO < 0");
  query_.Open();
  EXPECT_TRUE(query_.Eof());
  // RecNo is 1 on the first row, so 0 here means that no row was reached.
  EXPECT_EQ(query_.RecNo(), 0);
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 0);
  query_.First();
  EXPECT_TRUE(query_.Eof());
}

TEST_F(QueryTest, FirstReturnsFromPastTheOnlyRow) {
  query_.SQL().Add(u"Select CODIGO From CIDADE Where CODIGO = 2");
  query_.Open();
  // One Next passes the only row, so First cannot treat the query as being on the first row
  // already and has to bring it back.
  query_.Next();
  ASSERT_TRUE(query_.Eof());
  query_.First();
  EXPECT_FALSE(query_.Eof());
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 2);
}

TEST_F(QueryTest, NamesThatDoNotExist) {
  // The parameter lacks the final E of the column's name, so asking for it by the column's name
  // fails. Upper and lower case count too.
  query_.SQL().Add(u"Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG");
  EXPECT_EQ(ErrorOf([&] { query_.ParamByName("COD_CID_IBGE"); }),
            "DatasetError: QryKesto: Parameter 'COD_CID_IBGE' not found");
  EXPECT_EQ(ErrorOf([&] { query_.ParamByName("cod_cid_ibg"); }),
            "DatasetError: QryKesto: Parameter 'cod_cid_ibg' not found");
  query_.ParamByName("COD_CID_IBG").SetAsString(u"3550308");
  query_.Open();
  EXPECT_EQ(ErrorOf([&] { query_.FieldByName("NOME"); }),
            "DatasetError: QryKesto: Field 'NOME' not found");
  // FindField suits a field that may be absent: it gives a null pointer where FieldByName raises.
  EXPECT_EQ(query_.FindField("NOME"), nullptr);
  EXPECT_NE(query_.FindField("CODIGO"), nullptr);
}

TEST_F(QueryTest, ParametersByName) {
  // :A twice; the colons in the literal, the quoted name and the comments are no parameters.
  query_.SQL().Add(
      u"SELECT CAST(:A AS INTEGER) + CAST(:A AS INTEGER) AS SUM_A, ':B' AS LIT, "
      u"CAST(:B AS VARCHAR(5)) AS B -- :C");
  // The -- comment above ends at the line break between the two lines; without it this FROM would
  // be swallowed as well.
  query_.SQL().Add(u"FROM RDB$DATABASE /* :D */");
  // Set once, it fills both places of :A, giving 21 + 21 = 42.
  query_.ParamByName("A").SetAsInteger(21);
  query_.ParamByName("B").SetAsString(u"ção");
  for (const char* name : {"C", "D"}) {
    EXPECT_EQ(ErrorOf([&] { query_.ParamByName(name); }),
              std::string("DatasetError: QryKesto: Parameter '") + name + "' not found");
  }
  query_.Open();
  EXPECT_EQ(RemainingRows(query_), (RowList{{u"42", u":B", u"ção"}}));
}

// An integer parameter compared with a text column goes as its decimal text; '' is not NULL; a
// parameter set to a field takes the value the field has when the query opens.
TEST_F(QueryTest, ParameterValuesAndTypes) {
  struct Case {
    Param::Kind kind;
    std::u16string text;
    std::int32_t integer;
    const char16_t* count;
  };
  const Case cases[] = {
      {Param::Kind::kInteger, u"", 3550308, u"1"}, {Param::Kind::kString, u"3550308", 0, u"1"},
      {Param::Kind::kString, u"", 0, u"1"},  // the row with ''
      {Param::Kind::kNull, u"", 0, u"1"},    // the row with NULL
      {Param::Kind::kField, u"3550308", 0, u"1"},  {Param::Kind::kField, u"9999999", 0, u"0"},
  };
  Query value("QryValue", connection_.database, connection_.transaction);
  value.SQL().Add(u"SELECT CAST(:V AS INTEGER) AS V FROM RDB$DATABASE");
  value.Describe();
  query_.SQL().Add(u"SELECT COUNT(*) FROM CIDADE WHERE COD_CID_IBGE IS NOT DISTINCT FROM :IBGE");
  for (const Case& c : cases) {
    Param& param = query_.ParamByName("IBGE");
    switch (c.kind) {
      case Param::Kind::kNull:
        param.Clear();
        break;
      case Param::Kind::kString:
        param.SetAsString(c.text);
        break;
      case Param::Kind::kInteger:
        param.SetAsInteger(c.integer);
        break;
      case Param::Kind::kField:
        param.SetAsValueOf(value.Fields(0));
        value.ParamByName("V").SetAsString(c.text);
        value.Open();
        break;
    }
    query_.Open();  // an open query executes again
    EXPECT_EQ(query_.Fields(0).AsString(), c.count) << static_cast<int>(c.kind);
  }
}

// Parameters keep their values while the text stays the same, also when the same lines are set
// again; another text starts with every parameter NULL.
TEST_F(QueryTest, ParametersKeepTheirValuesUntilTheTextChanges) {
  const std::u16string lookup = u"Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG";
  SetSql(lookup);
  query_.ParamByName("COD_CID_IBG").SetAsString(u"3304557");
  query_.Open();
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 2);
  SetSql(lookup);
  query_.Open();
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 2);
  // One trailing blank makes it another text, so the parameter is NULL again, and = NULL is true
  // for no row, not even row 4.
  SetSql(lookup + u" ");
  query_.Open();
  EXPECT_TRUE(query_.Eof());  // COD_CID_IBGE = NULL
}

// The statement is prepared once per text: the server keeps the same statement (its MON$ id)
// while the same text is set again, and prepares a new one for another text.
TEST_F(QueryTest, SameTextKeepsThePreparedStatement) {
  // A transaction of its own lets the monitor commit between looks without ending the one query_
  // reads in.
  Transaction monitor_transaction("Monitor", connection_.database);
  Query monitor("Monitor", connection_.database, monitor_transaction);
  // The monitor shares query_'s connection, hence CURRENT_CONNECTION. Its own text begins with
  // SELECT MON$ and so does not match the filter.
  monitor.SQL().Add(
      u"SELECT MON$STATEMENT_ID FROM MON$STATEMENTS WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION "
      u"AND MON$SQL_TEXT STARTING WITH 'SELECT CODIGO FROM CIDADE WHERE'");
  const auto statement_id = [&] {
    monitor.Open();
    const std::u16string id = monitor.Fields(0).AsString();
    monitor_transaction.Commit();  // the next look sees a new snapshot of the monitoring tables
    return id;
  };
  const std::u16string lookup = u"SELECT CODIGO FROM CIDADE WHERE CODIGO = :C";
  SetSql(lookup);
  query_.ParamByName("C").SetAsInteger(1);
  query_.Open();
  const std::u16string first = statement_id();
  // With no matching statement the id would read as an empty text, and two empty texts would pass
  // the equality check below.
  ASSERT_NE(first, u"");
  SetSql(lookup);
  query_.ParamByName("C").SetAsInteger(2);
  query_.Open();
  EXPECT_EQ(query_.Fields(0).AsInteger(), 2);
  EXPECT_EQ(statement_id(), first);
  SetSql(lookup + u"\n");
  query_.ParamByName("C").SetAsInteger(3);
  query_.Open();
  EXPECT_NE(statement_id(), first);
}

TEST_F(QueryTest, TextLongerThanItsParameterIsRefused) {
  query_.SQL().Add(u"Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG");
  // SetAsString takes the 16 characters without complaint; the length is checked against
  // VARCHAR(7) when the query opens.
  query_.ParamByName("COD_CID_IBG").SetAsString(u"3550308 and more");
  EXPECT_EQ(ErrorOf([&] { query_.Open(); }),
            "DatasetError: QryKesto: Parameter 'COD_CID_IBG': Trying to store a string of length "
            "16 into a field that can only contain 7");
}

TEST_F(QueryTest, ExecSqlCountsRowsAndOpenWantsRows) {
  SetSql(u"Update CIDADE Set NOME = NOME Where CODIGO > :FROM_CODE");
  // Rows 2, 3 and 4 are above 1, hence the count of 3 here and for the delete below.
  query_.ParamByName("FROM_CODE").SetAsInteger(1);
  query_.ExecSQL();
  EXPECT_EQ(query_.RowsAffected(), 3);
  EXPECT_FALSE(query_.Active());
  EXPECT_EQ(ErrorOf([&] { query_.Open(); }),
            "DatasetError: QryKesto: the statement returns no rows; it is run with ExecSQL");
  SetSql(u"Delete From CIDADE Where CODIGO > 1");
  query_.ExecSQL();
  EXPECT_EQ(query_.RowsAffected(), 3);
}

TEST_F(QueryTest, RepeatedColumnNamesGetASuffix) {
  query_.SQL().Add(u"SELECT 1 AS X, 2 AS X, 3 AS X, CODIGO FROM CIDADE WHERE CODIGO = 1");
  query_.Open();
  // The first X keeps its name; the repeats are numbered from 1, so the third column is X_2.
  EXPECT_EQ(query_.FieldByName("X").AsInteger(), 1);
  EXPECT_EQ(query_.FieldByName("X_1").AsInteger(), 2);
  EXPECT_EQ(query_.FieldByName("X_2").AsInteger(), 3);
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 1);
}

TEST_F(QueryTest, ChangingTheTextClosesTheQueryWhenUsed) {
  query_.SQL().Add(u"SELECT CODIGO FROM CIDADE ORDER BY CODIGO");
  query_.Open();
  query_.SQL().Clear();
  query_.SQL().Add(u"SELECT NOME FROM CIDADE ORDER BY CODIGO DESC");
  EXPECT_TRUE(query_.Active());  // the old result stays until the new text is used
  EXPECT_EQ(query_.FieldByName("CODIGO").AsInteger(), 1);
  // This open takes up the new text: the fields now come from its columns, and the descending
  // order puts row 4 first.
  query_.Open();
  EXPECT_EQ(query_.FieldByName("NOME").AsString(), u"NULO");
  EXPECT_EQ(query_.FindField("CODIGO"), nullptr);
}

}  // namespace
}  // namespace db
