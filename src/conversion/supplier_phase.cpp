#include "conversion/supplier_phase.h"

#include "i18n/translate.h"

namespace conversion {
namespace {

Phase MakeSupplierPhase() {
  return Phase{
      .name = i18n::TrNoop("suppliers"),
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
      .source_key = {"ID_FABRICANTE_FORNECEDOR"},
      .mapping = {{
          Integer("CODIGO", "ID_FABRICANTE_FORNECEDOR"),
          Branch{
              .test_column = "PESSOA_FISICA_JURIDICA",
              .test_rules = {UpperCase()},
              .equals = u"J",
              .when_equal_label = "company",
              .when_equal =
                  {
                      Text("CGC", "CNPJ_CPF", {FormatCPFCNPJ()}),
                      Text("INSCRICAO", "INSCRICAO_ESTADUAL_RG"),
                  },
              .otherwise_label = "person",
              .otherwise =
                  {
                      Text("CPF", "CNPJ_CPF", {FormatCPFCNPJ()}),
                      Text("RG", "INSCRICAO_ESTADUAL_RG"),
                  },
          },
          Text("RAZAO_SOCIAL", "RAZAO_SOCIAL_NOME", {Cut(40), UpperCase()}),
          Text("NOME", "NOME_FANTASIA", {Cut(30), UpperCase()}),
          Text("REPRESENTANTE", "NOME_CONTATO", {UpperCase()}),
          Text("FONE", "TELEFONE_1", {UpperCase()}),
          Text("FAX", "TELEFONE_2", {UpperCase()}),
          Text("ENDERECO", "ENDERECO", {Cut(40), UpperCase()}),
          Text("NUMERO", "NUMERO", {UpperCase()}),
          Text("CEP", "CEP", {UpperCase()}),
          Text("BAIRRO", "NOME_BAIRRO", {UpperCase()}),
          Text("CIDADE", "NOME_MUNICIPIO", {UpperCase()}),
          Text("UF", "ID_ESTADO", {UpperCase()}),
          CityOf("COD_CIDADE", "COD_IBGE"),
      }},
  };
}

}  // namespace

const Phase& SupplierPhase() {
  static const Phase phase = MakeSupplierPhase();
  return phase;
}

}  // namespace conversion
