// Writing values into the columns of a new row: conversion to the column's type, and what the
// database then holds.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <variant>
#include <vector>

#include "db/error.h"
#include "db/table.h"
#include "funcoes/funcoes.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace db {
namespace {

using testsupport::Connection;
using testsupport::ErrorOf;
using testsupport::kNull;
using testsupport::RowList;
using testsupport::ScratchDatabase;

// Writes values through Field into a table with columns of many SQL types and checks the text the
// database gives back. The main test gives each case a row of its own, with the case's index as
// ID: a value that converts is posted, one that raises is cancelled, and the reading loop pairs
// rows with cases again by that ID. The other tests check the bytes kept for accented text and the
// full wording of errors.
const char16_t kCreateW[] =
    u"CREATE TABLE W (ID INTEGER NOT NULL PRIMARY KEY, VC VARCHAR(10), CH CHAR(4), SI SMALLINT, "
    u"IT INTEGER, BI BIGINT, N92 NUMERIC(9,2), N154 NUMERIC(15,4), DP DOUBLE PRECISION, "
    u"FL FLOAT, DT DATE, TM TIME, TS TIMESTAMP, BO BOOLEAN, BL BLOB SUB_TYPE TEXT)";
// Same names in the same order as in kCreateW: a name's position here serves as its index in a row
// of SELECT *, so the two have to change together.
const char* const kColumns[] = {"ID", "VC", "CH", "SI", "IT", "BI", "N92", "N154",
                                "DP", "FL", "DT", "TM", "TS", "BO", "BL"};

using Value = std::variant<std::u16string, std::int32_t, double>;  // SetAsString/Integer/Float

// The ending of stored decides how a case is judged: a text ending in Error names the kind of
// exception the assignment must raise, any other text, or kNull, is what the column must read back
// as.
struct WriteCase {
  const char* column;
  Value value;
  const char16_t* stored;  // as read back (kNull for NULL), or the error kind
};

// The type of the literal in a case picks the setter, so 1 and 1.0 test different conversions: the
// first goes through SetAsInteger, the second through SetAsFloat.
void Assign(Field& field, const Value& value) {
  if (const auto* text = std::get_if<std::u16string>(&value)) {
    field.SetAsString(*text);
  } else if (const auto* integer = std::get_if<std::int32_t>(&value)) {
    field.SetAsInteger(*integer);
  } else {
    field.SetAsFloat(std::get<double>(value));
  }
}

TEST(FieldWriteTest, ValuesAreConvertedToTheColumnType) {
  // Range checks come after rounding and scaling: 2147483647.4 rounds to the largest 32-bit
  // integer and fits, while 21474836.48 * 100 is one above it and does not. Ties: 0.125 * 100 =
  // 12.5 goes to 12, 0.375 * 100 = 37.5 to 38. In a serial day the fraction is the time of day
  // even when the number is negative, so -1.25 is day -1 at 06:00, not 18:00 of the day before. A
  // TIMESTAMP at midnight reads back as the date alone.
  const std::vector<WriteCase> cases = {
      // Text columns: an empty text is NULL, a blank is not; numbers become their decimal text.
      {"VC", u"", kNull},
      {"VC", u" ", u" "},
      {"VC", u"ação", u"ação"},
      {"VC", 42, u"42"},
      {"VC", 1.0, u"1"},
      {"VC", 12.5, u"12.5"},
      {"VC", 0.1, u"0.1"},
      {"CH", u"ab", u"ab  "},
      // Integer columns: texts must be integers; floating values round ties to even.
      {"SI", 32767, u"32767"},
      {"SI", 32768, u"RangeError"},
      {"SI", u"-32769", u"RangeError"},
      {"SI", u"12", u"12"},
      {"SI", u"", kNull},
      {"SI", u"1.5", u"ConversionError"},
      {"SI", u"abc", u"ConversionError"},
      {"SI", 2.5, u"2"},
      {"SI", 3.5, u"4"},
      {"SI", -2.5, u"-2"},
      {"IT", 2147483647.4, u"2147483647"},
      {"IT", 2147483648.0, u"RangeError"},
      {"IT", u"$FF", u"255"},
      {"IT", std::numeric_limits<double>::quiet_NaN(), u"RangeError"},
      {"BI", u"9000000000", u"9000000000"},
      {"BI", u"-9223372036854775808", u"-9223372036854775808"},
      {"BI", u"9223372036854775808", u"ConversionError"},
      {"BI", 1e19, u"RangeError"},
      {"BI", 0.5, u"0"},
      // Scaled columns: value * 10^scale rounded ties to even, then the storage's range.
      {"N92", 0.125, u"0.12"},
      {"N92", 0.375, u"0.38"},
      {"N92", -0.125, u"-0.12"},
      {"N92", u"12.5", u"12.5"},
      {"N92", 7, u"7"},
      {"N92", 21474836.47, u"21474836.47"},
      {"N92", 21474836.48, u"RangeError"},
      {"N154", 0.03125, u"0.0312"},
      {"N154", 123456789.1234, u"123456789.1234"},
      {"N154", u"1,5", u"ConversionError"},
      {"DP", u"1e3", u"1000"},
      {"DP", 3, u"3"},
      {"DP", u" 2.25 ", u"2.25"},
      {"FL", 0.5, u"0.5"},
      {"FL", 1e39, u"RangeError"},
      // Date-time columns: texts, or serial days since 30 December 1899.
      {"DT", u"25/12/2020", u"25/12/2020"},
      {"DT", u"2020-12-25", u"25/12/2020"},
      {"DT", 44190.75, u"25/12/2020"},
      {"DT", 0, u"30/12/1899"},
      {"DT", u"31/02/2020", u"ConversionError"},
      {"TM", u"10:30", u"10:30:00"},
      {"TM", 0.5, u"12:00:00"},
      {"TS", u"25/12/2020 10:30:15", u"25/12/2020 10:30:15"},
      {"TS", u"2020-12-25 00:00:00", u"25/12/2020"},
      {"TS", 44190.5, u"25/12/2020 12:00:00"},
      {"TS", -1.25, u"29/12/1899 06:00:00"},
      {"TS", 1e7, u"RangeError"},
      // BOOLEAN and BLOB take only NULL.
      {"BO", u"", kNull},
      {"BO", u"True", u"DatasetError"},
      {"BO", 1, u"DatasetError"},
      {"BL", u"", kNull},
      {"BL", u"x", u"DatasetError"},
  };
  ScratchDatabase scratch(3, {kCreateW});
  {
    Connection connection(scratch.Path(), 3);
    Table table("TblKesto", connection.database, connection.transaction);
    table.SetTableName("W");
    table.Open();
    for (std::size_t i = 0; i < cases.size(); ++i) {
      table.Append();
      // Refused cases leave gaps in the IDs: cases 9 and 10 raise, so the row after ID 8 has ID
      // 11.
      table.FieldByName("ID").SetAsInteger(static_cast<std::int32_t>(i));
      const std::string error =
          ErrorOf([&] { Assign(table.FieldByName(cases[i].column), cases[i].value); });
      if (error.empty()) {
        table.Post();
      } else {
        // Without this the row would stay pending and the next Append would be refused.
        table.Cancel();
        EXPECT_EQ(TStr::FromUtf8(testsupport::KindOf(error)), cases[i].stored)
            << i << " " << cases[i].column << ": " << error;
      }
    }
  }  // committed
  const RowList rows = scratch.Rows(u"SELECT * FROM W ORDER BY ID");
  std::size_t next_row = 0;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::u16string expected = cases[i].stored;
    // A case that was to raise has no row to read. Had its value been accepted, the extra row
    // would show up at the next ID check or in the final count.
    if (expected.ends_with(u"Error")) continue;
    ASSERT_LT(next_row, rows.size());
    const std::vector<std::u16string>& row = rows[next_row++];
    ASSERT_EQ(row[0], TStr::FromUtf8(std::to_string(i)));
    const std::size_t column =
        std::find(std::begin(kColumns), std::end(kColumns), std::string(cases[i].column)) -
        std::begin(kColumns);
    EXPECT_EQ(row[column], expected) << i << " " << cases[i].column;
  }
  EXPECT_EQ(next_row, rows.size());
}

