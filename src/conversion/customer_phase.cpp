#include "conversion/customer_phase.h"

#include "funcoes/funcoes.h"

namespace conversion {
namespace {

constexpr int kAddressLength = 40;

void MapCustomer(RowContext& row, CityLookup& cities) {
  db::Query& source = row.module.QryNorva;
  db::Table& target = row.module.TblKesto;
  const auto text = [&](const char* column) { return source.FieldByName(column).AsString(); };
  const auto set_text = [&](const char* column, const std::u16string& value) {
    target.FieldByName(column).SetAsString(value);
  };

  target.FieldByName("CODIGO").SetAsInteger(row.number);
  set_text("CPF", TStr::FormatCPFCNPJ(text("CPF")));
  set_text("CI", text("DOC_IDENTIDADE"));
  set_text("CGC", TStr::FormatCPFCNPJ(text("CNPJ")));
  set_text("INSCRICAO", text("INSC_ESTADUAL"));
  set_text("NOME", TStr::UpperCase(text("RAZAO_SOCIAL_NOME")));
  set_text("FANTASIA", TStr::UpperCase(text("NOME_FANTASIA")));
  target.FieldByName("NIVEL").SetAsFloat(1.0);
  target.FieldByName("PRACA").SetAsInteger(1);
  set_text("ENDERECO", TStr::UpperCase(TStr::Cut(text("ENDERECO"), kAddressLength)));
  set_text("CEP", TStr::UpperCase(text("CEP")));
  set_text("PONTO_REFERENCIA", TStr::UpperCase(text("COMPL_ENDERECO")));
  set_text("BAIRRO", TStr::UpperCase(text("NOME_BAIRRO")));
  set_text("CIDADE", TStr::UpperCase(text("NOME_MUNICIPIO")));
  set_text("UF", TStr::UpperCase(text("ID_ESTADO")));
  cities.Assign("CIDADE_ASMAT");
}

}  // namespace

Phase CustomerPhase(CityLookup& cities) {
  return Phase{
      .name = "customers",
      .target_table = "ACADCLIE",
      .clearing_statement = u"Delete From ACADCLIE Where CODIGO > 1",
      .source_select =
          {
              u"Select",
              u"c1.ID_CLIENTE,c1.PESSOA_FISICA_JURIDICA,c1.CPF,c1.DOC_IDENTIDADE,c1.CNPJ,"
              u"c1.INSC_ESTADUAL,c1.RAZAO_SOCIAL_NOME,c1.NOME_FANTASIA,",
              u"c2.ENDERECO,c2.CEP,c2.COMPL_ENDERECO,",
              u"b.NOME_BAIRRO,",
              u"m.NOME_MUNICIPIO,m.ID_ESTADO,m.COD_IBGE",
              u"From CLIENTES c1",
              u"Left Join CLIENTES_ENDERECOS c2 On c2.ID_CLIENTE = c1.ID_CLIENTE",
              u"Left Join BAIRROS b On b.ID_BAIRRO = c2.ID_BAIRRO",
              u"Left Join MUNICIPIOS m On m.ID_MUNICIPIO = b.ID_MUNICIPIO",
              u"Order By c1.RAZAO_SOCIAL_NOME",
          },
      .numbering_start = 1,
      .map_row = [&cities](RowContext& row) { MapCustomer(row, cities); },
  };
}

}  // namespace conversion
