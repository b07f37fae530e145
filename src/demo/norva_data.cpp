#include "db/database.h"
#include "db/transaction.h"
#include "demo/demo_data.h"
#include "demo/norva_tables.h"
#include "demo/schema_setup.h"
#include "demo/schemas.h"

namespace demo {

void CreateNorva(const std::string& path, const NorvaSizes& sizes, std::uint64_t seed,
                 const Progress& progress) {
  db::Database database("ADCNorva");
  db::Transaction transaction("IBTransaction1", database);
  CreateWithSchema(database, transaction, path, 1, NorvaSchema());

  transaction.StartTransaction();
  NorvaContext context{database, transaction, seed, progress};
  const std::vector<int> districts = WritePlaces(context, sizes.cities);
  const std::vector<int> suppliers = WriteSuppliers(context, sizes.suppliers, districts);
  WriteCustomers(context, sizes.customers, districts);
  WriteProducts(context, sizes.products, suppliers);
  transaction.Commit();
  database.Close();
}

}  // namespace demo
