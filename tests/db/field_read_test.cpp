// Reading column values as text, integer and floating value.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "db/error.h"
#include "db/query.h"
#include "funcoes/funcoes.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::Connection;
using testsupport::ErrorOf;
using testsupport::KindOf;
using testsupport::ScratchDatabase;

// The value an accessor returns, or the kind of error it throws.
template <typename Read>
std::string Outcome(Read read) {
  std::string value;
  const std::string error = ErrorOf([&] { value = read(); });
  return error.empty() ? value : KindOf(error);
}

std::string Text(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

struct ReadCase {
  const char16_t* expression;  // selected from RDB$DATABASE
  const char16_t* as_string;
  const char* as_integer;  // value or error kind
  const char* as_float;    // value printed with %.17g, or error kind
};

void ExpectReads(int dialect, const std::vector<ReadCase>& cases) {
  ScratchDatabase scratch(dialect);
  Connection connection(scratch.Path(), dialect);
  Query query("QryNorva", connection.database, connection.transaction);
  std::u16string select = u"SELECT ";
  for (std::size_t i = 0; i < cases.size(); ++i) {
    select += (i > 0 ? u", " : u"") + std::u16string(cases[i].expression);
  }
  query.SQL().Add(select + u" FROM RDB$DATABASE");
  query.Open();
  ASSERT_EQ(query.FieldCount(), static_cast<int>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const ReadCase& c = cases[i];
    const Field& field = query.Fields(static_cast<int>(i));
    SCOPED_TRACE(TStr::ToUtf8(c.expression));
    EXPECT_EQ(field.AsString(), c.as_string);
    EXPECT_EQ(Outcome([&] { return std::to_string(field.AsInteger()); }), c.as_integer);
    EXPECT_EQ(Outcome([&] { return Text(field.AsFloat()); }), c.as_float);
  }
}

TEST(FieldReadTest, Dialect3Types) {
  ExpectReads(
      3,
      {
          // NULL reads as "", 0 and 0.0, except as an integer from a text column (see below).
          {u"CAST(NULL AS INTEGER)", u"", "0", "0"},
          {u"CAST(NULL AS VARCHAR(5))", u"", "ConversionError", "0"},
          {u"CAST(NULL AS DATE)", u"", "0", "0"},
          {u"CAST('' AS VARCHAR(5))", u"", "ConversionError", "ConversionError"},
          {u"CAST('ab' AS CHAR(5))", u"ab   ", "ConversionError", "ConversionError"},
          {u"CAST(' ' AS CHAR(2))", u"  ", "ConversionError", "ConversionError"},
          {u"CAST(' 42' AS VARCHAR(5))", u" 42", "42", "42"},
          {u"CAST('12.5' AS VARCHAR(9))", u"12.5", "ConversionError", "12.5"},
          {u"CAST('$1F' AS VARCHAR(9))", u"$1F", "31", "ConversionError"},
          // Scaled integers: exact text; to integer ties go to even.
          {u"CAST(12.50 AS NUMERIC(9,2))", u"12.5", "12", "12.5"},
          {u"CAST(3.00 AS NUMERIC(9,2))", u"3", "3", "3"},
          {u"CAST(2.5 AS NUMERIC(4,1))", u"2.5", "2", "2.5"},
          {u"CAST(3.5 AS NUMERIC(9,1))", u"3.5", "4", "3.5"},
          {u"CAST(-2.5 AS NUMERIC(9,1))", u"-2.5", "-2", "-2.5"},
          {u"CAST(-0.05 AS NUMERIC(15,4))", u"-0.05", "0", "-0.050000000000000003"},
          {u"CAST(123456789.1234 AS NUMERIC(15,4))", u"123456789.1234", "123456789",
           "123456789.1234"},
          {u"CAST(2.5 AS DOUBLE PRECISION)", u"2.5", "2", "2.5"},
          {u"CAST(-3.5 AS DOUBLE PRECISION)", u"-3.5", "-4", "-3.5"},
          {u"CAST(3550308 AS DOUBLE PRECISION)", u"3550308", "3550308", "3550308"},
          {u"CAST(0.1 AS DOUBLE PRECISION)", u"0.1", "0", "0.10000000000000001"},
          {u"CAST(1e20 AS DOUBLE PRECISION)", u"1E20", "RangeError", "1e+20"},
          {u"CAST(0.1 AS FLOAT)", u"0.1", "0", "0.10000000149011612"},
          {u"CAST(-32768 AS SMALLINT)", u"-32768", "-32768", "-32768"},
          {u"CAST(2147483647 AS INTEGER)", u"2147483647", "2147483647", "2147483647"},
          {u"CAST(3000000000 AS BIGINT)", u"3000000000", "RangeError", "3000000000"},
          // Date-times: days since 30 December 1899.
          {u"CAST('2020-12-25' AS DATE)", u"25/12/2020", "44190", "44190"},
          {u"CAST('2020-12-25 10:30:00' AS TIMESTAMP)", u"25/12/2020 10:30:00", "44190",
           "44190.4375"},
          {u"CAST('2020-12-25 00:00:00' AS TIMESTAMP)", u"25/12/2020", "44190", "44190"},
          {u"CAST('18:00:00' AS TIME)", u"18:00:00", "1", "0.75"},
          {u"TRUE", u"True", "1", "1"},
          {u"FALSE", u"False", "0", "0"},
          {u"CAST('texto' AS BLOB SUB_TYPE TEXT)", u"texto", "ConversionError", "ConversionError"},
          {u"CAST('12' AS BLOB SUB_TYPE TEXT)", u"12", "12", "12"},
          {u"CAST('x' AS BLOB SUB_TYPE BINARY)", u"(BLOB)", "DatasetError", "DatasetError"},
      });
}

// Read as integer, NULL gives 0 from a numeric, date-time or other column, but from a text column
// it is no integer text, as '' is not. Without a current row every column reads 0.
TEST(FieldReadTest, NullAndNoCurrentRowReadAsInteger) {
  const std::string not_integer = "ConversionError: '' is not a valid integer value";
  const struct {
    const char16_t* type;
    std::string null_as_integer;
  } cases[] = {
      {u"VARCHAR(5)", not_integer},
      {u"CHAR(5)", not_integer},
      {u"BLOB SUB_TYPE TEXT", not_integer},
      {u"SMALLINT", "0"},
      {u"INTEGER", "0"},
      {u"BIGINT", "0"},
      {u"NUMERIC(9,2)", "0"},
      {u"NUMERIC(15,4)", "0"},
      {u"FLOAT", "0"},
      {u"DOUBLE PRECISION", "0"},
      {u"DATE", "0"},
      {u"TIME", "0"},
      {u"TIMESTAMP", "0"},
      {u"BOOLEAN", "0"},
      {u"BLOB SUB_TYPE BINARY", "0"},
  };
  ScratchDatabase scratch(3);
  Connection connection(scratch.Path(), 3);
  Query query("QryNorva", connection.database, connection.transaction);
  std::u16string columns;
  for (const auto& c : cases) {
    columns += (columns.empty() ? u"" : u", ") + std::u16string(u"CAST(NULL AS ") + c.type + u")";
  }
  const auto as_integer = [&](std::size_t column) {
    std::int32_t value = 0;
    const std::string error =
        ErrorOf([&] { value = query.Fields(static_cast<int>(column)).AsInteger(); });
    return error.empty() ? std::to_string(value) : error;
  };
  query.SQL().Add(u"SELECT " + columns + u" FROM RDB$DATABASE");
  query.Open();
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(TStr::ToUtf8(cases[i].type));
    EXPECT_EQ(as_integer(i), cases[i].null_as_integer);
  }
  query.SQL().Add(u"WHERE 1 = 0");
  query.Open();
  ASSERT_TRUE(query.Eof());
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(TStr::ToUtf8(cases[i].type));
    EXPECT_EQ(as_integer(i), "0");
  }
}

