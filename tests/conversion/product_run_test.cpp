// The run with products: commit points, the product mapping, the defaulting of every column family,
// failures and the run after a failure.
#include <gtest/gtest.h>

#include "conversion_fixture.h"
#include "funcoes/funcoes.h"

namespace testsupport {
namespace {

using Rows = RowList;

std::u16string Count(const ScratchDatabase& database, std::u16string_view table) {
  return database.Rows(u"select count(*) from " + std::u16string(table))[0][0];
}

std::u16string Text(long long number) {
  return TStr::FromUtf8(std::to_string(number));
}

class ProductRunTest : public ConversionTest {};

// What a second connection sees at each batch commit and when "pronto" is shown.
TEST_F(ProductRunTest, CommitsEveryBatchAndEverythingBeforePronto) {
  const struct {
    int products;
    std::vector<std::u16string> seen_at_batches;
  } cases[] = {
      {0, {}}, {199, {}}, {200, {u"200"}}, {201, {u"200"}}, {400, {u"200", u"400"}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.products);
    CreateDatabases(ProductRows(test.products));
    std::vector<std::u16string> seen;
    observer_.on_batch_committed = [&](long long) { seen.push_back(Count(*target_, u"ACADPROD")); };
    Rows at_pronto;
    ui_.on_information = [&](const std::u16string&) {
      at_pronto = target_->Rows(
          u"select (select count(*) from ACADPROD), (select count(*) from ACADPROD where NOME is "
          u"null or SALDO_MIN is null), MST_PROX from ACADMEST where MST_CADS = 'PRD'");
    };

    ASSERT_EQ(Run(), "");
    EXPECT_EQ(seen, test.seen_at_batches);
    EXPECT_EQ(ui_.informations, std::vector<std::u16string>{u"pronto"});
    EXPECT_EQ(at_pronto, (Rows{{Text(test.products), u"0", Text(test.products)}}));
    ui_.informations.clear();
  }
}

TEST_F(ProductRunTest, MapsEveryProductColumn) {
  CreateDatabases({
      u"insert into PRODUTOS values (1, 57, '7891000100103', 'REF-1', ' kg ', '09012100', null)",
      u"insert into PRODUTOS_DESCRICOES values "
      u"(1, 'Café Torrado e Moído Tradicional Pacote 500 g', 'Embalagem a vácuo', 'curta')",
      u"insert into PRODUTOS_PRECOS values (1, 10.5, 11.25, 11, 19.9)",
      u"insert into PRODUTOS_PRECOS values (1, 12, 13, 13, 21)",
      u"insert into PRODUTOS_ESTOQUES values (1, 40)",
      // No description, price or stock; units that fall back to the default.
      u"insert into PRODUTOS (ID_PRODUTO, ID_FABRICANTE_FORNECEDOR, UNIDADE) values (2, 8, null)",
      u"insert into PRODUTOS (ID_PRODUTO, UNIDADE) values (3, '')",
      u"insert into PRODUTOS (ID_PRODUTO, UNIDADE) values (4, '   ')",
      u"insert into PRODUTOS (ID_PRODUTO, UNIDADE) values (5, 'c***x')",
      u"insert into PRODUTOS (ID_PRODUTO, UNIDADE) values (6, 'c**x')",
  });
  ASSERT_EQ(Run(), "");

  EXPECT_EQ(target_->Rows(u"select CODIGO, FORNECEDOR, COD_BARRA, REFERENCIA, UNIDADE, "
                          u"UNIDADE_FRACAO, UNIDADE_TELA, REFERENCIA5 from ACADPROD order by 1"),
            (Rows{
                {u"1", u"57", u"7891000100103", u"REF-1", u"KG", u"KG", u"KG", u"09012100"},
                {u"2", u"57", u"7891000100103", u"REF-1", u"KG", u"KG", u"KG", u"09012100"},
                {u"3", u"8", u" ", u" ", u"UND", u"UND", u"UND", u" "},
                {u"4", u"0", u" ", u" ", u"UND", u"UND", u"UND", u" "},
                {u"5", u"0", u" ", u" ", u"UND", u"UND", u"UND", u" "},
                {u"6", u"0", u" ", u" ", u"UND", u"UND", u"UND", u" "},
                {u"7", u"0", u" ", u" ", u"C**X", u"C**X", u"C**X", u" "},
            }));
  EXPECT_EQ(target_->Rows(u"select NOME_ORIGINAL, NOME, NOME_RESUMIDO, REFERENCIA2, REFERENCIA3 "
                          u"from ACADPROD where CODIGO in (1, 3) order by CODIGO"),
            (Rows{
                {u"Café Torrado e Moído Tradicional Pacote 500 g",
                 u"Café Torrado e Moído Tradicional Pacote 500 g",
                 u"Café Torrado e Moído Tradicion", u"Embalagem a vác", u"curta"},
                {u" ", u" ", u" ", u" ", u" "},
            }));
  EXPECT_EQ(
      target_->Rows(u"select CUSTO_CONTABIL, CUSTO_REPOSICAO, VLR_CUSTO2, PRECO_COMPRA_1, "
                    u"PRECO_COMPRA_2, PRECO_COMPRA_3, PRECO_VEND, PRECOVENDA_TELA, "
                    u"PRECO_FRACAO, SALDO_ATU from ACADPROD where CODIGO <= 3 order by CODIGO"),
      (Rows{
          {u"11.25", u"11.25", u"11.25", u"10.5", u"10.5", u"10.5", u"19.9", u"19.9", u"19.9",
           u"40"},
          {u"13", u"13", u"13", u"12", u"12", u"12", u"21", u"21", u"21", u"40"},
          {u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0", u"0"},
      }));
  EXPECT_EQ(target_->Rows(u"select distinct FRACAO, GRUPO, LABORATORIO, FRACIONAR_QUANTIDADE, "
                          u"FLAG_OCULTAR, TIPO_PRODUTO from ACADPROD"),
            (Rows{{u"1", u"1", u"1", u"S", u"N", u"P"}}));
  EXPECT_EQ(target_->Rows(u"select MST_PROX from ACADMEST where MST_CADS = 'PRD'"), Rows{{u"7"}});
}

// Columns no mapping assigns get their family's neutral value; BOOLEAN, BLOB and computed columns
// are left alone.
TEST_F(ProductRunTest, DefaultsEveryColumnFamily) {
  CreateDatabases(ProductRows(1));
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(
      target_->Rows(u"select SUBGRUPO, DIAS_VALIDADE, PRECO_PROMOCAO, MARGEM, COMISSAO, CST, "
                    u"LOCALIZACAO, DATA_CADASTRO, DATA_ALTERACAO, HORA_ALTERACAO, OBSERVACAO, "
                    u"ATIVO, PRECO_TOTAL_ESTOQUE from ACADPROD"),
      (Rows{{u"0", u"0", u"0", u"0", u"0", u"   ", u" ", u"30/12/1899", u"30/12/1899", u"00:00:00",
             kNull, kNull, u"30"}}));
}

TEST_F(ProductRunTest, TooLongTextEndsTheRunWithTheFullBatchesCommitted) {
  std::vector<std::u16string> source = ProductRows(250);
  source.push_back(
      u"update PRODUTOS_DESCRICOES set DESCRICAO = "
      u"'Arroz Agulhinha Tipo 1 Pacote de Cinco Quilos' where ID_PRODUTO = 230");
  CreateDatabases(source, {u"alter table ACADPROD drop NOME_ORIGINAL",
                           u"alter table ACADPROD add NOME_ORIGINAL varchar(40)"});

  // Without the check, which would have found the row before anything changed.
  EXPECT_EQ(Run({conversion::RunOptions::Check::kNone}),
            "Trying to store a string of length 45 into a field that can only contain 40");
  EXPECT_EQ(observer_.failure.phase, "products");
  EXPECT_EQ(observer_.failure.source_row, 230);
  EXPECT_EQ(observer_.failure.source_key, "ID_PRODUTO=230");
  EXPECT_EQ(observer_.failure.target_column, "NOME_ORIGINAL");
  EXPECT_TRUE(ui_.informations.empty());
  EXPECT_EQ(Count(*target_, u"ACADPROD"), u"200");

  // The next run commits what the failed one left pending, then converts everything again.
  source_->Execute({u"update PRODUTOS_DESCRICOES set DESCRICAO = 'Arroz' where ID_PRODUTO = 230"});
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select count(*), min(CODIGO), max(CODIGO), count(distinct CODIGO) "
                          u"from ACADPROD"),
            (Rows{{u"250", u"1", u"250", u"250"}}));
  EXPECT_EQ(target_->Rows(u"select NOME from ACADPROD where CODIGO = 230"), Rows{{u"Arroz"}});
}

TEST_F(ProductRunTest, UnreachableSourceEndsTheRunBeforeTheTargetIsTouched) {
  CreateDatabases(ProductRows(3));
  target_->Execute({u"insert into ACADPROD (CODIGO, NOME) values (99, 'ANTIGO')"});
  conversion::ConnectionSettings settings;
  settings.source_database = source_->Path() + ".missing";
  settings.target_database = target_->Path();
  module_.Apply(settings);

  const std::string error = Run();
  EXPECT_NE(error.find(source_->Path() + ".missing"), std::string::npos) << error;
  EXPECT_EQ(observer_.failure.phase, "");
  EXPECT_FALSE(module_.ADCKesto.Connected());
  EXPECT_EQ(target_->Rows(u"select CODIGO, NOME from ACADPROD"), (Rows{{u"99", u"ANTIGO"}}));
}

TEST_F(ProductRunTest, MissingSequenceRegisterIsNoError) {
  CreateDatabases(ProductRows(2), {u"delete from ACADMEST where MST_CADS = 'PRD'"});
  ASSERT_EQ(Run(), "");
  EXPECT_EQ(target_->Rows(u"select count(*) from ACADMEST where MST_CADS = 'PRD'"), Rows{{u"0"}});
  EXPECT_EQ(Count(*target_, u"ACADPROD"), u"2");
}

}  // namespace
}  // namespace testsupport
