// The customer phase and the city lookup: clearing survivors, order, numbering, masks, cuts and the
// IBGE code conversion.
#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "demo/schemas.h"
#include "support/run_data.h"

namespace testsupport {
namespace {

using Rows = RowList;

class CustomerRunTest : public ConversionTest {};

// One customer per code, in the order of the codes, each in a municipality of its own whose
// COD_IBGE is that SQL literal.
std::vector<std::u16string> CustomersInCities(const std::vector<const char16_t*>& codes) {
  std::vector<std::u16string> source;
  int id = 0;
  for (const char16_t* code : codes) {
    const std::u16string n = TStr::FromUtf8(std::to_string(++id));
    source.push_back(u"insert into MUNICIPIOS values (" + n + u", 'M', 'SP', " + code + u")");
    source.push_back(u"insert into BAIRROS values (" + n + u", 'B', " + n + u")");
    // Names in the order of the codes.
    source.push_back(u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (" + n +
                     u", 'C" + (id < 10 ? u"0" : u"") + n + u"')");
    source.push_back(
        u"insert into CLIENTES_ENDERECOS (ID_ENDERECO, ID_CLIENTE, ID_BAIRRO) values (" + n +
        u", " + n + u", " + n + u")");
  }
  return source;
}

TEST_F(CustomerRunTest, KeepsSurvivorsAndAppendsCustomersInNameOrder) {
  CreateDatabases(
      {
          u"insert into MUNICIPIOS values (1, 'São Paulo', 'sp', '3550308')",
          u"insert into BAIRROS values (1, 'Bela Vista', 1)",
          u"insert into BAIRROS values (2, 'Sem Município', null)",
          u"insert into CLIENTES values (1, 'F', '123.456.789-09', 'MG-12.345', '', null, "
          u"'ana maria', 'ana')",
          u"insert into CLIENTES values (2, 'J', null, null, '11222333000181', '110.042.490.114', "
          u"'Padaria São João ltda', 'padaria são joão')",
          u"insert into CLIENTES values (3, 'F', '1234567890', null, ' isento ', null, "
          u"'Bruno Sem Endereço', null)",
          u"insert into CLIENTES (ID_CLIENTE) values (4)",
          u"insert into CLIENTES_ENDERECOS values (1, 1, 'rua das flores, 10', '01310-100', "
          u"'apto 3', 1)",
          u"insert into CLIENTES_ENDERECOS values (2, 1, 'avenida paulista', '01310-200', null, 2)",
          u"insert into CLIENTES_ENDERECOS values (3, 2, "
          u"'travessa açaí das palmeiras imperiais, número 1500', null, null, null)",
      },
      {
          // Without its key the table can hold every row the clearing statement must spare.
          RecreateDemoTable(demo::KestoSchema(), "ACADCLIE", "CODIGO integer not null primary key",
                            "CODIGO integer"),
          u"insert into ACADCLIE (CODIGO, NOME) values (1, 'CONSUMIDOR FINAL')",
          u"insert into ACADCLIE (CODIGO, NOME) values (0, 'ZERO')",
          u"insert into ACADCLIE (CODIGO, NOME) values (-3, 'NEGATIVO')",
          u"insert into ACADCLIE (CODIGO, NOME) values (null, 'SEM CODIGO')",
          u"insert into ACADCLIE (CODIGO, NOME) values (2, 'ANTIGO 2')",
          u"insert into ACADCLIE (CODIGO, NOME) values (77, 'ANTIGO 77')",
          u"insert into CIDADE values (100, 'SAO PAULO', 'SP', 3550308)",
      });
  ASSERT_EQ(Run(), "");

  EXPECT_EQ(
      target_->Rows(u"select CODIGO, NOME, FANTASIA, CPF, CI, CGC, INSCRICAO, NIVEL, PRACA "
                    u"from ACADCLIE order by CODIGO, NOME"),
      (Rows{
          {u"-3", u"NEGATIVO", u" ", u" ", u" ", u" ", u" ", u"0", u"0"},
          {u"0", u"SEM CODIGO", u" ", u" ", u" ", u" ", u" ", u"0", u"0"},
          {u"0", u"ZERO", u" ", u" ", u" ", u" ", u" ", u"0", u"0"},
          {u"1", u"CONSUMIDOR FINAL", u" ", u" ", u" ", u" ", u" ", u"0", u"0"},
          {u"2", u" ", u" ", u" ", u" ", u" ", u" ", u"1", u"1"},
          {u"3", u"BRUNO SEM ENDEREÇO", u" ", u"1234567890", u" ", u"isento", u" ", u"1", u"1"},
          {u"4", u"PADARIA SÃO JOÃO LTDA", u"PADARIA SÃO JOÃO", u" ", u" ", u"11.222.333/0001-81",
           u"110.042.490.114", u"1", u"1"},
          {u"5", u"ANA MARIA", u"ANA", u"123.456.789-09", u"MG-12.345", u" ", u" ", u"1", u"1"},
          {u"6", u"ANA MARIA", u"ANA", u"123.456.789-09", u"MG-12.345", u" ", u" ", u"1", u"1"},
      }));
  EXPECT_EQ(
      target_->Rows(u"select CODIGO, ENDERECO, CEP, PONTO_REFERENCIA, BAIRRO, CIDADE, UF, "
                    u"CIDADE_ASMAT from ACADCLIE where CODIGO > 1 order by CODIGO"),
      (Rows{
          {u"2", u" ", u" ", u" ", u" ", u" ", u"  ", u"0"},
          {u"3", u" ", u" ", u" ", u" ", u" ", u"  ", u"0"},
          {u"4", u"TRAVESSA AÇAÍ DAS PALMEIRAS IMPERIAIS, N", u" ", u" ", u" ", u" ", u"  ", u"0"},
          {u"5", u"RUA DAS FLORES, 10", u"01310-100", u"APTO 3", u"BELA VISTA", u"SÃO PAULO", u"SP",
           u"100"},
          {u"6", u"AVENIDA PAULISTA", u"01310-200", u" ", u"SEM MUNICÍPIO", u" ", u"  ", u"0"},
      }));
}

TEST_F(CustomerRunTest, ConvertsIbgeCodesBeforeTheCityLookup) {
  const struct {
    const char16_t* code;
    const char16_t* city;
  } cases[] = {
      {u"'3550308'", u"100"}, {u"' 3550308'", u"100"}, {u"'3550308 '", u"0"},
      {u"'3550308.0'", u"0"}, {u"'355 0308'", u"0"},   {u"'$10'", u"103"},
      {u"'0x10'", u"103"},    {u"'X10'", u"103"},      {u"'-5'", u"104"},
      {u"'+5'", u"105"},      {u"'2147483648'", u"0"}, {u"'$100000010'", u"0"},
      {u"null", u"0"},        {u"''", u"0"},           {u"'abc'", u"0"},
  };
  std::vector<const char16_t*> codes;
  Rows expected;
  for (const auto& test : cases) {
    codes.push_back(test.code);
    expected.push_back({test.code, test.city});
  }
  CreateDatabases(CustomersInCities(codes),
                  {
                      u"insert into CIDADE values (100, 'SAO PAULO', 'SP', 3550308)",
                      u"insert into CIDADE values (103, 'DEZESSEIS', 'XX', 16)",
                      u"insert into CIDADE values (104, 'MENOS CINCO', 'XX', -5)",
                      u"insert into CIDADE values (105, 'CINCO', 'XX', 5)",
                  });
  ASSERT_EQ(Run(), "");

  const Rows cities = target_->Rows(
      u"select CIDADE_ASMAT from ACADCLIE where CODIGO > 1 order by "
      u"CODIGO");
  ASSERT_EQ(cities.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(cities[i][0], expected[i][1]) << TStr::ToUtf8(expected[i][0]);
  }
}

TEST_F(CustomerRunTest, NumericIbgeColumnsReadAsTheirDigits) {
  for (const char* type : {"integer", "double precision", "numeric(15,2)"}) {
    SCOPED_TRACE(type);
    CreateDatabases(
        {
            RecreateDemoTable(demo::NorvaSchema(), "MUNICIPIOS", "COD_IBGE varchar(10)",
                              std::string("COD_IBGE ") + type),
            u"insert into MUNICIPIOS values (1, 'São Paulo', 'SP', 3550308)",
            u"insert into BAIRROS values (1, 'Sé', 1)",
            u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME) values (1, 'A')",
            u"insert into CLIENTES_ENDERECOS (ID_ENDERECO, ID_CLIENTE, ID_BAIRRO) values (1, 1, 1)",
        },
        {u"insert into CIDADE values (100, 'SAO PAULO', 'SP', 3550308)"});
    ASSERT_EQ(Run(), "");
    EXPECT_EQ(target_->Rows(u"select CIDADE_ASMAT from ACADCLIE where CODIGO = 2"), Rows{{u"100"}});
  }
}

// When the observer asks, each phase first counts the rows its select will return (the customers'
// without their ordering, which cannot change a count).
TEST_F(CustomerRunTest, CountsTheRowsEachPhaseReads) {
  observer_.wants_source_row_count = true;
  CreateDatabases(WholeRunSource(5), WholeRunTarget());
  ASSERT_EQ(Run(), "");
  ASSERT_EQ(observer_.phases.size(), 3u);
  ASSERT_EQ(observer_.summaries.size(), 3u);
  // 5 products; 3 customers, one of them at two addresses, one at none; 2 suppliers.
  const struct {
    const char* name;
    long long rows;
  } expected[] = {{"products", 5}, {"customers", 4}, {"suppliers", 2}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(expected[i].name);
    EXPECT_EQ(observer_.phases[i].name, expected[i].name);
    EXPECT_EQ(observer_.phases[i].source_rows, expected[i].rows);
    EXPECT_EQ(observer_.summaries[i].rows_read, expected[i].rows);
  }
}

// The lookup answers as "Select CODIGO From CIDADE Where COD_CID_IBGE =:COD_CID_IBG" does, its
// first row's CODIGO read as integer, whether or not CIDADE has an index on the code and whatever
// the types of the code and of CODIGO: the first row of a code in the server's order (the row
// inserted first, not the lowest CODIGO), none for a NULL code, and for a text column the server's
// text comparison ('0016' is not 16, '16 ' is). The looked-up code is a 32-bit integer: a BIGINT
// code beyond 32 bits equals none of them, whatever its lower 32 bits.
TEST_F(CustomerRunTest, CityLookupAnswersAsTheQueryWhateverTheCodeColumn) {
  const std::vector<std::u16string> cities = {
      u"insert into CIDADE values (101, 'PRIMEIRA', 'SP', '355')",
      u"insert into CIDADE values (100, 'SEGUNDA', 'SP', '355')",
      u"insert into CIDADE values (103, 'ZEROS', 'XX', '0016')",
      u"insert into CIDADE values (104, 'BRANCO', 'XX', '16 ')",
      u"insert into CIDADE values (105, 'SEM CODIGO', 'XX', null)",
      u"insert into CIDADE values (107, 'ZERO', 'XX', '0')",
      u"insert into CIDADE values (108, 'NEGATIVO', 'XX', '-5')",
  };
  const struct {
    const char16_t* code;
    const char16_t* as_number;  // CIDADE_ASMAT when COD_CID_IBGE is a number column
    const char16_t* as_text;    // when it is a text column
  } cases[] = {
      {u"'0'", u"107", u"107"},  {u"'5'", u"0", u"0"},       {u"'355'", u"101", u"101"},
      {u"'16'", u"103", u"104"}, {u"'abc'", u"107", u"107"}, {u"null", u"107", u"107"},
      {u"'-5'", u"108", u"108"}, {u"'40000'", u"0", u"0"},
  };
  const auto code_column = [](const char* type) {
    return RecreateDemoTable(demo::KestoSchema(), "CIDADE", "COD_CID_IBGE integer",
                             std::string("COD_CID_IBGE ") + type);
  };
  const auto city_column = [](const char* type) {
    return RecreateDemoTable(demo::KestoSchema(), "CIDADE", "CODIGO integer not null primary key",
                             std::string("CODIGO ") + type + " not null primary key");
  };
  // 2^32 + 5: its lower 32 bits are the looked-up 5.
  const std::u16string beyond_32_bits =
      u"insert into CIDADE values (109, 'ALEM DE 32 BITS', 'XX', 4294967301)";
  const struct {
    const char* name;
    std::vector<std::u16string> schema;  // and the rows only this shape of CIDADE can hold
    bool text;
  } columns[] = {
      {"integer with index", {}, false},
      {"integer without index", {u"drop index IX_CIDADE_IBGE"}, false},
      // A SMALLINT, a scaled SMALLINT and a short text cannot hold 40000: no row has it.
      {"smallint", {code_column("smallint")}, false},
      {"bigint", {code_column("bigint"), beyond_32_bits}, false},
      {"numeric(4,1)", {code_column("numeric(4,1)")}, false},
      {"numeric(9,0)", {code_column("numeric(9,0)")}, false},
      {"numeric(18,0)", {code_column("numeric(18,0)"), beyond_32_bits}, false},
      {"double precision", {code_column("double precision"), beyond_32_bits}, false},
      {"varchar", {code_column("varchar(10)"), beyond_32_bits}, true},
      {"varchar(4)", {code_column("varchar(4)")}, true},
      // A CODIGO that only the rows the query returns need to read as integer.
      {"varchar CODIGO",
       {city_column("varchar(10)"), u"insert into CIDADE values ('X', 'LETRA', 'XX', 999)"},
       false},
      {"bigint CODIGO",
       {city_column("bigint"), u"insert into CIDADE values (4294967296, 'LONGE', 'XX', 999)"},
       false},
  };
  std::vector<const char16_t*> codes;
  for (const auto& test : cases) codes.push_back(test.code);
  for (const auto& column : columns) {
    SCOPED_TRACE(column.name);
    std::vector<std::u16string> target = column.schema;
    target.insert(target.end(), cities.begin(), cities.end());
    CreateDatabases(CustomersInCities(codes), target);
    ASSERT_EQ(Run(), "");
    const Rows found =
        target_->Rows(u"select CIDADE_ASMAT from ACADCLIE where CODIGO > 1 order by CODIGO");
    ASSERT_EQ(found.size(), std::size(cases));
    for (std::size_t i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i][0], column.text ? cases[i].as_text : cases[i].as_number)
          << TStr::ToUtf8(cases[i].code);
    }
  }
}

// A text code column holds as many digits as its length: a code of 7 digits in a VARCHAR(7) column,
// as IBGE codes are, is found; one of 8 digits cannot be there.
TEST_F(CustomerRunTest, CityLookupFindsACodeAsLongAsItsTextColumn) {
  CreateDatabases(CustomersInCities({u"'3550308'", u"'35503080'"}),
                  {RecreateDemoTable(demo::KestoSchema(), "CIDADE", "COD_CID_IBGE integer",
                                     "COD_CID_IBGE varchar(7)"),
                   u"insert into CIDADE values (100, 'SAO PAULO', 'SP', '3550308')"});
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select CIDADE_ASMAT from ACADCLIE where CODIGO > 1 order by CODIGO"),
            (Rows{{u"100"}, {u"0"}}));
}

}  // namespace
}  // namespace testsupport
