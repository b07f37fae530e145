/*
 * Defines how products, customers and suppliers are copied: which table is cleared, which select
 * feeds it, where numbering starts and how a source row becomes a target row. RunPhase calls
 * Resolve once to turn column names into indexes, then Map for each fetched row. Map addresses
 * columns by position in the name lists given to Resolve, so a list and the subscripts that use it
 * must change together. Customers and suppliers also translate the IBGE code through the shared
 * city map.
 */
#include "baseline/mappings.h"

#include <array>
#include <string_view>

#include "funcoes/funcoes.h"

namespace baseline {
namespace {

// Column indexes resolved once per phase, by name.
template <std::size_t N>
using Indexes = std::array<int, N>;

// Result position i belongs to names[i], whatever the column order of the statement. An absent
// name throws from Message::Find, so a mismatch shows up before the first row is inserted. N also
// has to match the size of the member that receives the result, or the assignment does not
// compile.
template <std::size_t N>
Indexes<N> FindAll(const Message& message, const std::array<std::string_view, N>& names) {
  Indexes<N> indexes{};
  for (std::size_t i = 0; i < N; ++i) indexes[i] = message.Find(names[i]);
  return indexes;
}

std::u16string Upper(std::u16string_view text) {
  return TStr::UpperCase(text);
}

// Yields 0 when the map has no entry for the code. Text that does not convert is looked up as 0, a
// key that LoadCities adds only if a city row really holds the code 0.
std::int32_t LookUpCity(const CityMap& cities, std::u16string_view ibge_code) {
  const auto found = cities.find(TStr::StrToIntDef(ibge_code, 0));
  return found == cities.end() ? 0 : found->second;
}

class ProductMapping final : public Mapping {
 public:
  // The order of this list differs from the select, which names PRECO_COMPRA before PRECO_CUSTO;
  // lookup by name makes that harmless. Selected columns that are not listed here, such as
  // CUSTO_MEDIO, are simply not read.
  void Resolve(const Message& source, const Message& target) override {
    in_ = FindAll(source, std::array<std::string_view, 11>{
                              "ID_FABRICANTE_FORNECEDOR", "CODIGO_BARRAS", "CODIGO_FABRICANTE",
                              "UNIDADE", "CODIGO_NCM", "DESCRICAO", "COMPL_DESCRICAO_1",
                              "COMPL_DESCRICAO_2", "PRECO_CUSTO", "PRECO_COMPRA", "PRECO_VENDA"});
    stock_ = source.Find("ESTOQUE_INTEIRO");
    out_ = FindAll(
        target, std::array<std::string_view, 29>{
                    "CODIGO",          "FORNECEDOR",           "COD_BARRA",       "REFERENCIA",
                    "UNIDADE",         "UNIDADE_FRACAO",       "UNIDADE_TELA",    "FRACAO",
                    "GRUPO",           "REFERENCIA5",          "NOME_ORIGINAL",   "NOME",
                    "NOME_RESUMIDO",   "REFERENCIA2",          "REFERENCIA3",     "CUSTO_CONTABIL",
                    "CUSTO_REPOSICAO", "VLR_CUSTO2",           "PRECO_COMPRA_1",  "PRECO_COMPRA_2",
                    "PRECO_COMPRA_3",  "PRECO_VEND",           "PRECOVENDA_TELA", "PRECO_FRACAO",
                    "LABORATORIO",     "FRACIONAR_QUANTIDADE", "FLAG_OCULTAR",    "TIPO_PRODUTO",
                    "SALDO_ATU"});
  }

