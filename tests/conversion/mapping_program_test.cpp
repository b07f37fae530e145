// The mapping tables and the program that runs them, outside a run: what a check of the target's
// schema reads of them, what the findings hook hears, and when a missing column fails.
#include "conversion/mapping_program.h"

#include <gtest/gtest.h>

#include "conversion/customer_phase.h"
#include "conversion/product_phase.h"
#include "conversion/supplier_phase.h"
#include "conversion_fixture.h"
#include "support/error_of.h"

namespace testsupport {
namespace {

using conversion::Phase;

// Findings as lines, each with the source row's key.
class RecordingFindings final : public conversion::MappingFindings {
 public:
  void TextCut(const std::string& target_column, std::u16string_view before,
               std::u16string_view after) override {
    lines.push_back(key + " " + target_column + ": '" + TStr::ToUtf8(before) + "' cut to '" +
                    TStr::ToUtf8(after) + "'");
  }
  void CityNotFound(const std::string& target_column, std::u16string_view source_text,
                    bool integer_text, std::int32_t written) override {
    lines.push_back(key + " " + target_column + ": '" + TStr::ToUtf8(source_text) + "' " +
                    (integer_text ? "has no city" : "is no integer") + ", wrote " +
                    std::to_string(written));
  }
  std::string key;
  std::vector<std::string> lines;
};

class MappingProgramTest : public ConversionTest {
 protected:
  // Opens `phase`'s select and target table as a run does, without clearing anything.
  void Open(const Phase& phase) {
    module_.ADCNorva.Open();
    module_.ADCKesto.Open();
    module_.IBTransaction2.StartTransaction();
    module_.TblKesto.SetTableName(phase.target_table);
    module_.TblKesto.Open();
    module_.QryNorva.SQL().Clear();
    for (const std::u16string& line : phase.source_select) module_.QryNorva.SQL().Add(line);
    module_.QryNorva.Open();
  }

  // Maps every source row into an appended target row that is then dropped, as a check that
  // writes nothing does; returns the findings.
  std::vector<std::string> CheckEveryRow(const Phase& phase, const conversion::Mapping& mapping) {
    conversion::CityLookup cities(module_.QryKesto);
    conversion::MappingProgram program(mapping, module_.QryNorva, module_.TblKesto,
                                       module_.ADCKesto.Codepage(), cities);
    RecordingFindings findings;
    for (std::int32_t number = 1; !module_.QryNorva.Eof(); module_.QryNorva.Next(), ++number) {
      findings.key = conversion::DescribeSourceKey(phase.source_key, module_.QryNorva);
      module_.TblKesto.Append();
      try {
        program.Run(number, &findings);
      } catch (...) {
        const conversion::Assignment* failed = program.CurrentAssignment();
        failed_column_ = failed ? failed->target_column : "(test column)";
        throw;
      }
      module_.TblKesto.Cancel();
    }
    return findings.lines;
  }

