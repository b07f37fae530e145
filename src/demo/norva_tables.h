// The parts of CreateNorva, one per group of source tables.
#pragma once

#include <cstdint>
#include <vector>

#include "demo/demo_data.h"
#include "demo/random.h"

namespace db {
class Database;
class Transaction;
}  // namespace db

namespace demo {

struct NorvaContext {
  db::Database& database;
  db::Transaction& transaction;
  std::uint64_t seed;
  const Progress& progress;
};

// Separate random streams per table group (see Random).
enum RandomStream : std::uint64_t {
  kMunicipalityStream = 1,
  kDistrictStream,
  kSupplierStream,
  kCustomerStream,
  kProductStream,
};

// MUNICIPIOS and BAIRROS. Returns the district numbers, the central districts of the first eleven
// municipalities (the capitals and a town without a CIDADE row) first.
std::vector<int> WritePlaces(NorvaContext& context, int cities);
// A district for an address, favouring the central ones; 0 means none (NULL).
int PickDistrict(Random& random, const std::vector<int>& districts);

// FABRICANTES_FORNECEDORES. Returns the supplier numbers, which are not consecutive.
std::vector<int> WriteSuppliers(NorvaContext& context, int count,
                                const std::vector<int>& districts);
// CLIENTES and CLIENTES_ENDERECOS.
void WriteCustomers(NorvaContext& context, int count, const std::vector<int>& districts);
// PRODUTOS and its description, price and stock tables.
void WriteProducts(NorvaContext& context, int count, const std::vector<int>& suppliers);

}  // namespace demo