  // Source columns that are NULL, for instance because a left join found no partner, read as empty
  // text or 0.0. Empty text is stored as NULL and left to FillNulls, while a missing price or
  // stock is written as a real 0.
  void Map(const Message& in, Message& out, std::int32_t number) override {
    out.SetInteger(out_[0], number);
    out.SetInteger(out_[1], in.Integer(in_[0]));
    out.SetText(out_[2], in.Text(in_[1]));
    out.SetText(out_[3], in.Text(in_[2]));
    const std::u16string unit = TStr::StrDef(in.Text(in_[3]), u"UND", 1000);
    // Positions 4 to 6 are UNIDADE, UNIDADE_FRACAO and UNIDADE_TELA, which share one unit.
    for (int i = 4; i <= 6; ++i) out.SetText(out_[i], unit);
    out.SetFloat(out_[7], 1.0);
    out.SetInteger(out_[8], 1);
    out.SetText(out_[9], in.Text(in_[4]));
    const std::u16string description = in.Text(in_[5]);
    // The description goes uncut into NOME_ORIGINAL and NOME, so one that exceeds either column
    // makes SetText throw and ends the phase. NOME_RESUMIDO gets the version passed through Cut
    // with 30.
    out.SetText(out_[10], description);
    out.SetText(out_[11], description);
    out.SetText(out_[12], TStr::Cut(description, 30));
    out.SetText(out_[13], TStr::Cut(in.Text(in_[6]), 15));
    out.SetText(out_[14], TStr::Cut(in.Text(in_[7]), 15));
    const double cost = in.Float(in_[8]);
    const double purchase = in.Float(in_[9]);
    const double sale = in.Float(in_[10]);
    // Each price fills three neighbouring targets: 15 to 17 take the cost, 18 to 20 the purchase
    // price and 21 to 23 the sale price. Inserting a name in the middle of the list in Resolve
    // would shift these ranges.
    for (int i = 15; i <= 17; ++i) out.SetFloat(out_[i], cost);
    for (int i = 18; i <= 20; ++i) out.SetFloat(out_[i], purchase);
    for (int i = 21; i <= 23; ++i) out.SetFloat(out_[i], sale);
    out.SetInteger(out_[24], 1);
    out.SetText(out_[25], u"S");
    out.SetText(out_[26], u"N");
    out.SetText(out_[27], u"P");
    out.SetFloat(out_[28], in.Float(stock_));
  }

 private:
  Indexes<11> in_{};
  int stock_ = 0;
  Indexes<29> out_{};
};

class CustomerMapping final : public Mapping {
 public:
  explicit CustomerMapping(const CityMap& cities) : cities_(cities) {}

  void Resolve(const Message& source, const Message& target) override {
    in_ = FindAll(source, std::array<std::string_view, 13>{
                              "CPF", "DOC_IDENTIDADE", "CNPJ", "INSC_ESTADUAL", "RAZAO_SOCIAL_NOME",
                              "NOME_FANTASIA", "ENDERECO", "CEP", "COMPL_ENDERECO", "NOME_BAIRRO",
                              "NOME_MUNICIPIO", "ID_ESTADO", "COD_IBGE"});
    out_ = FindAll(target, std::array<std::string_view, 16>{
                               "CODIGO", "CPF", "CI", "CGC", "INSCRICAO", "NOME", "FANTASIA",
                               "NIVEL", "PRACA", "ENDERECO", "CEP", "PONTO_REFERENCIA", "BAIRRO",
                               "CIDADE", "UF", "CIDADE_ASMAT"});
  }

  // CPF and CGC are both written, each from its own source column, without consulting the person
  // type; SupplierMapping has to choose because its source keeps both documents in one column.
  void Map(const Message& in, Message& out, std::int32_t number) override {
    out.SetInteger(out_[0], number);
    out.SetText(out_[1], TStr::FormatCPFCNPJ(in.Text(in_[0])));
    out.SetText(out_[2], in.Text(in_[1]));
    out.SetText(out_[3], TStr::FormatCPFCNPJ(in.Text(in_[2])));
    out.SetText(out_[4], in.Text(in_[3]));
    out.SetText(out_[5], Upper(in.Text(in_[4])));
    out.SetText(out_[6], Upper(in.Text(in_[5])));
    out.SetFloat(out_[7], 1.0);
    out.SetInteger(out_[8], 1);
    out.SetText(out_[9], Upper(TStr::Cut(in.Text(in_[6]), 40)));
    // The two lists run in parallel here with an offset of 3: i = 10 copies in_[7], CEP to CEP,
    // and i = 14 copies in_[11], ID_ESTADO to UF.
    for (int i = 10; i <= 14; ++i) out.SetText(out_[i], Upper(in.Text(in_[i - 3])));
    out.SetInteger(out_[15], LookUpCity(cities_, in.Text(in_[12])));
  }