  std::string failed_column_;  // the target column of the assignment that threw
};

// Every column a table names is in its phase's select and in the demo target, so a check of a
// real target's schema can rely on the lists.
TEST_F(MappingProgramTest, EveryColumnNamedIsInTheSelectAndTheDemoTarget) {
  CreateDatabases({});
  for (const Phase* phase :
       {&conversion::ProductPhase(), &conversion::CustomerPhase(), &conversion::SupplierPhase()}) {
    SCOPED_TRACE(phase->name);
    Open(*phase);
    std::vector<std::string> source = phase->mapping.SourceColumns();
    source.insert(source.end(), phase->source_key.begin(), phase->source_key.end());
    for (const std::string& column : source) {
      EXPECT_NE(module_.QryNorva.FindField(column), nullptr) << column;
    }
    for (const std::string& column : phase->mapping.TargetColumns()) {
      EXPECT_NE(module_.TblKesto.FindField(column), nullptr) << column;
    }
    module_.ADCNorva.Close();
    module_.ADCKesto.Close();
  }
  // A branch's columns are written by some rows, not by every row.
  const std::vector<std::string> some = conversion::SupplierPhase().mapping.TargetColumns();
  const std::vector<std::string> every =
      conversion::SupplierPhase().mapping.TargetColumnsOfEveryRow();
  for (const char* column : {"CGC", "INSCRICAO", "CPF", "RG"}) {
    EXPECT_NE(std::find(some.begin(), some.end(), column), some.end()) << column;
    EXPECT_EQ(std::find(every.begin(), every.end(), column), every.end()) << column;
  }
}

// The hook hears what the cuts lost and which IBGE codes found no city, row by row, with the row's
// key; the target receives nothing.
TEST_F(MappingProgramTest, FindingsNameTheRowTheColumnAndTheValues) {
  CreateDatabases(
      {
          u"insert into MUNICIPIOS values (1, 'São Paulo', 'SP', '3550308')",
          u"insert into MUNICIPIOS values (2, 'Sem Cidade', 'SP', '9999999')",
          u"insert into MUNICIPIOS values (3, 'Código Errado', 'SP', '35x')",
          u"insert into BAIRROS values (1, 'Centro', 1)",
          u"insert into BAIRROS values (2, 'Centro', 2)",
          u"insert into BAIRROS values (3, 'Centro', 3)",
          u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (11, 'A')",
          u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (12, 'B')",
          u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (13, 'C')",
          u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (14, 'D')",
          u"insert into CLIENTES_ENDERECOS values (1, 11, 'rua curta', null, null, 1)",
          u"insert into CLIENTES_ENDERECOS values (2, 12, "
          u"'avenida das palmeiras imperiais do brasil, 1500', null, null, 2)",
          u"insert into CLIENTES_ENDERECOS values (3, 13, 'rua', null, null, 3)",
      },
      {u"insert into CIDADE values (100, 'SAO PAULO', 'SP', 3550308)"});
  Open(conversion::CustomerPhase());
  EXPECT_EQ(CheckEveryRow(conversion::CustomerPhase(), conversion::CustomerPhase().mapping),
            (std::vector<std::string>{
                "ID_CLIENTE=12 ENDERECO: 'avenida das palmeiras imperiais do brasil, 1500' cut "
                "to 'avenida das palmeiras imperiais do brasi'",
                "ID_CLIENTE=12 CIDADE_ASMAT: '9999999' has no city, wrote 0",
                "ID_CLIENTE=13 CIDADE_ASMAT: '35x' is no integer, wrote 0",
                "ID_CLIENTE=14 CIDADE_ASMAT: '' is no integer, wrote 0",
            }));
  module_.IBTransaction2.Commit();
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADCLIE"), RowList{{u"1"}});
}

// StrDef reports a cut when its length lost text, and the text the rules made; a test column
// decides which assignments run.
TEST_F(MappingProgramTest, StrDefCutsAndBranchesInACustomTable) {
  CreateDatabases({
      u"insert into PRODUTOS (ID_PRODUTO, UNIDADE, CODIGO_NCM) values (1, ' caixa ', 'x')",
      u"insert into PRODUTOS (ID_PRODUTO, UNIDADE, CODIGO_NCM) values (2, 'cx', 'y')",
  });
  using namespace conversion;
  const Mapping mapping{{
      Text("UNIDADE", "UNIDADE", {StrDef(u"UND", 3)}),
      Branch{.test_column = "CODIGO_NCM",
             .test_rules = {UpperCase()},
             .equals = u"X",
             .when_equal_label = "x",
             .when_equal = {Constant("TIPO_PRODUTO", u"X")},
             .otherwise_label = "other",
             .otherwise = {Text("REFERENCIA5", "CODIGO_NCM", {Cut(0)})}},
  }};
  Open(ProductPhase());
  EXPECT_EQ(CheckEveryRow(ProductPhase(), mapping),
            (std::vector<std::string>{
                "ID_PRODUTO=1 UNIDADE: 'CAIXA' cut to 'CAI'",
                "ID_PRODUTO=2 REFERENCIA5: 'y' cut to ''",
            }));
}

// A column missing from the source or the target fails only when a row first needs it, with the
// message FieldByName gives, and the program tells which assignment failed; a branch not taken
// needs nothing.
TEST_F(MappingProgramTest, MissingColumnsFailAtTheirFirstUse) {
  CreateDatabases({u"insert into PRODUTOS (ID_PRODUTO, CODIGO_NCM) values (1, 'x')"});
  using namespace conversion;
  const struct {
    const char* name;
    Mapping mapping;
    const char* error;
    const char* failed_column;
  } cases[] = {
      {"target column",
       {{Constant("NAO_EXISTE", 1)}},
       "DatasetError: TblKesto: Field 'NAO_EXISTE' not found",
       "NAO_EXISTE"},
      {"source column",
       {{Constant("GRUPO", 1), Text("NOME", "NAO_EXISTE")}},
       "DatasetError: QryNorva: Field 'NAO_EXISTE' not found",
       "NOME"},
      {"test column",
       {{Constant("GRUPO", 1), Branch{.test_column = "NAO_EXISTE",
                                      .test_rules = {},
                                      .equals = u"x",
                                      .when_equal_label = "x",
                                      .when_equal = {},
                                      .otherwise_label = "other",
                                      .otherwise = {}}}},
       "DatasetError: QryNorva: Field 'NAO_EXISTE' not found",
       "(test column)"},
      {"branch not taken",
       {{Branch{.test_column = "CODIGO_NCM",
                .test_rules = {},
                .equals = u"x",
                .when_equal_label = "x",
                .when_equal = {Constant("TIPO_PRODUTO", u"X")},
                .otherwise_label = "other",
                .otherwise = {Constant("NAO_EXISTE", 1)}}}},
       "",
       ""},
      {"branch taken",
       {{Branch{.test_column = "CODIGO_NCM",
                .test_rules = {},
                .equals = u"x",
                .when_equal_label = "x",
                .when_equal = {Constant("NAO_EXISTE", 1)},
                .otherwise_label = "other",
                .otherwise = {}}}},
       "DatasetError: TblKesto: Field 'NAO_EXISTE' not found",
       "NAO_EXISTE"},
  };
  Open(ProductPhase());
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    module_.QryNorva.First();
    failed_column_.clear();
    EXPECT_EQ(ErrorOf([&] { CheckEveryRow(ProductPhase(), test.mapping); }), test.error);
    EXPECT_EQ(failed_column_, test.failed_column);
    module_.TblKesto.Cancel();
  }
}

}  // namespace
}  // namespace testsupport
