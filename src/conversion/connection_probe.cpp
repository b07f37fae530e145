#include "conversion/connection_probe.h"

#include <algorithm>

#include "conversion/customer_phase.h"
#include "conversion/product_phase.h"
#include "conversion/supplier_phase.h"
#include "db/database.h"
#include "db/error.h"
#include "db/query.h"
#include "db/transaction.h"
#include "funcoes/funcoes.h"

namespace conversion {
namespace {

const Phase* const kPhases[] = {&ProductPhase(), &CustomerPhase(), &SupplierPhase()};

void AddOnce(std::vector<std::string>& tables, const std::string& table) {
  if (std::find(tables.begin(), tables.end(), table) == tables.end()) tables.push_back(table);
}

// "PRODUTOS" of "From PRODUTOS p1" and of "Left Join PRODUTOS p1 On ...", "" for other lines.
std::string TableOfLine(std::u16string_view line) {
  std::size_t start = std::u16string_view::npos;
  if (line.starts_with(u"From ")) {
    start = 5;
  } else if (const std::size_t join = line.find(u"Join "); join != std::u16string_view::npos) {
    start = join + 5;
  }
  if (start == std::u16string_view::npos) return {};
  const std::u16string_view rest = line.substr(start);
  return TStr::ToUtf8(rest.substr(0, rest.find(u' ')));
}

}  // namespace

std::vector<std::string> TablesOf(DatabaseRole role) {
  std::vector<std::string> tables;
  for (const Phase* phase : kPhases) {
    if (role == DatabaseRole::kTarget) {
      AddOnce(tables, phase->target_table);
      continue;
    }
    for (const std::u16string& line : phase->source_select) {
      if (const std::string table = TableOfLine(line); !table.empty()) AddOnce(tables, table);
    }
  }
  if (role == DatabaseRole::kTarget) AddOnce(tables, "CIDADE");
  return tables;
}

ProbeResult ProbeDatabase(DatabaseRole role, const ConnectionSettings& settings) {
  db::Database database("Test");
  database.SetDatabaseName(role == DatabaseRole::kSource ? settings.source_database
                                                         : settings.target_database);
  database.SetUserName(settings.user);
  database.SetPassword(settings.password);
  database.SetCodePage(settings.code_page);
  database.Open();
  ProbeResult result;
  result.dialect = database.DatabaseSqlDialect();
  db::Transaction transaction("TestTx", database);
  for (const std::string& table : TablesOf(role)) {
    TableCount count;
    count.table = table;
    try {
      if (!transaction.InTransaction()) transaction.StartTransaction();
      db::Query query("TestQry", database, transaction);
      query.SQL().Add(u"Select Count(*) From " + TStr::FromUtf8(table));
      query.Open();
      count.rows = query.Fields(0).AsInteger();
      query.Close();
    } catch (const db::Error& error) {
      count.error = error.what();
      if (transaction.InTransaction()) transaction.Rollback();
    }
    result.tables.push_back(std::move(count));
  }
  if (transaction.InTransaction()) transaction.Rollback();  // read only: nothing to keep
  database.Close();
  return result;
}

}  // namespace conversion