 private:
  const CityMap& cities_;
  Indexes<13> in_{};
  Indexes<16> out_{};
};

class SupplierMapping final : public Mapping {
 public:
  explicit SupplierMapping(const CityMap& cities) : cities_(cities) {}

  void Resolve(const Message& source, const Message& target) override {
    in_ = FindAll(source, std::array<std::string_view, 16>{
                              "ID_FABRICANTE_FORNECEDOR", "PESSOA_FISICA_JURIDICA", "CNPJ_CPF",
                              "INSCRICAO_ESTADUAL_RG", "RAZAO_SOCIAL_NOME", "NOME_FANTASIA",
                              "NOME_CONTATO", "TELEFONE_1", "TELEFONE_2", "ENDERECO", "NUMERO",
                              "CEP", "NOME_BAIRRO", "NOME_MUNICIPIO", "ID_ESTADO", "COD_IBGE"});
    out_ = FindAll(target, std::array<std::string_view, 17>{
                               "CODIGO", "CGC", "INSCRICAO", "CPF", "RG", "RAZAO_SOCIAL", "NOME",
                               "REPRESENTANTE", "FONE", "FAX", "ENDERECO", "NUMERO", "CEP",
                               "BAIRRO", "CIDADE", "UF", "COD_CIDADE"});
  }

  // The running number is ignored: suppliers keep their source ID as CODIGO, the same ID that
  // ProductMapping writes to FORNECEDOR, so the two tables stay linked.
  void Map(const Message& in, Message& out, std::int32_t) override {
    out.SetInteger(out_[0], in.Integer(in_[0]));
    // Picks the pair of document columns. "J" or "j" selects CGC and INSCRICAO (1 and 2); any
    // other value, including NULL, selects CPF and RG (3 and 4). The pair not chosen keeps the
    // NULL it had on entry.
    const bool company = Upper(in.Text(in_[1])) == u"J";
    out.SetText(out_[company ? 1 : 3], TStr::FormatCPFCNPJ(in.Text(in_[2])));
    out.SetText(out_[company ? 2 : 4], in.Text(in_[3]));
    out.SetText(out_[5], Upper(TStr::Cut(in.Text(in_[4]), 40)));
    out.SetText(out_[6], Upper(TStr::Cut(in.Text(in_[5]), 30)));
    // Offset 1 between the lists: REPRESENTANTE, FONE and FAX come from in_[6] to in_[8]. The loop
    // over 11 to 15 uses the same offset for NUMERO through UF.
    for (int i = 7; i <= 9; ++i) out.SetText(out_[i], Upper(in.Text(in_[i - 1])));
    out.SetText(out_[10], Upper(TStr::Cut(in.Text(in_[9]), 40)));
    for (int i = 11; i <= 15; ++i) out.SetText(out_[i], Upper(in.Text(in_[i - 1])));
    out.SetInteger(out_[16], LookUpCity(cities_, in.Text(in_[15])));
  }

