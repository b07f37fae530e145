// The check's verdict on a row against what a write of that row meets: the same refusals in the
// same words, and nothing sent.
#include "conversion/row_validator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/error.h"
#include "support/error_of.h"
#include "support/scratch_database.h"

namespace conversion {
namespace {

using testsupport::Connection;
using testsupport::ErrorOf;
using testsupport::RowList;
using testsupport::ScratchDatabase;

class ProductValidatorTest : public ::testing::Test {
 protected:
  ProductValidatorTest()
      : scratch_(3,
                 {
                     u"CREATE DOMAIN D_REQUIRED AS INTEGER NOT NULL",
                     u"CREATE DOMAIN D_DEFAULTED AS INTEGER DEFAULT 5 NOT NULL",
                     u"CREATE TABLE P (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(5) NOT NULL, "
                     u"QTY INTEGER DEFAULT 7, QTY_NN INTEGER DEFAULT 7 NOT NULL, TWICE COMPUTED "
                     u"BY (ID * 2), DOM_REQ D_REQUIRED, DOM_DEF D_DEFAULTED, NOTE VARCHAR(10))",
                 }),
        connection_(scratch_.Path(), 3),
        table_("TblKesto", connection_.database, connection_.transaction) {
    table_.SetTableName("P");
    table_.SetInsertMode(db::Table::InsertMode::kRowAtATime);
    table_.Open();
  }

  // A row with every column that must have a value assigned.
  void AppendValid(int id) {
    table_.Append();
    table_.FieldByName("ID").SetAsInteger(id);
    table_.FieldByName("NAME").SetAsString(u"n");
    table_.FieldByName("QTY_NN").SetAsInteger(1);
    table_.FieldByName("DOM_REQ").SetAsInteger(1);
    table_.FieldByName("DOM_DEF").SetAsInteger(1);
  }

  ScratchDatabase scratch_;
  Connection connection_;
  db::Table table_;
};

// The verdict refuses the rows a write refuses, in the same words (a NULL in a NOT NULL column
// with a default in the server's), names the column, and sends nothing.
TEST_F(ProductValidatorTest, RefusesWhatAWriteRefusesInTheSameWords) {
  struct Case {
    const char* field;
    std::u16string value;
  };
  const Case cases[] = {
      {"NAME", u""},   {"DOM_REQ", u""}, {"NAME", u"abcdef"},
      {"QTY_NN", u""}, {"DOM_DEF", u""}, {"NOTE", u"written"},
  };
  const RowValidator validator(table_);
  for (std::size_t index = 0; index < std::size(cases); ++index) {
    const Case& c = cases[index];
    SCOPED_TRACE(c.field);
    const int id = static_cast<int>(index) + 1;
    AppendValid(id + 100);
    table_.FieldByName(c.field).SetAsString(c.value);
    const Verdict verdict = validator.Check();
    table_.Cancel();

    AppendValid(id);
    table_.FieldByName(c.field).SetAsString(c.value);
    const std::string error = ErrorOf([&] { table_.Post(); });
    table_.Cancel();
    // The message of the error, without its kind, up to the end of its first line.
    const std::size_t start = error.empty() ? 0 : error.find(": ") + 2;
    const std::string written = error.substr(start, error.find('\n') - start);

    EXPECT_EQ(verdict.reason, written);
    EXPECT_EQ(verdict.Passes(), written.empty());
    EXPECT_EQ(written.empty(), index + 1 == std::size(cases)) << written;
    if (!verdict.Passes()) {
      EXPECT_EQ(verdict.column, c.field);
    }
  }
  EXPECT_EQ(
      testsupport::Rows(connection_.database, connection_.transaction, u"SELECT ID, NOTE FROM P"),
      (RowList{{u"6", u"written"}}));
  // A text too long comes with the whole text the write would send.
  AppendValid(7);
  table_.FieldByName("NAME").SetAsString(u"abcdef");
  EXPECT_EQ(validator.Check().written_value, u"abcdef");
  table_.Cancel();
}

// A trigger that fires before an insert may give a NOT NULL column the value a row leaves NULL
// (the server checks NOT NULL after it): the verdict then leaves that to the server, as a write
// does; a column without a default is refused before any trigger.
TEST(TriggerValidatorTest, ATriggerThatFiresBeforeAnInsertLeavesNotNullToTheServer) {
  const char16_t* const kFill = u"AS BEGIN IF (NEW.QTY_NN IS NULL) THEN NEW.QTY_NN = 3; END";
  const struct {
    const char* name;
    std::u16string trigger;  // after "CREATE TRIGGER T_P FOR P "; empty: none
    bool fills;
  } cases[] = {
      {"none", u"", false},
      {"before insert", std::u16string(u"ACTIVE BEFORE INSERT ") + kFill, true},
      {"before insert or update", std::u16string(u"ACTIVE BEFORE INSERT OR UPDATE ") + kFill, true},
      {"before update or delete or insert",
       std::u16string(u"ACTIVE BEFORE UPDATE OR DELETE OR INSERT ") + kFill, true},
      {"before update", std::u16string(u"ACTIVE BEFORE UPDATE ") + kFill, false},
      {"after insert", u"ACTIVE AFTER INSERT AS BEGIN END", false},
      {"inactive", std::u16string(u"INACTIVE BEFORE INSERT ") + kFill, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::u16string> schema = {
        u"CREATE TABLE P (ID INTEGER NOT NULL, QTY_NN INTEGER DEFAULT 7 NOT NULL CHECK (QTY_NN > "
        u"0))"};
    if (!c.trigger.empty()) schema.push_back(u"CREATE TRIGGER T_P FOR P " + c.trigger);
    const ScratchDatabase scratch(3, schema);
    Connection connection(scratch.Path(), 3);
    db::Table table("TblKesto", connection.database, connection.transaction);
    table.SetTableName("P");
    table.SetInsertMode(db::Table::InsertMode::kRowAtATime);
    table.Open();
    EXPECT_EQ(table.TriggerFillsOnInsert(), c.fills);
    const RowValidator validator(table);
    table.Append();
    table.FieldByName("ID").SetAsInteger(1);
    const Verdict verdict = validator.Check();
    const std::string error = ErrorOf([&] { table.Post(); });
    table.Cancel();
    for (const std::string& refusal : {verdict.reason, error}) {
      EXPECT_EQ(refusal.empty(), c.fills) << refusal;
      if (!c.fills) {
        EXPECT_NE(refusal.find("validation error for column"), std::string::npos) << refusal;
      }
    }
    // Without a default the refusal comes first, trigger or not.
    table.Append();
    table.FieldByName("QTY_NN").SetAsInteger(1);
    EXPECT_EQ(validator.Check().reason, "Field 'ID' must have a value");
    EXPECT_NE(ErrorOf([&] { table.Post(); }).find("Field 'ID' must have a value"),
              std::string::npos);
    table.Cancel();
  }
}

}  // namespace
}  // namespace conversion
