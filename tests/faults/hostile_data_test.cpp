// Source data made to break a conversion: quotes, SQL and parameter syntax, control characters and
// bytes the code page leaves undefined, texts at and one past every target column's length, NULL
// everywhere, numbers no column can hold. The run converts them as its rules say or ends with the
// error they name; it never changes a value silently.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <regex>
#include <variant>

#include "conversion/conversion_fixture.h"
#include "db/field.h"
#include "db/table.h"
#include "demo/schemas.h"

namespace testsupport {
namespace {

using Value = std::variant<std::u16string, double, std::int32_t>;
using Values = std::vector<std::pair<const char*, Value>>;

// One row appended through the data-access layer: every value travels as a parameter, so that the
// source holds exactly these bytes and numbers.
void Append(const ScratchDatabase& database, const std::string& table, const Values& values) {
  auto connection = database.Connect();
  db::Table rows("Hostile", connection->database, connection->transaction);
  rows.SetTableName(table);
  rows.Open();
  rows.Append();
  for (const auto& [column, value] : values) {
    db::Field& field = rows.FieldByName(column);
    if (const auto* text = std::get_if<std::u16string>(&value)) field.SetAsString(*text);
    if (const auto* number = std::get_if<double>(&value)) field.SetAsFloat(*number);
    if (const auto* integer = std::get_if<std::int32_t>(&value)) field.SetAsInteger(*integer);
  }
  rows.Post();
  connection->transaction.Commit();
}

// Sets `column` to `text`, bound as a parameter, in the rows of `rows` ("TABLE" or "TABLE where
// ...").
void SetText(const ScratchDatabase& database, const std::string& rows, const std::string& column,
             const std::u16string& text) {
  auto connection = database.Connect();
  db::Query update("Hostile", connection->database, connection->transaction);
  const std::size_t where = rows.find(" where ");
  update.SQL().Add(TStr::FromUtf8("update " + rows.substr(0, where) + " set " + column + " = :V" +
                                  (where == std::string::npos ? "" : rows.substr(where))));
  update.ParamByName("V").SetAsString(text);
  update.ExecSQL();
  connection->transaction.Commit();
}

std::u16string Number(int number) {
  return TStr::FromUtf8(std::to_string(number));
}

class HostileDataTest : public ConversionTest {};

TEST_F(HostileDataTest, HostileTextsArriveByteForByte) {
  const struct {
    std::u16string text;
    std::u16string upper_case;  // as a customer's name
  } cases[] = {
      {u"O'Brien \"aspas\" `crase`", u"O'BRIEN \"ASPAS\" `CRASE`"},
      {u"'; drop table ACADPROD; --", u"'; DROP TABLE ACADPROD; --"},
      {u"x'); delete from ACADMEST; --", u"X'); DELETE FROM ACADMEST; --"},
      {u":MST_PROX :CODIGO ? ?? @p $1", u":MST_PROX :CODIGO ? ?? @P $1"},
      {u"linha 1\r\nlinha 2\tcoluna\x01\x1B\x1F\x7F",
       u"LINHA 1\r\nLINHA 2\tCOLUNA\x01\x1B\x1F\x7F"},
      {std::u16string(u"antes\0depois", 12), std::u16string(u"ANTES\0DEPOIS", 12)},
      {u"\u0081\u008D\u008F\u0090\u009D", u"\u0081\u008D\u008F\u0090\u009D"},  // undefined in 1252
      {u"€‰™ ÀÉÎÕÜ çñÿ ¡¿«»", u"€‰™ ÀÉÎÕÜ ÇÑŸ ¡¿«»"},
      {u"   brancos nas pontas   ", u"   BRANCOS NAS PONTAS   "},
      {u" ", u" "},
  };
  CreateDatabases({});
  std::int32_t id = 0;
  RowList products, customers;
  for (const auto& test : cases) {
    ++id;
    Append(*source_, "PRODUTOS", {{"ID_PRODUTO", id}});
    Append(*source_, "PRODUTOS_DESCRICOES", {{"ID_PRODUTO", id}, {"DESCRICAO", test.text}});
    Append(*source_, "CLIENTES", {{"ID_CLIENTE", id}, {"RAZAO_SOCIAL_NOME", test.text}});
    products.push_back({test.text, test.text, test.text});
    customers.push_back({test.upper_case});
  }
  ASSERT_EQ(Run(), "");

  EXPECT_EQ(target_->Rows(u"select NOME, NOME_ORIGINAL, NOME_RESUMIDO from ACADPROD "
                          u"order by CODIGO"),
            products);
  // Customers are numbered in name order; only what they hold matters here.
  RowList converted = target_->Rows(u"select NOME from ACADCLIE where CODIGO > 1");
  std::sort(converted.begin(), converted.end());
  std::sort(customers.begin(), customers.end());
  EXPECT_EQ(converted, customers);
  EXPECT_EQ(target_->Rows(u"select MST_CADS, MST_PROX from ACADMEST order by MST_CADS"),
            (RowList{{u"CLI", u"2"}, {u"FOR", u"1"}, {u"PRD", Number(id)}}));
}

// The capital of µ (Greek Μ) and of ƒ is not in windows-1252: upper-casing leaves those letters as
// they are, rather than making a text the target cannot store; ÿ still becomes Ÿ, which it has.
TEST_F(HostileDataTest, UpperCasingKeepsLettersWhoseCapitalTheCodePageLacks) {
  CreateDatabases({
      u"insert into PRODUTOS (ID_PRODUTO, UNIDADE) values (1, 'µg')",
      u"insert into CLIENTES (ID_CLIENTE, RAZAO_SOCIAL_NOME, NOME_FANTASIA) "
      u"values (1, 'Farmácia 5µg Ltda', 'ƒ ÿ')",
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, RAZAO_SOCIAL_NOME) "
      u"values (1, 'µ laboratório')",
  });
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select UNIDADE, UNIDADE_FRACAO, UNIDADE_TELA from ACADPROD"),
            (RowList{{u"µG", u"µG", u"µG"}}));
  EXPECT_EQ(target_->Rows(u"select NOME, FANTASIA from ACADCLIE where CODIGO = 2"),
            (RowList{{u"FARMÁCIA 5µG LTDA", u"ƒ Ÿ"}}));
  EXPECT_EQ(target_->Rows(u"select RAZAO_SOCIAL from ACADFORN"), (RowList{{u"µ LABORATÓRIO"}}));
}

