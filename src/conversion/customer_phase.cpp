#include "conversion/customer_phase.h"

#include "i18n/translate.h"

namespace conversion {
namespace {

constexpr int kAddressLength = 40;

Phase MakeCustomerPhase() {
  return Phase{
      .name = i18n::TrNoop("customers"),
      .target_table = "ACADCLIE",
      .clearing_statement = u"Delete From ACADCLIE Where CODIGO > 1",
      .kept_rows = u"CODIGO <= 1 Or CODIGO Is Null",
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
      .source_key = {"ID_CLIENTE"},
      .mapping = {{
          Counter("CODIGO"),
          Text("CPF", "CPF", {FormatCPFCNPJ()}),
          Text("CI", "DOC_IDENTIDADE"),
          Text("CGC", "CNPJ", {FormatCPFCNPJ()}),
          Text("INSCRICAO", "INSC_ESTADUAL"),
          Text("NOME", "RAZAO_SOCIAL_NOME", {UpperCase()}),
          Text("FANTASIA", "NOME_FANTASIA", {UpperCase()}),
          Constant("NIVEL", 1.0),
          Constant("PRACA", 1),
          Text("ENDERECO", "ENDERECO", {Cut(kAddressLength), UpperCase()}),
          Text("CEP", "CEP", {UpperCase()}),
          Text("PONTO_REFERENCIA", "COMPL_ENDERECO", {UpperCase()}),
          Text("BAIRRO", "NOME_BAIRRO", {UpperCase()}),
          Text("CIDADE", "NOME_MUNICIPIO", {UpperCase()}),
          Text("UF", "ID_ESTADO", {UpperCase()}),
          CityOf("CIDADE_ASMAT", "COD_IBGE"),
      }},
  };
}

}  // namespace

const Phase& CustomerPhase() {
  static const Phase phase = MakeCustomerPhase();
  return phase;
}

}  // namespace conversion
