// The check before a run changes anything: the schema, every row through the run's own mapping,
// the findings, the rows left out on request, and stops before the first change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <optional>

#include "conversion/conversion_fixture.h"
#include "conversion/run_context.h"
#include "conversion/schema_check.h"
#include "demo/schemas.h"

namespace testsupport {
namespace {

using conversion::FindingKind;
using conversion::RunOptions;
using Rows = RowList;

// A product the run must not delete while the check finds the target unfit.
const char16_t* const kOldProduct = u"insert into ACADPROD (CODIGO, NOME) values (99, 'ANTIGO')";

class PreflightCheckTest : public ConversionTest {
 protected:
  Rows OldProductsLeft() { return target_->Rows(u"select CODIGO, NOME from ACADPROD"); }

  // The run `error` ended with: the check found one failing row and nothing changed. That row.
  const conversion::Finding& TheOneFailingRow(const std::string& error) {
    EXPECT_NE(error.find("1 row would fail; nothing was changed"), std::string::npos) << error;
    EXPECT_EQ(OldProductsLeft(), (Rows{{u"99", u"ANTIGO"}}));
    if (!observer_.check || observer_.check->failing.size() != 1) {
      ADD_FAILURE() << "not one failing row";
      static const conversion::Finding none;
      return none;
    }
    return observer_.check->failing[0];
  }

  std::vector<conversion::Finding> Findings(FindingKind kind) const {
    std::vector<conversion::Finding> found;
    std::copy_if(sink_.findings.begin(), sink_.findings.end(), std::back_inserter(found),
                 [kind](const conversion::Finding& finding) { return finding.kind == kind; });
    return found;
  }
};

TEST_F(PreflightCheckTest, SchemaMismatchChangesNothingAndNamesTableAndColumn) {
  const struct {
    const char* name;
    std::vector<std::u16string> target;
    const char* message;  // a part of the message
  } cases[] = {
      {"target column missing",
       {u"alter table ACADPROD drop REFERENCIA5"},
       "Table ACADPROD of the target database has no column REFERENCIA5"},
      {"branch column missing",
       {u"alter table ACADFORN drop CPF"},
       "Table ACADFORN of the target database has no column CPF"},
      {"NOT NULL column never assigned",
       {u"alter table ACADFORN add EXIGIDO varchar(10) not null"},
       "Column EXIGIDO of table ACADFORN is NOT NULL, and the conversion writes nothing to it: "
       "the server would refuse every row. Let the column take NULL (ALTER TABLE ACADFORN ALTER "
       "EXIGIDO DROP NOT NULL"},
      // The run's rows name every column: the default never applies.
      {"NOT NULL column with a default never assigned",
       {u"alter table ACADFORN add PADRAO varchar(10) default 'X' not null"},
       "Column PADRAO of table ACADFORN is NOT NULL, and the conversion writes nothing to it: its "
       "default does not apply"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::u16string> target = test.target;
    target.push_back(kOldProduct);
    CreateDatabases(ProductRows(3), target);
    for (const RunOptions::Check check : {RunOptions::Check::kFirst, RunOptions::Check::kNone}) {
      const std::string error = Run({check});
      EXPECT_NE(error.find(test.message), std::string::npos) << error;
      EXPECT_NE(error.find("Nothing was changed"), std::string::npos) << error;
      EXPECT_EQ(OldProductsLeft(), (Rows{{u"99", u"ANTIGO"}}));
    }
  }
}

// A trigger that fires before each insert may fill what the rows leave NULL: the server decides.
TEST_F(PreflightCheckTest, ANotNullColumnThatATriggerMayFillIsLeftToTheServer) {
  CreateDatabases(ProductRows(3),
                  {u"alter table ACADPROD add PADRAO varchar(10) default 'X' not null",
                   u"create trigger ACADPROD_PADRAO for ACADPROD active before insert as begin "
                   u"new.PADRAO = coalesce(new.PADRAO, 'T'); end"});
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select PADRAO, count(*) from ACADPROD group by PADRAO"),
            (Rows{{u"T", u"3"}}));
}

TEST_F(PreflightCheckTest, ColumnsAreFoundRegardlessOfLetterCase) {
  std::vector<std::u16string> source = ProductRows(2);
  source.push_back(u"update PRODUTOS set CODIGO_NCM = '1006.30.21'");
  CreateDatabases(source, {u"alter table ACADPROD drop REFERENCIA5",
                           u"alter table ACADPROD add \"Referencia5\" varchar(20)"});
  EXPECT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD where \"Referencia5\" = '1006.30.21'"),
            (Rows{{u"2"}}));
}