// Every mapped text column with a source text of exactly its target column's length, then one code
// unit longer: converted, cut by the mapping's rule, or refused with the platform's message.
TEST_F(HostileDataTest, TextsAtAndOnePastEveryTargetLength) {
  // The source's tables again, with columns wide enough for every target column and one more.
  std::vector<std::string> wide_source;
  for (const std::string& statement : demo::NorvaSchema()) {
    wide_source.push_back(std::regex_replace(
        std::regex_replace(statement, std::regex("^create table"), "recreate table"),
        std::regex("(var)?char\\([0-9]+\\)"), "varchar(200)"));
  }
  // One row per phase; customers and suppliers have districts and cities of their own.
  CreateDatabases(Utf16(wide_source));
  source_->Execute({
      u"insert into PRODUTOS (ID_PRODUTO) values (1)",
      u"insert into PRODUTOS_DESCRICOES (ID_PRODUTO) values (1)",
      u"insert into MUNICIPIOS (ID_MUNICIPIO) values (1)",
      u"insert into MUNICIPIOS (ID_MUNICIPIO) values (2)",
      u"insert into BAIRROS values (1, null, 1)",
      u"insert into BAIRROS values (2, null, 2)",
      u"insert into CLIENTES (ID_CLIENTE) values (1)",
      u"insert into CLIENTES_ENDERECOS (ID_ENDERECO, ID_CLIENTE, ID_BAIRRO) values (1, 1, 1)",
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR, ID_BAIRRO) values (5, 2)",
  });
  const struct {
    const char* phase;
    const char* target_row;
  } phases[] = {{"products", "ACADPROD where CODIGO = 1"},
                {"customers", "ACADCLIE where CODIGO = 2"},
                {"suppliers", "ACADFORN where CODIGO = 5"}};
  const struct {
    int phase;           // of `phases`
    const char* source;  // table, and which of its rows when not all
    const char* source_column;
    const char* target_column;
    int length;
    bool cut;  // the mapping cuts to the column's length
    const char* person_type = "F";
  } columns[] = {
      {0, "PRODUTOS", "CODIGO_BARRAS", "COD_BARRA", 20, false},
      {0, "PRODUTOS", "CODIGO_FABRICANTE", "REFERENCIA", 20, false},
      {0, "PRODUTOS", "UNIDADE", "UNIDADE", 6, false},
      {0, "PRODUTOS", "CODIGO_NCM", "REFERENCIA5", 20, false},
      {0, "PRODUTOS_DESCRICOES", "DESCRICAO", "NOME", 100, false},
      {0, "PRODUTOS_DESCRICOES", "DESCRICAO", "NOME_RESUMIDO", 30, true},
      {0, "PRODUTOS_DESCRICOES", "COMPL_DESCRICAO_1", "REFERENCIA2", 15, true},
      {0, "PRODUTOS_DESCRICOES", "COMPL_DESCRICAO_2", "REFERENCIA3", 15, true},
      {1, "CLIENTES", "CPF", "CPF", 14, false},
      {1, "CLIENTES", "DOC_IDENTIDADE", "CI", 20, false},
      {1, "CLIENTES", "CNPJ", "CGC", 18, false},
      {1, "CLIENTES", "INSC_ESTADUAL", "INSCRICAO", 20, false},
      {1, "CLIENTES", "RAZAO_SOCIAL_NOME", "NOME", 60, false},
      {1, "CLIENTES", "NOME_FANTASIA", "FANTASIA", 60, false},
      {1, "CLIENTES_ENDERECOS", "ENDERECO", "ENDERECO", 40, true},
      {1, "CLIENTES_ENDERECOS", "CEP", "CEP", 10, false},
      {1, "CLIENTES_ENDERECOS", "COMPL_ENDERECO", "PONTO_REFERENCIA", 60, false},
      {1, "BAIRROS where ID_BAIRRO = 1", "NOME_BAIRRO", "BAIRRO", 40, false},
      {1, "MUNICIPIOS where ID_MUNICIPIO = 1", "NOME_MUNICIPIO", "CIDADE", 40, false},
      {1, "MUNICIPIOS where ID_MUNICIPIO = 1", "ID_ESTADO", "UF", 2, false},
      {2, "FABRICANTES_FORNECEDORES", "RAZAO_SOCIAL_NOME", "RAZAO_SOCIAL", 40, true},
      {2, "FABRICANTES_FORNECEDORES", "NOME_FANTASIA", "NOME", 30, true},
      {2, "FABRICANTES_FORNECEDORES", "CNPJ_CPF", "CGC", 18, false, "J"},
      {2, "FABRICANTES_FORNECEDORES", "INSCRICAO_ESTADUAL_RG", "INSCRICAO", 20, false, "J"},
      {2, "FABRICANTES_FORNECEDORES", "CNPJ_CPF", "CPF", 18, false},
      {2, "FABRICANTES_FORNECEDORES", "INSCRICAO_ESTADUAL_RG", "RG", 20, false},
      {2, "FABRICANTES_FORNECEDORES", "NOME_CONTATO", "REPRESENTANTE", 40, false},
      {2, "FABRICANTES_FORNECEDORES", "TELEFONE_1", "FONE", 20, false},
      {2, "FABRICANTES_FORNECEDORES", "TELEFONE_2", "FAX", 20, false},
      {2, "FABRICANTES_FORNECEDORES", "ENDERECO", "ENDERECO", 40, true},
      {2, "FABRICANTES_FORNECEDORES", "NUMERO", "NUMERO", 10, false},
      {2, "FABRICANTES_FORNECEDORES", "CEP", "CEP", 10, false},
      {2, "BAIRROS where ID_BAIRRO = 2", "NOME_BAIRRO", "BAIRRO", 40, false},
      {2, "MUNICIPIOS where ID_MUNICIPIO = 2", "NOME_MUNICIPIO", "CIDADE", 40, false},
      {2, "MUNICIPIOS where ID_MUNICIPIO = 2", "ID_ESTADO", "UF", 2, false},
  };
  for (const auto& column : columns) {
    const auto& phase = phases[column.phase];
    SCOPED_TRACE(std::string(phase.phase) + " " + column.target_column);
    SetText(*source_, "FABRICANTES_FORNECEDORES", "PESSOA_FISICA_JURIDICA",
            TStr::FromUtf8(column.person_type));
    const std::u16string select =
        TStr::FromUtf8(std::string("select ") + column.target_column + " from " + phase.target_row);
    for (const int length : {column.length, column.length + 1}) {
      SCOPED_TRACE(length);
      // Letters outside ASCII: lengths count the code page's bytes, one per letter here.
      SetText(*source_, column.source, column.source_column,
              std::u16string(static_cast<std::size_t>(length), u'Ç'));
      // The run's own refusal, as without the check (which finds the same row first).
      const std::string error = Run({conversion::RunOptions::Check::kNone});
      if (length == column.length || column.cut) {
        EXPECT_EQ(error, "");
        EXPECT_EQ(target_->Rows(select),
                  RowList{{std::u16string(static_cast<std::size_t>(column.length), u'Ç')}});
      } else {
        EXPECT_EQ(error, "Trying to store a string of length " + std::to_string(length) +
                             " into a field that can only contain " +
                             std::to_string(column.length));
        EXPECT_EQ(observer_.failure.phase, phase.phase);
      }
    }
    SetText(*source_, column.source, column.source_column, u"");
  }
}