// Dialect 1: NUMERIC(15,2) is a double that the client describes with scale -2, which must not be
// applied again; NUMERIC(9,2) is a scaled integer; DATE carries a time.
TEST(FieldReadTest, Dialect1Types) {
  ScratchDatabase scratch(1, {u"CREATE TABLE T (D NUMERIC(15,2), S NUMERIC(9,2), W DATE)",
                              u"INSERT INTO T VALUES (12.5, 2.5, '2020-12-25 06:00:00')"});
  Connection connection(scratch.Path(), 1);
  Query query("QryNorva", connection.database, connection.transaction);
  query.SQL().Add(u"SELECT D, S, W FROM T");
  query.Open();
  const Field& d = query.FieldByName("D");
  EXPECT_EQ(d.DataType(), FieldType::kDouble);
  EXPECT_EQ(d.Def().scale, -2);
  EXPECT_EQ(d.AsString(), u"12.5");
  EXPECT_EQ(d.AsFloat(), 12.5);
  EXPECT_EQ(d.AsInteger(), 12);
  const Field& s = query.FieldByName("S");
  EXPECT_EQ(s.DataType(), FieldType::kScaled);
  EXPECT_EQ(s.AsString(), u"2.5");
  EXPECT_EQ(s.AsFloat(), 2.5);
  EXPECT_EQ(s.AsInteger(), 2);
  const Field& w = query.FieldByName("W");
  EXPECT_EQ(w.DataType(), FieldType::kTimestamp);
  EXPECT_EQ(w.AsString(), u"25/12/2020 06:00:00");
  EXPECT_EQ(w.AsFloat(), 44190.25);
}

