// The supplier phase: documents placed by person type, source numbers kept, cuts, the clearing of
// every row, and the errors that end the run there.
#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "demo/schemas.h"

namespace testsupport {
namespace {

using Rows = RowList;

class SupplierRunTest : public ConversionTest {};

std::u16string Supplier(int id, const std::u16string& person_type, const std::u16string& document,
                        const std::u16string& name = u"'Fornecedor'") {
  return u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, PESSOA_FISICA_JURIDICA, "
         u"CNPJ_CPF, INSCRICAO_ESTADUAL_RG, RAZAO_SOCIAL_NOME) values (" +
         TStr::FromUtf8(std::to_string(id)) + u", " + person_type + u", " + document + u", 'IE-" +
         TStr::FromUtf8(std::to_string(id)) + u"', " + name + u")";
}

TEST_F(SupplierRunTest, PlacesDocumentsByPersonType) {
  CreateDatabases(
      {
          RecreateDemoTable(demo::NorvaSchema(), "FABRICANTES_FORNECEDORES",
                            "PESSOA_FISICA_JURIDICA char(1)", "PESSOA_FISICA_JURIDICA varchar(3)"),
          Supplier(57, u"'J'", u"'11.222.333/0001-81'"),
          Supplier(58, u"'j'", u"'11222333000181'"),
          Supplier(59, u"'F'", u"'12345678909'"),
          Supplier(60, u"null", u"'123.456.789-09'"),
          Supplier(61, u"''", u"'sem documento'"),
          Supplier(62, u"' J'", u"'11222333000181'"),
          Supplier(63, u"'J '", u"'11222333000181'"),
          Supplier(65, u"'JF'", u"'11222333000181'"),
          // A person with 14 digits: the branch picks the column, the digits pick the mask.
          Supplier(64, u"'F'", u"'11222333000181'"),
      },
      {
          u"insert into ACADFORN (CODIGO, NOME) values (1, 'ANTIGO')",
          u"insert into ACADFORN (CODIGO, NOME) values (57, 'ANTIGO 57')",
      });
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select CODIGO, CGC, INSCRICAO, CPF, RG from ACADFORN order by CODIGO"),
            (Rows{
                {u"57", u"11.222.333/0001-81", u"IE-57", u" ", u" "},
                {u"58", u"11.222.333/0001-81", u"IE-58", u" ", u" "},
                {u"59", u" ", u" ", u"123.456.789-09", u"IE-59"},
                {u"60", u" ", u" ", u"123.456.789-09", u"IE-60"},
                {u"61", u" ", u" ", u"sem documento", u"IE-61"},
                {u"62", u" ", u" ", u"11.222.333/0001-81", u"IE-62"},
                {u"63", u" ", u" ", u"11.222.333/0001-81", u"IE-63"},
                {u"64", u" ", u" ", u"11.222.333/0001-81", u"IE-64"},
                {u"65", u" ", u" ", u"11.222.333/0001-81", u"IE-65"},
            }));
}

TEST_F(SupplierRunTest, MapsNamesAddressesAndCity) {
  CreateDatabases(
      {
          u"insert into MUNICIPIOS values (1, 'Goiânia', 'go', '5208707')",
          u"insert into BAIRROS values (1, 'Setor Bueno', 1)",
          u"insert into FABRICANTES_FORNECEDORES values (57, 'J', "
          u"'Distribuidora de Alimentos Três Irmãos do Brasil', "
          u"'Três Irmãos Alimentos e Bebidas Ltda', '11222333000181', '10.123.456-7', 'joão', "
          u"'(62) 3333-4444', '(62) 9999-8888', 'contato@tresirmaos.com.br', "
          u"'avenida t-9, quadra 123, lote 4, sala 1005, edifício aurora', 's/n', '74215-025', 1, "
          u"null)",
          u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values (58)",
      },
      {u"insert into CIDADE values (300, 'GOIANIA', 'GO', 5208707)"});
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(
      target_->Rows(u"select CODIGO, RAZAO_SOCIAL, NOME, REPRESENTANTE, FONE, FAX, EMAIL, "
                    u"ENDERECO, NUMERO, CEP, BAIRRO, CIDADE, UF, COD_CIDADE from ACADFORN "
                    u"order by CODIGO"),
      (Rows{
          {u"57", u"DISTRIBUIDORA DE ALIMENTOS TRÊS IRMÃOS D", u"TRÊS IRMÃOS ALIMENTOS E BEBIDA",
           u"JOÃO", u"(62) 3333-4444", u"(62) 9999-8888", u" ",
           u"AVENIDA T-9, QUADRA 123, LOTE 4, SALA 10", u"S/N", u"74215-025", u"SETOR BUENO",
           u"GOIÂNIA", u"GO", u"300"},
          {u"58", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u"  ", u"0"},
      }));
}

TEST_F(SupplierRunTest, NullNumberInANumericColumnGivesZero) {
  CreateDatabases({
      RecreateDemoTable(demo::NorvaSchema(), "FABRICANTES_FORNECEDORES",
                        "ID_FABRICANTE_FORNECEDOR integer not null primary key",
                        "ID_FABRICANTE_FORNECEDOR integer"),
      Supplier(5, u"'J'", u"null"),
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values (null)",
  });
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select CODIGO from ACADFORN order by CODIGO"), (Rows{{u"0"}, {u"5"}}));
}

// Each failure ends the run at the supplier that causes it; the suppliers before it and every
// earlier phase stay in the target.
TEST_F(SupplierRunTest, ErrorsEndTheRunAtTheSupplier) {
  const struct {
    const char* name;
    std::vector<std::u16string> source;
    std::vector<std::u16string> target;
    const char* error;
    long long row;
  } cases[] = {
      {"duplicate number",
       {RecreateDemoTable(demo::NorvaSchema(), "FABRICANTES_FORNECEDORES",
                          "ID_FABRICANTE_FORNECEDOR integer not null primary key",
                          "ID_FABRICANTE_FORNECEDOR integer"),
        Supplier(7, u"'J'", u"null"), Supplier(7, u"'F'", u"null")},
       {},
       "violation of PRIMARY or UNIQUE KEY constraint",
       2},
      {"number that is no integer",
       {RecreateDemoTable(demo::NorvaSchema(), "FABRICANTES_FORNECEDORES",
                          "ID_FABRICANTE_FORNECEDOR integer not null primary key",
                          "ID_FABRICANTE_FORNECEDOR varchar(10)"),
        Supplier(7, u"'J'", u"null"),
        u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values ('7a')"},
       {},
       "'7a' is not a valid integer value",
       2},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    std::vector<std::u16string> source = ProductRows(3);
    source.insert(source.end(), test.source.begin(), test.source.end());
    CreateDatabases(source, test.target);
    // Without the check, which would have found the row before anything changed.
    const std::string error = Run({conversion::RunOptions::Check::kNone});
    EXPECT_NE(error.find(test.error), std::string::npos) << error;
    EXPECT_EQ(observer_.failure.phase, "suppliers");
    EXPECT_EQ(observer_.failure.source_row, test.row);
    EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD"), Rows{{u"3"}});
  }
}

}  // namespace
}  // namespace testsupport