TEST_F(HostileDataTest, NullInEveryNullableColumn) {
  CreateDatabases({
      u"insert into PRODUTOS (ID_PRODUTO) values (1)",
      u"insert into PRODUTOS_DESCRICOES (ID_PRODUTO) values (1)",
      u"insert into PRODUTOS_PRECOS (ID_PRODUTO) values (1)",
      u"insert into PRODUTOS_ESTOQUES (ID_PRODUTO) values (1)",
      u"insert into MUNICIPIOS (ID_MUNICIPIO) values (1)",
      u"insert into BAIRROS (ID_BAIRRO) values (1)",
      u"insert into CLIENTES (ID_CLIENTE) values (1)",
      u"insert into CLIENTES_ENDERECOS (ID_ENDERECO, ID_CLIENTE) values (1, 1)",
      u"insert into FABRICANTES_FORNECEDORES (ID_FABRICANTE_FORNECEDOR) values (1)",
  });
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(
      target_->Rows(u"select CODIGO, FORNECEDOR, COD_BARRA, REFERENCIA, UNIDADE, UNIDADE_FRACAO, "
                    u"UNIDADE_TELA, REFERENCIA5, NOME, NOME_ORIGINAL, NOME_RESUMIDO, REFERENCIA2, "
                    u"REFERENCIA3, CUSTO_CONTABIL, PRECO_COMPRA_1, PRECO_VEND, SALDO_ATU "
                    u"from ACADPROD"),
      (RowList{{u"1", u"0", u" ", u" ", u"UND", u"UND", u"UND", u" ", u" ", u" ", u" ", u" ", u" ",
                u"0", u"0", u"0", u"0"}}));
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME, FANTASIA, CPF, CI, CGC, INSCRICAO, ENDERECO, "
                          u"CEP, PONTO_REFERENCIA, BAIRRO, CIDADE, UF, CIDADE_ASMAT from ACADCLIE "
                          u"where CODIGO = 2"),
            (RowList{{u"2", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u"  ",
                      u"0"}}));
  EXPECT_EQ(target_->Rows(u"select CODIGO, RAZAO_SOCIAL, NOME, CGC, INSCRICAO, CPF, RG, "
                          u"REPRESENTANTE, FONE, FAX, ENDERECO, NUMERO, CEP, BAIRRO, CIDADE, UF, "
                          u"COD_CIDADE from ACADFORN"),
            (RowList{{u"1", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ", u" ",
                      u" ", u" ", u"  ", u"0"}}));
}

