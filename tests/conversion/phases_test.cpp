// The phase list as data: each phase's kept-rows condition is exactly what its clearing statement
// spares, NULL keys included, so the check takes the keys and NULLs the run will find.
#include <gtest/gtest.h>

#include "conversion/phase.h"
#include "conversion_fixture.h"
#include "demo/schemas.h"

namespace testsupport {
namespace {

TEST(PhasesTest, KeptRowsAreTheRowsTheClearingStatementKeeps) {
  ScratchDatabase target(3, Utf16(demo::KestoSchema()));
  target.Execute({
      // Without its key the table can hold every row a condition could get wrong.
      RecreateDemoTable(demo::KestoSchema(), "ACADCLIE", "CODIGO integer not null primary key",
                        "CODIGO integer"),
      u"insert into ACADCLIE (CODIGO, NOME) values (1, 'CONSUMIDOR FINAL')",
      u"insert into ACADCLIE (CODIGO, NOME) values (0, 'ZERO')",
      u"insert into ACADCLIE (CODIGO, NOME) values (-3, 'NEGATIVO')",
      u"insert into ACADCLIE (CODIGO, NOME) values (null, 'SEM CODIGO')",
      u"insert into ACADCLIE (CODIGO, NOME) values (2, 'ANTIGO 2')",
      u"insert into ACADCLIE (CODIGO, NOME) values (77, 'ANTIGO 77')",
      u"insert into ACADPROD (CODIGO, NOME) values (1, 'ANTIGO')",
      u"insert into ACADFORN (CODIGO, NOME) values (1, 'ANTIGO')",
  });
  for (const conversion::Phase* phase : conversion::Phases()) {
    SCOPED_TRACE(phase->name);
    const std::u16string rows = u"select * from " + TStr::FromUtf8(phase->target_table);
    const RowList kept = phase->kept_rows
                             ? target.Rows(rows + u" where " + *phase->kept_rows + u" order by 1")
                             : RowList{};
    target.Execute({phase->clearing_statement});
    EXPECT_EQ(target.Rows(rows + u" order by 1"), kept);
  }
}

}  // namespace
}  // namespace testsupport
