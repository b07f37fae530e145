#include "conversion/product_phase.h"

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

// Longest unit text kept; in practice no cut at all, the target column decides.
constexpr int kUnitLength = 1000;

void MapProduct(RowContext& row) {
  db::Query& source = row.module.QryNorva;
  db::Table& target = row.module.TblKesto;
  const auto text = [&](const char* column) { return source.FieldByName(column).AsString(); };
  const auto floating = [&](const char* column) { return source.FieldByName(column).AsFloat(); };
  const auto set_text = [&](const char* column, const std::u16string& value) {
    target.FieldByName(column).SetAsString(value);
  };
  const auto set_integer = [&](const char* column, std::int32_t value) {
    target.FieldByName(column).SetAsInteger(value);
  };
  const auto set_float = [&](const char* column, double value) {
    target.FieldByName(column).SetAsFloat(value);
  };

  set_integer("CODIGO", row.number);
  set_integer("FORNECEDOR", source.FieldByName("ID_FABRICANTE_FORNECEDOR").AsInteger());
  set_text("COD_BARRA", text("CODIGO_BARRAS"));
  set_text("REFERENCIA", text("CODIGO_FABRICANTE"));
  set_text("UNIDADE", TStr::StrDef(text("UNIDADE"), u"UND", kUnitLength));
  set_text("UNIDADE_FRACAO", TStr::StrDef(text("UNIDADE"), u"UND", kUnitLength));
  set_text("UNIDADE_TELA", TStr::StrDef(text("UNIDADE"), u"UND", kUnitLength));
  set_float("FRACAO", 1.0);
  set_integer("GRUPO", 1);
  set_text("REFERENCIA5", text("CODIGO_NCM"));
  set_text("NOME_ORIGINAL", text("DESCRICAO"));
  set_text("NOME", text("DESCRICAO"));
  set_text("NOME_RESUMIDO", TStr::Cut(text("DESCRICAO"), 30));
  set_text("REFERENCIA2", TStr::Cut(text("COMPL_DESCRICAO_1"), 15));
  set_text("REFERENCIA3", TStr::Cut(text("COMPL_DESCRICAO_2"), 15));
  set_float("CUSTO_CONTABIL", floating("PRECO_CUSTO"));
  set_float("CUSTO_REPOSICAO", floating("PRECO_CUSTO"));
  set_float("VLR_CUSTO2", floating("PRECO_CUSTO"));
  set_float("PRECO_COMPRA_1", floating("PRECO_COMPRA"));
  set_float("PRECO_COMPRA_2", floating("PRECO_COMPRA"));
  set_float("PRECO_COMPRA_3", floating("PRECO_COMPRA"));
  set_float("PRECO_VEND", floating("PRECO_VENDA"));
  set_float("PRECOVENDA_TELA", floating("PRECO_VENDA"));
  set_float("PRECO_FRACAO", floating("PRECO_VENDA"));
  set_integer("LABORATORIO", 1);
  set_text("FRACIONAR_QUANTIDADE", u"S");
  set_text("FLAG_OCULTAR", u"N");
  set_text("TIPO_PRODUTO", u"P");
  set_float("SALDO_ATU", floating("ESTOQUE_INTEIRO"));
}

}  // namespace

Phase ProductPhase() {
  return Phase{
      .name = "products",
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
      .map_row = MapProduct,
  };
}

void UpdateProductSequence(DataModule& module, std::int32_t last_number, RunContext& context) {
  context.table = "ACADMEST";
  db::Query& query = module.QryKesto;
  query.Close();
  query.SQL().Clear();
  query.SQL().Add(u"UPDATE ACADMEST SET MST_PROX=:MST_PROX WHERE MST_CADS=:MST_CADS");
  query.ParamByName("MST_CADS").SetAsString(u"PRD");
  query.ParamByName("MST_PROX").SetAsInteger(last_number);
  query.ExecSQL();
  if (module.IBTransaction2.InTransaction()) module.IBTransaction2.CommitRetaining();
  if (!module.IBTransaction2.InTransaction()) module.IBTransaction2.StartTransaction();
}

}  // namespace conversion
