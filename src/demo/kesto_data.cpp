#include <algorithm>
#include <tuple>

#include "db/database.h"
#include "db/transaction.h"
#include "demo/demo_data.h"
#include "demo/municipalities.h"
#include "demo/row_writer.h"
#include "demo/schema_setup.h"
#include "demo/schemas.h"
#include "funcoes/funcoes.h"

namespace demo {
namespace {

// The target numbers its cities by state and name, so its numbers differ from the source's.
void WriteCities(db::Database& database, db::Transaction& transaction, int cities,
                 std::uint64_t seed, const Progress& progress) {
  std::vector<Municipality> list = Municipalities(cities, seed);
  std::erase_if(list, [](const Municipality& city) { return !city.in_target; });
  std::sort(list.begin(), list.end(), [](const Municipality& a, const Municipality& b) {
    return std::tie(a.uf, a.name, a.ibge_code) < std::tie(b.uf, b.name, b.ibge_code);
  });
  RowWriter writer(database, transaction, "CIDADE",
                   {{"CODIGO"}, {"NOME"}, {"UF"}, {"COD_CID_IBGE"}}, progress);
  int number = 0;
  for (const Municipality& city : list) {
    writer.Integer("CODIGO", ++number);
    writer.Text("NOME", TStr::ToUtf8(TStr::UpperCase(TStr::FromUtf8(city.name))));
    writer.Text("UF", city.uf);
    writer.Integer("COD_CID_IBGE", city.ibge_code);
    writer.Execute();
  }
  writer.Finish();
}

// Leftovers of an earlier import, which the conversion replaces.
void WriteStaleRows(db::Database& database, db::Transaction& transaction) {
  RowWriter products(database, transaction, "ACADPROD",
                     {{"CODIGO"}, {"NOME"}, {"UNIDADE"}, {"PRECO_VEND"}});
  RowWriter customers(database, transaction, "ACADCLIE", {{"CODIGO"}, {"NOME"}, {"CPF"}});
  RowWriter suppliers(database, transaction, "ACADFORN", {{"CODIGO"}, {"RAZAO_SOCIAL"}});
  for (int number = 1; number <= 3; ++number) {
    products.Integer("CODIGO", number);
    products.Text("NOME", "PRODUTO ANTIGO " + std::to_string(number));
    products.Text("UNIDADE", "UN");
    products.Text("PRECO_VEND", "9.90");
    products.Execute();
    customers.Integer("CODIGO", number + 1);
    customers.Text("NOME", "CLIENTE ANTIGO " + std::to_string(number));
    customers.Text("CPF", "000.000.000-00");
    customers.Execute();
    suppliers.Integer("CODIGO", number);
    suppliers.Text("RAZAO_SOCIAL", "FORNECEDOR ANTIGO " + std::to_string(number));
    suppliers.Execute();
  }
}

}  // namespace

void CreateKesto(const std::string& path, int cities, std::uint64_t seed, const KestoShape& shape,
                 const Progress& progress) {
  db::Database database("ADCKesto");
  db::Transaction transaction("IBTransaction2", database);
  CreateWithSchema(database, transaction, path, 3, KestoSchema(shape));

  transaction.StartTransaction();
  WriteCities(database, transaction, cities, seed, progress);
  WriteStaleRows(database, transaction);
  transaction.Commit();
  database.Close();
}

}  // namespace demo