// Prices are DOUBLE PRECISION in the source and NUMERIC(15,4) in the target: what the target's
// 64-bit scaled integer holds converts exactly, anything else (beyond it, NaN, infinities) ends the
// run with a range error naming the first column it reaches.
TEST_F(HostileDataTest, ExtremeNumbers) {
  const double infinity = std::numeric_limits<double>::infinity();
  const struct {
    double price;
    const char* stored;  // CUSTO_CONTABIL, or "" when the run must fail
    const char* error;
  } cases[] = {
      {99999999999.99, "99999999999.99", ""},
      {-99999999999.99, "-99999999999.99", ""},
      {0.00004, "0", ""},
      {-0.0, "0", ""},
      {1e-300, "0", ""},
      {1e20, "", "Value 1E20 is out of range for field 'CUSTO_CONTABIL'"},
      {-1e20, "", "Value -1E20 is out of range for field 'CUSTO_CONTABIL'"},
      {infinity, "", "Value INF is out of range for field 'CUSTO_CONTABIL'"},
      {-infinity, "", "Value -INF is out of range for field 'CUSTO_CONTABIL'"},
      {std::nan(""), "", "Value NAN is out of range for field 'CUSTO_CONTABIL'"},
  };
  CreateDatabases(
      {u"insert into PRODUTOS (ID_PRODUTO, ID_FABRICANTE_FORNECEDOR) "
       u"values (1, -2147483648)"});
  Append(*source_, "PRODUTOS_ESTOQUES", {{"ID_PRODUTO", 1}, {"ESTOQUE_INTEIRO", 2147483647}});
  for (const auto& test : cases) {
    SCOPED_TRACE(test.price);
    source_->Execute({u"delete from PRODUTOS_PRECOS"});
    Append(*source_, "PRODUTOS_PRECOS", {{"ID_PRODUTO", 1}, {"PRECO_CUSTO", test.price}});
    // The run's own refusal, as without the check (which finds the same row first).
    const std::string error = Run({conversion::RunOptions::Check::kNone});
    EXPECT_EQ(error, test.error);
    if (*test.error == '\0') {
      EXPECT_EQ(target_->Rows(u"select CUSTO_CONTABIL, VLR_CUSTO2, FORNECEDOR, SALDO_ATU "
                              u"from ACADPROD"),
                (RowList{{TStr::FromUtf8(test.stored), TStr::FromUtf8(test.stored), u"-2147483648",
                          u"2147483647"}}));
    } else {
      EXPECT_EQ(observer_.failure.phase, "products");
      EXPECT_EQ(observer_.failure.source_row, 1);
      EXPECT_EQ(target_->Rows(u"select count(*) from ACADPROD"), RowList{{u"0"}});
    }
  }
}

}  // namespace
}  // namespace testsupport
