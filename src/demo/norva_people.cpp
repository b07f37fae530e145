#include "demo/documents.h"
#include "demo/norva_tables.h"
#include "demo/people.h"
#include "demo/row_writer.h"
#include "demo/vocabulary.h"

namespace demo {
namespace {

// Source column sizes that the generated texts must respect.
constexpr std::size_t kContactLength = 40;

void TextOrNull(RowWriter& writer, std::string_view param, const std::string& value) {
  if (value.empty()) {
    writer.Null(param);
  } else {
    writer.Text(param, value);
  }
}

void DistrictOrNull(RowWriter& writer, int district) {
  if (district == 0) {
    writer.Null("ID_BAIRRO");
  } else {
    writer.Integer("ID_BAIRRO", district);
  }
}

// 'J' mostly, now and then 'j'; people 'F', some NULL or blank.
std::string SupplierPersonType(Random& random, bool company) {
  const int choice = random.Between(1, 100);
  if (company) return choice <= 85 ? "J" : "j";
  if (choice <= 75) return "F";
  if (choice <= 90) return "";
  return " ";
}

}  // namespace

std::vector<int> WriteSuppliers(NorvaContext& context, int count,
                                const std::vector<int>& districts) {
  Random random(context.seed, kSupplierStream);
  RowWriter writer(context.database, context.transaction, "FABRICANTES_FORNECEDORES",
                   {{"ID_FABRICANTE_FORNECEDOR"},
                    {"PESSOA_FISICA_JURIDICA"},
                    {"RAZAO_SOCIAL_NOME"},
                    {"NOME_FANTASIA"},
                    {"CNPJ_CPF"},
                    {"INSCRICAO_ESTADUAL_RG"},
                    {"NOME_CONTATO"},
                    {"TELEFONE_1"},
                    {"TELEFONE_2"},
                    {"EMAIL"},
                    {"ENDERECO"},
                    {"NUMERO"},
                    {"CEP"},
                    {"ID_BAIRRO"},
                    {"DATA_CADASTRO", "cast('2015-01-01' as date) + cast(:DIAS as integer)"}},
                   context.progress);
  std::vector<int> ids;
  int id = 0;
  for (int i = 0; i < count; ++i) {
    id += random.Between(1, 4);
    ids.push_back(id);
    const bool company = random.Percent(75);
    writer.Integer("ID_FABRICANTE_FORNECEDOR", id);
    TextOrNull(writer, "PESSOA_FISICA_JURIDICA", SupplierPersonType(random, company));
    if (company) {
      const std::string name = CompanyName(random);
      writer.Text("RAZAO_SOCIAL_NOME", name);
      writer.Text("NOME_FANTASIA", FantasyName(random));
      writer.Text("CNPJ_CPF", DocumentText(random, NewCnpj(random)));
      writer.Text("INSCRICAO_ESTADUAL_RG", StateRegistration(random));
      writer.Text("EMAIL", Email(name, id));
    } else {
      const std::string name = PersonName(random);
      writer.Text("RAZAO_SOCIAL_NOME", name);
      TextOrNull(writer, "NOME_FANTASIA", random.Percent(50) ? name : "");
      // Now and then a person with a company number: the branch picks the column, the digits the
      // mask.
      const std::string document = random.Percent(5) ? NewCnpj(random) : NewCpf(random);
      writer.Text("CNPJ_CPF", DocumentText(random, document));
      writer.Text("INSCRICAO_ESTADUAL_RG", IdentityDocument(random));
      TextOrNull(writer, "EMAIL", random.Percent(60) ? Email(name, id) : "");
    }
    TextOrNull(writer, "NOME_CONTATO",
               random.Percent(80) ? PersonName(random, kContactLength) : "");
    writer.Text("TELEFONE_1", Phone(random));
    TextOrNull(writer, "TELEFONE_2", random.Percent(40) ? Phone(random) : "");
    writer.Text("ENDERECO", StreetName(random));
    writer.Text("NUMERO", HouseNumber(random));
    writer.Text("CEP", Cep(random));
    DistrictOrNull(writer, PickDistrict(random, districts));
    writer.Integer("DIAS", random.Between(0, 3000));
    writer.Execute();
  }
  writer.Finish();
  return ids;
}

void WriteCustomers(NorvaContext& context, int count, const std::vector<int>& districts) {
  Random random(context.seed, kCustomerStream);
  RowWriter customers(context.database, context.transaction, "CLIENTES",
                      {{"ID_CLIENTE"},
                       {"PESSOA_FISICA_JURIDICA"},
                       {"CPF"},
                       {"DOC_IDENTIDADE"},
                       {"CNPJ"},
                       {"INSC_ESTADUAL"},
                       {"RAZAO_SOCIAL_NOME"},
                       {"NOME_FANTASIA"}},
                      context.progress);
  RowWriter addresses(
      context.database, context.transaction, "CLIENTES_ENDERECOS",
      {{"ID_ENDERECO"}, {"ID_CLIENTE"}, {"ENDERECO"}, {"CEP"}, {"COMPL_ENDERECO"}, {"ID_BAIRRO"}});
  int address_id = 0;
  for (int id = 1; id <= count; ++id) {
    customers.Integer("ID_CLIENTE", id);
    if (random.Percent(70)) {
      customers.Text("PESSOA_FISICA_JURIDICA", "F");
      customers.Text("CPF", DocumentText(random, NewCpf(random)));
      TextOrNull(customers, "DOC_IDENTIDADE", random.Percent(80) ? IdentityDocument(random) : "");
      customers.Null("CNPJ");
      customers.Null("INSC_ESTADUAL");
      const std::string name = PersonName(random);
      customers.Text("RAZAO_SOCIAL_NOME", name);
      TextOrNull(customers, "NOME_FANTASIA", random.Percent(30) ? name : "");
    } else {
      customers.Text("PESSOA_FISICA_JURIDICA", "J");
      customers.Null("CPF");
      customers.Null("DOC_IDENTIDADE");
      customers.Text("CNPJ", DocumentText(random, NewCnpj(random)));
      customers.Text("INSC_ESTADUAL", StateRegistration(random));
      customers.Text("RAZAO_SOCIAL_NOME", CompanyName(random));
      customers.Text("NOME_FANTASIA", FantasyName(random));
    }
    customers.Execute();

    const int choice = random.Between(1, 100);
    const int address_count = choice <= 7 ? 0 : choice <= 15 ? 2 : 1;
    for (int i = 0; i < address_count; ++i) {
      addresses.Integer("ID_ENDERECO", ++address_id);
      addresses.Integer("ID_CLIENTE", id);
      addresses.Text("ENDERECO", Street(random));
      addresses.Text("CEP", Cep(random));
      TextOrNull(addresses, "COMPL_ENDERECO",
                 random.Percent(45) ? std::string(random.Pick(AddressComplements())) : "");
      DistrictOrNull(addresses, PickDistrict(random, districts));
      addresses.Execute();
    }
  }
  customers.Finish();
  addresses.Finish();
}

}  // namespace demo