 private:
  const CityMap& cities_;
  Indexes<16> in_{};
  Indexes<17> out_{};
};

}  // namespace

// Numbering starts at 0, so the first product gets CODIGO 1. The left joins keep products that
// have no description, price or stock row. Each list element becomes one line of the SQL, so the
// commas between column groups must sit inside the strings.
PhaseDefinition ProductPhase() {
  return {"ACADPROD",
          "Delete From ACADPROD",
          {"Select",
           "p1.ID_PRODUTO,p1.ID_FABRICANTE_FORNECEDOR,p1.CODIGO_BARRAS,p1.CODIGO_FABRICANTE,"
           "p1.UNIDADE,p1.CODIGO_NCM,",
           "p2.DESCRICAO,p2.COMPL_DESCRICAO_1,p2.COMPL_DESCRICAO_2,",
           "p3.PRECO_COMPRA,p3.PRECO_CUSTO,p3.CUSTO_MEDIO,p3.PRECO_VENDA,p4.ESTOQUE_INTEIRO",
           "From PRODUTOS p1", "Left Join PRODUTOS_DESCRICOES p2 On p2.ID_PRODUTO = p1.ID_PRODUTO",
           "Left Join PRODUTOS_PRECOS p3 On p3.ID_PRODUTO = p1.ID_PRODUTO",
           "Left Join PRODUTOS_ESTOQUES p4 On p4.ID_PRODUTO = p1.ID_PRODUTO"},
          0,
          std::make_unique<ProductMapping>()};
}

// The delete spares rows with CODIGO 1 or lower, and the starting value 1 makes the first copied
// customer number 2, clear of a kept row 1. Sorting by RAZAO_SOCIAL_NOME means the numbers follow
// the order of the names.
PhaseDefinition CustomerPhase(const CityMap& cities) {
  return {"ACADCLIE",
          "Delete From ACADCLIE Where CODIGO > 1",
          {"Select",
           "c1.ID_CLIENTE,c1.PESSOA_FISICA_JURIDICA,c1.CPF,c1.DOC_IDENTIDADE,c1.CNPJ,"
           "c1.INSC_ESTADUAL,c1.RAZAO_SOCIAL_NOME,c1.NOME_FANTASIA,",
           "c2.ENDERECO,c2.CEP,c2.COMPL_ENDERECO,", "b.NOME_BAIRRO,",
           "m.NOME_MUNICIPIO,m.ID_ESTADO,m.COD_IBGE", "From CLIENTES c1",
           "Left Join CLIENTES_ENDERECOS c2 On c2.ID_CLIENTE = c1.ID_CLIENTE",
           "Left Join BAIRROS b On b.ID_BAIRRO = c2.ID_BAIRRO",
           "Left Join MUNICIPIOS m On m.ID_MUNICIPIO = b.ID_MUNICIPIO",
           "Order By c1.RAZAO_SOCIAL_NOME"},
          1,
          std::make_unique<CustomerMapping>(cities)};
}

// The 0 only seeds the counter that RunPhase reports as last_number; SupplierMapping does not use
// it for CODIGO.
PhaseDefinition SupplierPhase(const CityMap& cities) {
  return {"ACADFORN",
          "Delete From ACADFORN",
          {"Select",
           "f.ID_FABRICANTE_FORNECEDOR,f.PESSOA_FISICA_JURIDICA,f.RAZAO_SOCIAL_NOME,"
           "f.NOME_FANTASIA,f.CNPJ_CPF,f.INSCRICAO_ESTADUAL_RG,",
           "f.NOME_CONTATO,f.TELEFONE_1,f.TELEFONE_2,f.EMAIL,f.ENDERECO,f.NUMERO,f.CEP,",
           "b.NOME_BAIRRO,", "m.NOME_MUNICIPIO,m.ID_ESTADO,m.COD_IBGE",
           "From FABRICANTES_FORNECEDORES f", "Left Join BAIRROS b On b.ID_BAIRRO = f.ID_BAIRRO",
           "Left Join MUNICIPIOS m On m.ID_MUNICIPIO = b.ID_MUNICIPIO"},
          0,
          std::make_unique<SupplierMapping>(cities)};
}

}  // namespace baseline
