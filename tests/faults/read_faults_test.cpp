// A source that fails while the run reads it: the failure names the last row the phase wrote and
// says that the read after it failed, since the failing row was never read.
#include <gtest/gtest.h>

#include "conversion/conversion_fixture.h"
#include "support/process.h"

namespace testsupport {
namespace {

// Products 1 to 5 whose fetch fails at product 3: its CODIGO_NCM is computed by a function that
// raises an exception for it, as a damaged page fails the fetch of the row on it.
std::vector<std::u16string> SourceFailingAtProduct3() {
  std::vector<std::u16string> statements = ProductRows(5);
  statements.insert(statements.end(),
                    {
                        u"create exception UNREADABLE 'the page of this row is damaged'",
                        u"create function NCM_OF (ID integer) returns varchar(10) as begin "
                        u"if (ID = 3) then exception UNREADABLE; return '12345678'; end",
                        u"alter table PRODUTOS drop CODIGO_NCM",
                        u"alter table PRODUTOS add CODIGO_NCM computed by (NCM_OF(ID_PRODUTO))",
                    });
  return statements;
}

class ReadFaultsTest : public ConversionTest {
 protected:
  void SetUp() override { CreateDatabases(SourceFailingAtProduct3()); }
};

TEST_F(ReadFaultsTest, FailingReadNamesTheLastRowWrittenAndTheReadAfterIt) {
  const std::string error = Run({.check = conversion::RunOptions::Check::kNone});
  EXPECT_NE(error.find("the page of this row is damaged"), std::string::npos) << error;
  EXPECT_EQ(observer_.failure.phase, "products");
  EXPECT_EQ(observer_.failure.source_row, 2);
  EXPECT_EQ(observer_.failure.source_key, "ID_PRODUTO=2");
  EXPECT_TRUE(observer_.failure.reading_next_row);
  EXPECT_EQ(observer_.failure.target_column, "");
  // Rows 1 and 2 were written: they are pending in the run's transaction.
  EXPECT_EQ(Rows(module_.ADCKesto, module_.IBTransaction2,
                 u"select CODIGO, NOME from ACADPROD order by CODIGO"),
            (RowList{{u"1", u"PRODUTO 1"}, {u"2", u"PRODUTO 2"}}));
}

TEST_F(ReadFaultsTest, ConverterSaysWhichReadFailed) {
  const ProcessResult result =
      RunProcess(NORVA2KESTO_CLI, {"--source", source_->Path(), "--target", target_->Path(),
                                   "--user", "SYSDBA", "--no-check"});
  EXPECT_EQ(result.exit_status, 1) << result.err;
  EXPECT_NE(result.err.find("norva2kesto-cli: the run failed in phase products reading the row "
                            "after source row 2 (ID_PRODUTO=2): "),
            std::string::npos)
      << result.err;
}

}  // namespace
}  // namespace testsupport