// With connection character set NONE the bytes of a WIN1252 column arrive untouched and are
// decoded by the program's code page.
TEST(FieldReadTest, TextIsDecodedWithTheCodePage) {
  ScratchDatabase scratch(3, {u"CREATE TABLE T (V VARCHAR(10) CHARACTER SET WIN1252, "
                              u"C CHAR(6) CHARACTER SET WIN1252)",
                              u"INSERT INTO T VALUES (x'61E7E36F', x'C1E7E36F')"});
  Connection connection(scratch.Path(), 3);
  EXPECT_EQ(testsupport::Rows(connection.database, connection.transaction,
                              u"SELECT V, C, OCTET_LENGTH(C) FROM T"),
            (testsupport::RowList{{u"ação", u"Áção  ", u"6"}}));
}

TEST(FieldReadTest, ErrorMessages) {
  ScratchDatabase scratch(3);
  Connection connection(scratch.Path(), 3);
  Query query("QryNorva", connection.database, connection.transaction);
  query.SQL().Add(
      u"SELECT CAST('abc' AS VARCHAR(5)) AS T, CAST(3000000000 AS BIGINT) AS B, "
      u"CAST(-3e9 AS DOUBLE PRECISION) AS D FROM RDB$DATABASE");
  query.Open();
  struct Case {
    const char* field;
    bool as_float;
    const char* error;
  };
  const Case cases[] = {
      {"T", false, "ConversionError: 'abc' is not a valid integer value"},
      {"T", true, "ConversionError: 'abc' is not a valid floating point value"},
      {"B", false, "RangeError: Value 3000000000 of field 'B' is outside the integer range"},
      {"D", false, "RangeError: Value -3000000000 of field 'D' is outside the integer range"},
  };
  for (const Case& c : cases) {
    const Field& field = query.FieldByName(c.field);
    EXPECT_EQ(ErrorOf([&] { c.as_float ? field.AsFloat() : field.AsInteger(); }), c.error);
  }
  EXPECT_EQ(ErrorOf([&] { query.FieldByName("T").SetAsString(u"x"); }),
            "DatasetError: Field 'T' cannot be modified: no row is being edited");
}

}  // namespace
}  // namespace db