TEST_F(PreflightCheckTest, TooLongTextAtRow301ChangesNothingAndNamesTheRow) {
  std::vector<std::u16string> source = ProductRows(400);
  source.push_back(u"update PRODUTOS_DESCRICOES set DESCRICAO = 'Arroz Agulhinha Tipo 1 Pacote "
                   u"de Cinco Quilos' where ID_PRODUTO = 301");
  CreateDatabases(source, {u"alter table ACADPROD drop NOME_ORIGINAL",
                           u"alter table ACADPROD add NOME_ORIGINAL varchar(40)",
                           kOldProduct});

  const conversion::Finding& failing = TheOneFailingRow(Run());
  EXPECT_EQ(failing.phase, "products");
  EXPECT_EQ(failing.source_row, 301);
  EXPECT_EQ(failing.source_key, "ID_PRODUTO=301");
  EXPECT_EQ(failing.target_column, "NOME_ORIGINAL");
  EXPECT_EQ(failing.source_value, u"Arroz Agulhinha Tipo 1 Pacote de Cinco Quilos");
  EXPECT_EQ(failing.message,
            "Trying to store a string of length 45 into a field that can only contain 40");
  EXPECT_EQ(observer_.check->phases[0].rows, 400);
  EXPECT_EQ(observer_.check->phases[0].failing_rows, 1);
  ASSERT_EQ(Findings(FindingKind::kWouldFail).size(), 1u);
  EXPECT_EQ(Findings(FindingKind::kWouldFail)[0].source_key, "ID_PRODUTO=301");
}

