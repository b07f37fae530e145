// The null-defaulting pass against a real table: neutral values by family, every row written back
// once, and the error box when the table cannot be opened.
#include <gtest/gtest.h>

#include "db/table.h"
#include "funcoes/otr.h"
#include "support/recording_ui.h"
#include "support/scratch_database.h"

namespace testsupport {
namespace {

const std::vector<std::u16string> kSchema = {
    u"create table T (I integer, S smallint, B bigint, N numeric(9,2), D double precision, "
    u"C char(3), V varchar(5), DT date, TM time, TS timestamp, BO boolean, "
    u"BL blob sub_type text, X computed by (I + 1))",
    u"create table UPDATES (I integer)",
    u"create trigger T_BU for T before update as begin insert into UPDATES values (old.I); end",
};

struct TableUnderTest {
  explicit TableUnderTest(const ScratchDatabase& database, const char* name = "T")
      : connection(database.Connect()) {
    table.SetTableName(name);
  }
  std::unique_ptr<Connection> connection;
  db::Table table{"TblKesto", connection->database, connection->transaction};
};

TEST(ValorDefaultTest, FillsNullsByFamilyAndWritesEveryRowBackOnce) {
  ScratchDatabase database(3, kSchema);
  database.Execute({
      u"insert into T (I) values (null)",
      u"insert into T values (2, 3, 4, 5.5, 6.5, 'ab', 'xy', '2024-01-31', '12:30:00', "
      u"'2024-01-31 12:30:00', true, 'texto')",
  });
  TableUnderTest under_test(database);
  RecordingUi ui;

  EXPECT_EQ(TOtr::ValorDefault(under_test.table, ui), 2);
  under_test.connection->transaction.Commit();

  EXPECT_EQ(database.Rows(u"select * from T order by I nulls first"),
            (RowList{
                {u"0", u"0", u"0", u"0", u"0", u"   ", u" ", u"30/12/1899", u"00:00:00",
                 u"30/12/1899", kNull, kNull, u"1"},
                {u"2", u"3", u"4", u"5.5", u"6.5", u"ab ", u"xy", u"31/01/2024", u"12:30:00",
                 u"31/01/2024 12:30:00", u"True", u"texto", u"3"},
            }));
  EXPECT_EQ(database.Rows(u"select count(*) from UPDATES"), RowList{{u"2"}});
  EXPECT_TRUE(ui.errors.empty());
}

TEST(ValorDefaultTest, EmptyTableIsOnlyOpened) {
  ScratchDatabase database(3, kSchema);
  TableUnderTest under_test(database);
  RecordingUi ui;
  EXPECT_EQ(TOtr::ValorDefault(under_test.table, ui), 0);
  EXPECT_TRUE(under_test.table.Active());
  EXPECT_EQ(ui.pumps, 0);
  EXPECT_TRUE(ui.errors.empty());
}

TEST(ValorDefaultTest, TableThatCannotBeOpenedShowsTheErrorBoxAndReturns) {
  ScratchDatabase database(3, kSchema);
  TableUnderTest under_test(database, "NAO_EXISTE");
  RecordingUi ui;
  EXPECT_EQ(TOtr::ValorDefault(under_test.table, ui), 0);
  ASSERT_EQ(ui.errors.size(), 1u);
  const std::u16string prefix = u"Erro ao Abrir DataSet\r\n";
  EXPECT_EQ(ui.errors[0].substr(0, prefix.size()), prefix);
  EXPECT_NE(ui.errors[0].find(u"NAO_EXISTE"), std::u16string::npos);
  EXPECT_EQ(ui.pumps, 0);
}

}  // namespace
}  // namespace testsupport
