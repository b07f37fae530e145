#include "conversion/supplier_phase.h"

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

void MapSupplier(RowContext& row, CityLookup& cities) {
  db::Query& source = row.module.QryNorva;
  db::Table& target = row.module.TblKesto;
  const auto text = [&](const char* column) { return source.FieldByName(column).AsString(); };
  const auto set_text = [&](const char* column, const std::u16string& value) {
    target.FieldByName(column).SetAsString(value);
  };

  target.FieldByName("CODIGO").SetAsInteger(
      source.FieldByName("ID_FABRICANTE_FORNECEDOR").AsInteger());
  // Only the columns of the branch taken are looked up: a table without the other branch's
  // columns converts until the first row that needs them.
  if (TStr::UpperCase(text("PESSOA_FISICA_JURIDICA")) == u"J") {
    set_text("CGC", TStr::FormatCPFCNPJ(text("CNPJ_CPF")));
    set_text("INSCRICAO", text("INSCRICAO_ESTADUAL_RG"));
  } else {
    set_text("CPF", TStr::FormatCPFCNPJ(text("CNPJ_CPF")));
    set_text("RG", text("INSCRICAO_ESTADUAL_RG"));
  }
  set_text("RAZAO_SOCIAL", TStr::UpperCase(TStr::Cut(text("RAZAO_SOCIAL_NOME"), 40)));
  set_text("NOME", TStr::UpperCase(TStr::Cut(text("NOME_FANTASIA"), 30)));
  set_text("REPRESENTANTE", TStr::UpperCase(text("NOME_CONTATO")));
  set_text("FONE", TStr::UpperCase(text("TELEFONE_1")));
  set_text("FAX", TStr::UpperCase(text("TELEFONE_2")));
  set_text("ENDERECO", TStr::UpperCase(TStr::Cut(text("ENDERECO"), 40)));
  set_text("NUMERO", TStr::UpperCase(text("NUMERO")));
  set_text("CEP", TStr::UpperCase(text("CEP")));
  set_text("BAIRRO", TStr::UpperCase(text("NOME_BAIRRO")));
  set_text("CIDADE", TStr::UpperCase(text("NOME_MUNICIPIO")));
  set_text("UF", TStr::UpperCase(text("ID_ESTADO")));
  cities.Assign("COD_CIDADE");
}

}  // namespace

Phase SupplierPhase(CityLookup& cities) {
  return Phase{
      .name = "suppliers",
      .target_table = "ACADFORN",
      .clearing_statement = u"Delete From ACADFORN",
      .source_select =
          {
              u"Select",
              u"f.ID_FABRICANTE_FORNECEDOR,f.PESSOA_FISICA_JURIDICA,f.RAZAO_SOCIAL_NOME,"
              u"f.NOME_FANTASIA,f.CNPJ_CPF,f.INSCRICAO_ESTADUAL_RG,",
              u"f.NOME_CONTATO,f.TELEFONE_1,f.TELEFONE_2,f.EMAIL,f.ENDERECO,f.NUMERO,f.CEP,",
              u"b.NOME_BAIRRO,",
              u"m.NOME_MUNICIPIO,m.ID_ESTADO,m.COD_IBGE",
              u"From FABRICANTES_FORNECEDORES f",
              u"Left Join BAIRROS b On b.ID_BAIRRO = f.ID_BAIRRO",
              u"Left Join MUNICIPIOS m On m.ID_MUNICIPIO = b.ID_MUNICIPIO",
          },
      .numbering_start = std::nullopt,
      .map_row = [&cities](RowContext& row) { MapSupplier(row, cities); },
  };
}

}  // namespace conversion