// In windows-1252 ç is E7 (231) and ã is E3 (227), one byte each; as UTF-8 the same text would
// take six bytes.
TEST(FieldWriteTest, AccentedTextIsStoredAsCodePageBytes) {
  ScratchDatabase scratch(3, {u"CREATE TABLE T (V VARCHAR(4) CHARACTER SET WIN1252)"});
  {
    Connection connection(scratch.Path(), 3);
    Table table("TblKesto", connection.database, connection.transaction);
    table.SetTableName("T");
    table.Open();
    table.Append();
    table.FieldByName("V").SetAsString(u"ação");  // 4 characters, 4 bytes: fits
    table.Post();
  }
  EXPECT_EQ(scratch.Rows(u"SELECT OCTET_LENGTH(V), ASCII_VAL(SUBSTRING(V FROM 2 FOR 1)), "
                         u"ASCII_VAL(SUBSTRING(V FROM 3 FOR 1)), V = x'61E7E36F' FROM T"),
            (RowList{{u"4", u"231", u"227", u"True"}}));
}

// A single appended row serves the whole loop and is never posted, as a refused assignment leaves
// it open for the next one.
TEST(FieldWriteTest, ErrorMessages) {
  ScratchDatabase scratch(3, {kCreateW});
  Connection connection(scratch.Path(), 3);
  Table table("TblKesto", connection.database, connection.transaction);
  table.SetTableName("W");
  table.Open();
  table.Append();
  struct Case {
    const char* column;
    Value value;
    const char* error;
  };
  // The NUMERIC(9,2) limits are the 32-bit ones divided by 100. In the VC case € has a code in
  // windows-1252, so the message names only ā.
  const Case cases[] = {
      {"SI", 70000, "RangeError: Value 70000 is out of range for field 'SI' (-32768 to 32767)"},
      {"N92", 3e7,
       "RangeError: Value 30000000 is out of range for field 'N92' (-21474836.48 to "
       "21474836.47)"},
      {"IT", 1e300, "RangeError: Value 1E300 is out of range for field 'IT'"},
      {"IT", u"abc", "ConversionError: 'abc' is not a valid integer value"},
      {"DP", u"1,5", "ConversionError: '1,5' is not a valid floating point value"},
      {"TS", u"31/02/2020", "ConversionError: '31/02/2020' is not a valid date and time"},
      {"VC", u"€ā",
       "ConversionError: Character 'ā' (U+0101) cannot be represented in code page "
       "windows-1252"},
      {"BL", u"x", "DatasetError: Field 'BL': writing a value is not supported for its type"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] { Assign(table.FieldByName(c.column), c.value); }), c.error);
  }
}

}  // namespace
}  // namespace db
