// Through a server the run sends its rows several per statement. Packed and row at a time must give
// the same target, the same commit points, and after a failure the same committed and pending
// rows, the same message and the same source row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "conversion/conversion_fixture.h"
#include "server/test_server.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

class PackedRunTest : public ConversionTest {
 protected:
  // Databases on the server, the run packing rows or sending them one at a time.
  void CreateDatabases(const std::vector<std::u16string>& source_statements,
                       const std::vector<std::u16string>& target_statements, bool row_at_a_time) {
    ConversionTest::CreateDatabases(source_statements, target_statements, server_);
    settings_.row_at_a_time = row_at_a_time;
    module_.Apply(settings_);
  }

  std::u16string CountRows(std::u16string_view table) const {
    return target_->Rows(u"select count(*) from " + std::u16string(table))[0][0];
  }

  const ScratchServer& server_ = TestServer::Get().Login();
};

TEST_F(PackedRunTest, PackedAndRowAtATimeRunsLeaveTheSameTargetAndCommitPoints) {
  struct Outcome {
    RowList target;
    std::vector<std::u16string> batch_commits;  // "ACADPROD 200: 200": rows, rows a reader sees
  };
  Outcome outcomes[2];
  for (const bool row_at_a_time : {true, false}) {
    SCOPED_TRACE(row_at_a_time ? "row at a time" : "packed");
    Outcome& outcome = outcomes[row_at_a_time ? 0 : 1];
    CreateDatabases(WholeRunSource(450), WholeRunTarget(), row_at_a_time);
    observer_.on_batch_committed = [&](long long rows) {
      const std::u16string table = TStr::FromUtf8(observer_.phases.back().target_table);
      outcome.batch_commits.push_back(table + u" " + TStr::FromUtf8(std::to_string(rows)) + u": " +
                                      CountRows(table));
    };
    ASSERT_EQ(Run(), "");
    // Packing was at work, or not (the table stays open on the suppliers).
    EXPECT_EQ(module_.TblKesto.RowsPerStatement() > 1, !row_at_a_time);
    outcome.target = TargetRows(*target_);
  }
  EXPECT_EQ(outcomes[1].target, outcomes[0].target);
  EXPECT_EQ(outcomes[1].batch_commits, outcomes[0].batch_commits);
  EXPECT_EQ(outcomes[0].batch_commits,
            (std::vector<std::u16string>{u"ACADPROD 200: 200", u"ACADPROD 400: 400"}));
}

// Failures where a packed run holds rows: inside a block, among the rows a batch commit sends, in
// the last rows of the phase, and a failure of the program's own before the held rows are sent.
TEST_F(PackedRunTest, AFailureLeavesWhatARowAtATimeRunLeaves) {
  struct Case {
    const char* name;
    std::vector<std::u16string> source;
    std::vector<std::u16string> target;
    long long failing_row;
  };
  const auto refusing = [&](int product) {
    return std::vector<std::u16string>{
        u"create exception E_REFUSED 'refused by the target'",
        u"create trigger ACADPROD_REFUSE for ACADPROD before insert as begin "
        u"if (new.NOME = 'PRODUTO " +
            TStr::FromUtf8(std::to_string(product)) + u"') then exception E_REFUSED; end"};
  };
  std::vector<std::u16string> duplicate_bar_code = ProductRows(250);
  duplicate_bar_code.push_back(
      u"update PRODUTOS set CODIGO_BARRAS = '7891' where ID_PRODUTO = 240");
  std::vector<std::u16string> too_long = ProductRows(250);
  too_long.push_back(
      u"update PRODUTOS_DESCRICOES set DESCRICAO = "
      u"'Arroz Agulhinha Tipo 1 Pacote de Cinco Quilos' where ID_PRODUTO = 230");
  const Case cases[] = {
      {"a trigger, inside a block", ProductRows(250), refusing(230), 230},
      {"a trigger, in the rows the batch commit sends", ProductRows(250), refusing(199), 199},
      {"a trigger, at the last row", ProductRows(250), refusing(250), 250},
      {"a unique key the mapping cannot know of",
       duplicate_bar_code,
       {u"create unique index ACADPROD_COD_BARRA on ACADPROD (COD_BARRA)"},
       240},
      {"a text too long, found before the insert",
       too_long,
       {u"alter table ACADPROD drop NOME_ORIGINAL",
        u"alter table ACADPROD add NOME_ORIGINAL varchar(40)"},
       230},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Outcome {
      std::string error;
      conversion::RunFailure failure;
      RowList committed;  // what another connection sees
      RowList pending;    // what the run's transaction holds
      RowList at_close;   // committed by the transaction's default action
    };
    Outcome outcomes[2];
    for (const bool row_at_a_time : {true, false}) {
      SCOPED_TRACE(row_at_a_time ? "row at a time" : "packed");
      Outcome& outcome = outcomes[row_at_a_time ? 0 : 1];
      CreateDatabases(c.source, c.target, row_at_a_time);
      const std::u16string rows = u"select count(*), max(CODIGO) from ACADPROD";
      // Without the check, so that the run itself meets the failing row.
      outcome.error = Run({conversion::RunOptions::Check::kNone});
      outcome.failure = observer_.failure;
      outcome.committed = target_->Rows(rows);
      outcome.pending = Rows(module_.ADCKesto, module_.IBTransaction2, rows);
      module_.ADCKesto.Close();
      outcome.at_close = target_->Rows(rows);
    }
    const Outcome& expected = outcomes[0];
    const Outcome& packed = outcomes[1];
    EXPECT_NE(expected.error, "");
    EXPECT_EQ(expected.failure.phase, "products");
    EXPECT_EQ(expected.failure.source_row, c.failing_row);
    EXPECT_EQ(expected.failure.source_key, "ID_PRODUTO=" + std::to_string(c.failing_row));
    const std::u16string before = TStr::FromUtf8(std::to_string(c.failing_row - 1));
    EXPECT_EQ(expected.pending, (RowList{{before, before}}));
    EXPECT_EQ(expected.at_close, expected.pending);

    EXPECT_EQ(packed.error, expected.error);
    EXPECT_EQ(packed.failure.phase, expected.failure.phase);
    EXPECT_EQ(packed.failure.source_row, expected.failure.source_row);
    EXPECT_EQ(packed.failure.message, expected.failure.message);
    EXPECT_EQ(packed.failure.source_key, expected.failure.source_key);
    EXPECT_EQ(packed.failure.target_column, expected.failure.target_column);
    EXPECT_EQ(packed.committed, expected.committed);
    EXPECT_EQ(packed.pending, expected.pending);
    EXPECT_EQ(packed.at_close, expected.at_close);
  }
}

}  // namespace
}  // namespace testsupport