// Each rule a write applies, broken by one row: the check makes that row a would-fail finding
// naming it by its key and the column, and the run changes nothing.
TEST_F(PreflightCheckTest, EveryRuleOfTheWriteIsFoundForTheRowThatBreaksIt) {
  const std::u16string suppliers_without_key = RecreateDemoTable(
      demo::NorvaSchema(), "FABRICANTES_FORNECEDORES",
      "ID_FABRICANTE_FORNECEDOR integer not null primary key", "ID_FABRICANTE_FORNECEDOR integer");
  const std::u16string suppliers_with_text_key =
      RecreateDemoTable(demo::NorvaSchema(), "FABRICANTES_FORNECEDORES",
                        "ID_FABRICANTE_FORNECEDOR integer not null primary key",
                        "ID_FABRICANTE_FORNECEDOR varchar(10)");
  const std::u16string named_products =
      u"update PRODUTOS set CODIGO_FABRICANTE = 'F' || ID_PRODUTO where ID_PRODUTO <> 2";
  // The one would-fail finding expected, with the start of its message.
  struct Failing {
    const char* phase;
    long long row;
    const char* key;
    const char* column;
    const char* message;
  };
  const struct {
    const char* name;
    std::vector<std::u16string> source;  // after three products
    std::vector<std::u16string> target;
    Failing failing;
    const char* target_code_page = nullptr;  // of the target's connection, when not the settings'
  } cases[] = {
      {"number out of its column's range",
       {u"update PRODUTOS_PRECOS set PRECO_CUSTO = 1e20 where ID_PRODUTO = 2"},
       {},
       {"products", 2, "ID_PRODUTO=2", "CUSTO_CONTABIL",
        "Value 1E20 is out of range for field 'CUSTO_CONTABIL'"}},
      {"character the target's code page lacks",
       {u"update PRODUTOS_DESCRICOES set DESCRICAO = 'Caf\u00e9 \u20ac 1' where ID_PRODUTO = 2"},
       {},
       {"products", 2, "ID_PRODUTO=2", "NOME_ORIGINAL",
        "Character '\u20ac' (U+20AC) cannot be represented in code page ISO-8859-1"},
       "ISO-8859-1"},
      {"text that is no integer where an integer is read",
       {suppliers_with_text_key,
        u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values ('7')",
        u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values ('7a')"},
       {},
       {"suppliers", 2, "ID_FABRICANTE_FORNECEDOR=7a", "CODIGO",
        "'7a' is not a valid integer value"}},
      {"required value left NULL",
       {named_products},
       {u"alter table ACADPROD drop REFERENCIA",
        u"alter table ACADPROD add REFERENCIA varchar(20) not null"},
       {"products", 2, "ID_PRODUTO=2", "REFERENCIA", "Field 'REFERENCIA' must have a value"}},
      // An empty text is stored as NULL, and the server refuses it: no default applies.
      {"NOT NULL value with a default left NULL by an empty text",
       {named_products, u"update PRODUTOS set CODIGO_FABRICANTE = '' where ID_PRODUTO = 2"},
       {u"alter table ACADPROD drop REFERENCIA",
        u"alter table ACADPROD add REFERENCIA varchar(20) default 'SEM' not null"},
       {"products", 2, "ID_PRODUTO=2", "REFERENCIA",
        "validation error for column \"ACADPROD\".\"REFERENCIA\", value \"*** null ***\""}},
      {"primary key repeated among the rows the run writes",
       {suppliers_without_key,
        u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values (7)",
        u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values (7)"},
       {},
       {"suppliers", 2, "ID_FABRICANTE_FORNECEDOR=7", "CODIGO",
        "the primary key of ACADFORN CODIGO=7 is written by source row 1 already"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::u16string> source = ProductRows(3);
    source.insert(source.end(), test.source.begin(), test.source.end());
    std::vector<std::u16string> target = test.target;
    // With a value for every column that may be NOT NULL here.
    target.push_back(u"insert into ACADPROD (CODIGO, NOME, REFERENCIA) values (99, 'ANTIGO', 'R')");
    CreateDatabases(source, target);
    if (test.target_code_page != nullptr) module_.ADCKesto.SetCodePage(test.target_code_page);
    observer_ = RecordingObserver();
    sink_.findings.clear();

    const conversion::Finding& failing = TheOneFailingRow(Run());
    EXPECT_EQ(failing.phase, test.failing.phase);
    EXPECT_EQ(failing.source_row, test.failing.row);
    EXPECT_EQ(failing.source_key, test.failing.key);
    EXPECT_EQ(failing.target_column, test.failing.column);
    EXPECT_TRUE(failing.message.starts_with(test.failing.message)) << failing.message;
    EXPECT_EQ(Findings(FindingKind::kWouldFail).size(), 1u);
  }
}

TEST_F(PreflightCheckTest, ConvertsWithoutTheFailingRowsNumberingTheRestWithoutGaps) {
  std::vector<std::u16string> source = ProductRows(10);
  source.push_back(u"update PRODUTOS_DESCRICOES set DESCRICAO = DESCRICAO || "
                   u"' com uma descricao longa demais' where mod(ID_PRODUTO, 2) = 0");
  CreateDatabases(source, {u"alter table ACADPROD drop NOME_ORIGINAL",
                           u"alter table ACADPROD add NOME_ORIGINAL varchar(20)",
                           kOldProduct});
  observer_.decision = conversion::RunObserver::CheckDecision::kConvertWithoutFailingRows;

  EXPECT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME from ACADPROD order by CODIGO"),
            (Rows{{u"1", u"PRODUTO 1"},
                  {u"2", u"PRODUTO 3"},
                  {u"3", u"PRODUTO 5"},
                  {u"4", u"PRODUTO 7"},
                  {u"5", u"PRODUTO 9"}}));
  const std::vector<conversion::Finding> skipped = Findings(FindingKind::kSkipped);
  ASSERT_EQ(skipped.size(), 5u);
  for (std::size_t index = 0; index < skipped.size(); ++index) {
    const long long row = 2 * static_cast<long long>(index) + 2;
    EXPECT_EQ(skipped[index].source_row, row);
    EXPECT_EQ(skipped[index].source_key, "ID_PRODUTO=" + std::to_string(row));
    EXPECT_EQ(skipped[index].target_column, "NOME_ORIGINAL");
  }
  ASSERT_FALSE(observer_.summaries.empty());
  EXPECT_EQ(observer_.summaries[0].rows_read, 10);
  EXPECT_EQ(observer_.summaries[0].rows_written, 5);
  EXPECT_EQ(observer_.summaries[0].rows_skipped, 5);
  EXPECT_EQ(ui_.informations.back(), u"pronto");
}

TEST_F(PreflightCheckTest, RowsLeftOutMustStillBeTheRowsTheCheckFound) {
  std::vector<std::u16string> source = ProductRows(4);
  source.push_back(u"update PRODUTOS_DESCRICOES set DESCRICAO = DESCRICAO || "
                   u"' com uma descricao longa demais' where ID_PRODUTO = 2");
  CreateDatabases(source, {u"alter table ACADPROD drop NOME_ORIGINAL",
                           u"alter table ACADPROD add NOME_ORIGINAL varchar(20)"});
  observer_.decision = conversion::RunObserver::CheckDecision::kConvertWithoutFailingRows;
  // Someone changes the source between the check and the run.
  observer_.on_check_finished = [this] {
    source_->Execute({u"update PRODUTOS set ID_PRODUTO = 20 where ID_PRODUTO = 2"});
  };
  const std::string error = Run();
  EXPECT_NE(error.find("The source changed since the check: row 2 of the products select was "
                       "ID_PRODUTO=2 and is now ID_PRODUTO=20"),
            std::string::npos)
      << error;
  EXPECT_EQ(observer_.failure.phase, "products");
  EXPECT_EQ(observer_.failure.source_row, 2);
}

// Rows gone from the source since the check: the run never reaches the row the check left out, and
// ends saying so rather than convert what is left as if the check had seen it.
TEST_F(PreflightCheckTest, ASourceThatShrankSinceTheCheckEndsTheRun) {
  std::vector<std::u16string> source = ProductRows(4);
  source.push_back(u"update PRODUTOS_DESCRICOES set DESCRICAO = DESCRICAO || "
                   u"' com uma descricao longa demais' where ID_PRODUTO = 4");
  CreateDatabases(source, {u"alter table ACADPROD drop NOME_ORIGINAL",
                           u"alter table ACADPROD add NOME_ORIGINAL varchar(20)"});
  observer_.decision = conversion::RunObserver::CheckDecision::kConvertWithoutFailingRows;
  observer_.on_check_finished = [this] {
    source_->Execute({u"delete from PRODUTOS where ID_PRODUTO > 2"});
  };
  const std::string error = Run();
  EXPECT_NE(error.find("The source changed since the check: the products select has 2 rows, and "
                       "the check left out its row 4."),
            std::string::npos)
      << error;
  EXPECT_EQ(observer_.failure.phase, "products");
}

TEST_F(PreflightCheckTest, CheckFindsCutsCitiesRepeatedKeysAndNullsAndChangesNothing) {
  std::vector<std::u16string> source = ProductRows(3);
  source.insert(
      source.end(),
      {
          // Product 2 has a second price row: two target rows from one source key.
          u"insert into PRODUTOS_PRECOS (ID_PRODUTO, PRECO_VENDA) values (2, 4)",
          u"update PRODUTOS_DESCRICOES set DESCRICAO = 'Feijao Carioca Tipo 1 Pacote de 1 kg' "
          u"where ID_PRODUTO = 3",
          u"insert into MUNICIPIOS values (1, 'Lugar Nenhum', 'SP', '9999999')",
          u"insert into BAIRROS values (1, 'Centro', 1)",
          u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (1, 'Ana')",
          u"insert into CLIENTES_ENDERECOS (ID_ENDERECO, ID_CLIENTE, ID_BAIRRO) values (1, 1, 1)",
      });
  CreateDatabases(source, {kOldProduct});

  EXPECT_EQ(Run({RunOptions::Check::kOnly}), "");
  EXPECT_EQ(OldProductsLeft(), (Rows{{u"99", u"ANTIGO"}}));
  EXPECT_TRUE(ui_.informations.empty());

  const auto cuts = Findings(FindingKind::kTextCut);
  ASSERT_EQ(cuts.size(), 1u);
  EXPECT_EQ(cuts[0].source_key, "ID_PRODUTO=3");
  EXPECT_EQ(cuts[0].target_column, "NOME_RESUMIDO");
  EXPECT_EQ(cuts[0].written_value, u"Feijao Carioca Tipo 1 Pacote d");
  EXPECT_EQ(cuts[0].message, "lost 'e 1 kg'");

  const auto cities = Findings(FindingKind::kCityNotFound);
  ASSERT_EQ(cities.size(), 1u);
  EXPECT_EQ(cities[0].phase, "customers");
  EXPECT_EQ(cities[0].source_key, "ID_CLIENTE=1");
  EXPECT_EQ(cities[0].source_value, u"9999999");
  EXPECT_EQ(cities[0].written_value, u"0");

  const auto repeated = Findings(FindingKind::kKeyRepeated);
  ASSERT_EQ(repeated.size(), 1u);
  EXPECT_EQ(repeated[0].source_key, "ID_PRODUTO=2");

  ASSERT_TRUE(observer_.check);
  EXPECT_EQ(observer_.check->phases[0].rows, 4);
  EXPECT_EQ(observer_.check->FailingRows(), 0);
  EXPECT_GT(observer_.check->phases[0].findings[static_cast<int>(FindingKind::kNullsDefaulted)],
            0);
  // Findings come in phase and row order.
  const auto product_end = std::find_if(sink_.findings.begin(), sink_.findings.end(),
                                        [](const auto& finding) { return finding.phase != "products"; });
  EXPECT_TRUE(std::all_of(product_end, sink_.findings.end(),
                          [](const auto& finding) { return finding.phase != "products"; }));
}

TEST_F(PreflightCheckTest, NullsDefaultedAreCountedPerColumnAsThePassFillsThem) {
  CreateDatabases(ProductRows(3), {kOldProduct});
  EXPECT_EQ(Run(), "");
  // COD_BARRA gets every product's bar code; REFERENCIA gets none (no CODIGO_FABRICANTE).
  std::map<std::string, std::string> counts;
  for (const auto& finding : Findings(FindingKind::kNullsDefaulted)) {
    if (finding.phase == "products") counts[finding.target_column] = finding.message;
  }
  EXPECT_EQ(counts.count("COD_BARRA"), 0u);
  EXPECT_EQ(counts["REFERENCIA"], "3 NULLs written as their neutral value");
}

// A stop at each moment before the first change ends the run with nothing changed, and says so;
// a stop before a later phase empties its table is one after a change.
TEST_F(PreflightCheckTest, StopBeforeTheFirstChangeChangesNothing) {
  // The check looks for a stop every 1000 rows.
  CreateDatabases(ProductRows(1000), {kOldProduct});
  using Check = RunOptions::Check;
  const struct {
    const char* name;
    Check check;
    std::function<void(conversion::ConversionRun&)> arm;  // when the stop is requested
    const char* phase;                                    // where the failure says it stopped
    bool target_changed;
  } cases[] = {
      {"while connecting, without the check", Check::kNone,
       [](conversion::ConversionRun& run) { run.RequestStop(); }, "", false},
      {"during the check", Check::kFirst,
       [this](conversion::ConversionRun& run) {
         observer_.on_check_progress = [&run] { run.RequestStop(); };
       },
       "products", false},
      {"between the check and the first phase", Check::kFirst,
       [this](conversion::ConversionRun& run) {
         observer_.on_check_finished = [&run] { run.RequestStop(); };
       },
       "", false},
      {"before the first phase empties its table", Check::kFirst,
       [this](conversion::ConversionRun& run) {
         observer_.on_phase_started = [&run](const conversion::PhaseInfo&) { run.RequestStop(); };
       },
       "products", false},
      {"before the second phase empties its table", Check::kFirst,
       [this](conversion::ConversionRun& run) {
         observer_.on_phase_started = [&run](const conversion::PhaseInfo& phase) {
           if (phase.name == "customers") run.RequestStop();
         };
       },
       "customers", true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    observer_ = RecordingObserver();
    conversion::ConversionRun run(module_, ui_, observer_, {test.check}, &sink_);
    test.arm(run);
    std::optional<bool> changed;
    try {
      run.Execute();
    } catch (const conversion::RunStopped& stopped) {
      changed = stopped.TargetChanged();
    }
    ASSERT_TRUE(changed.has_value());
    EXPECT_EQ(*changed, test.target_changed);
    EXPECT_TRUE(observer_.failure.stopped);
    EXPECT_EQ(observer_.failure.nothing_changed, !test.target_changed);
    EXPECT_EQ(observer_.failure.phase, test.phase);
    if (!test.target_changed) {
      EXPECT_EQ(OldProductsLeft(), (Rows{{u"99", u"ANTIGO"}}));
    }
  }
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD"), Rows{{u"1000"}});
}

// The displays' contract: the first phase's progress from 0 rows without a total on, the phases
// checked meanwhile on the second thread told once, done.
TEST_F(PreflightCheckTest, PhasesCheckedMeanwhileAreToldOnceWhenDone) {
  std::vector<std::u16string> source = ProductRows(2);
  source.push_back(u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (1, 'Ana')");
  CreateDatabases(source);
  EXPECT_EQ(Run({RunOptions::Check::kOnly}), "");
  EXPECT_EQ(
      observer_.check_progress,
      (std::vector<CheckProgressCall>{
          {"products", 0, -1}, {"products", 2, 2}, {"customers", 1, 1}, {"suppliers", 0, 0}}));
}

}  // namespace
}  // namespace testsupport
