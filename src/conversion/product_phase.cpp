#include "conversion/product_phase.h"

#include "i18n/translate.h"

namespace conversion {
namespace {

// Longest unit text kept; in practice no cut at all, the target column decides.
constexpr int kUnitLength = 1000;

Phase MakeProductPhase() {
  return Phase{
      .name = i18n::TrNoop("products"),
      .target_table = "ACADPROD",
      .clearing_statement = u"Delete From ACADPROD",
      .source_select =
          {
              u"Select",
              u"p1.ID_PRODUTO,p1.ID_FABRICANTE_FORNECEDOR,p1.CODIGO_BARRAS,p1.CODIGO_FABRICANTE,"
              u"p1.UNIDADE,p1.CODIGO_NCM,",
              u"p2.DESCRICAO,p2.COMPL_DESCRICAO_1,p2.COMPL_DESCRICAO_2,",
              u"p3.PRECO_COMPRA,p3.PRECO_CUSTO,p3.CUSTO_MEDIO,p3.PRECO_VENDA,p4.ESTOQUE_INTEIRO",
              u"From PRODUTOS p1",
              u"Left Join PRODUTOS_DESCRICOES p2 On p2.ID_PRODUTO = p1.ID_PRODUTO",
              u"Left Join PRODUTOS_PRECOS p3 On p3.ID_PRODUTO = p1.ID_PRODUTO",
              u"Left Join PRODUTOS_ESTOQUES p4 On p4.ID_PRODUTO = p1.ID_PRODUTO",
          },
      .numbering_start = 0,
      .source_key = {"ID_PRODUTO"},
      .mapping = {{
          Counter("CODIGO"),
          Integer("FORNECEDOR", "ID_FABRICANTE_FORNECEDOR"),
          Text("COD_BARRA", "CODIGO_BARRAS"),
          Text("REFERENCIA", "CODIGO_FABRICANTE"),
          Text("UNIDADE", "UNIDADE", {StrDef(u"UND", kUnitLength)}),
          Text("UNIDADE_FRACAO", "UNIDADE", {StrDef(u"UND", kUnitLength)}),
          Text("UNIDADE_TELA", "UNIDADE", {StrDef(u"UND", kUnitLength)}),
          Constant("FRACAO", 1.0),
          Constant("GRUPO", 1),
          Text("REFERENCIA5", "CODIGO_NCM"),
          Text("NOME_ORIGINAL", "DESCRICAO"),
          Text("NOME", "DESCRICAO"),
          Text("NOME_RESUMIDO", "DESCRICAO", {Cut(30)}),
          Text("REFERENCIA2", "COMPL_DESCRICAO_1", {Cut(15)}),
          Text("REFERENCIA3", "COMPL_DESCRICAO_2", {Cut(15)}),
          Floating("CUSTO_CONTABIL", "PRECO_CUSTO"),
          Floating("CUSTO_REPOSICAO", "PRECO_CUSTO"),
          Floating("VLR_CUSTO2", "PRECO_CUSTO"),
          Floating("PRECO_COMPRA_1", "PRECO_COMPRA"),
          Floating("PRECO_COMPRA_2", "PRECO_COMPRA"),
          Floating("PRECO_COMPRA_3", "PRECO_COMPRA"),
          Floating("PRECO_VEND", "PRECO_VENDA"),
          Floating("PRECOVENDA_TELA", "PRECO_VENDA"),
          Floating("PRECO_FRACAO", "PRECO_VENDA"),
          Constant("LABORATORIO", 1),
          Constant("FRACIONAR_QUANTIDADE", u"S"),
          Constant("FLAG_OCULTAR", u"N"),
          Constant("TIPO_PRODUTO", u"P"),
          Floating("SALDO_ATU", "ESTOQUE_INTEIRO"),
      }},
      .after_step =
          SequenceUpdate{
              .table = kSequenceTable,
              .statement = u"UPDATE ACADMEST SET MST_PROX=:MST_PROX WHERE MST_CADS=:MST_CADS",
              .register_parameter = "MST_CADS",
              .register_code = u"PRD",
              .number_parameter = "MST_PROX",
          },
  };
}

}  // namespace

const Phase& ProductPhase() {
  static const Phase phase = MakeProductPhase();
  return phase;
}

}  // namespace conversion
