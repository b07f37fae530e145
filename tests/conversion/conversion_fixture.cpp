#include "conversion_fixture.h"

#include <stdexcept>

#include "demo/schemas.h"
#include "funcoes/funcoes.h"

namespace testsupport {

std::vector<std::u16string> Utf16(const std::vector<std::string>& statements) {
  std::vector<std::u16string> converted;
  for (const std::string& statement : statements) converted.push_back(TStr::FromUtf8(statement));
  return converted;
}

std::u16string RecreateDemoTable(const std::vector<std::string>& schema, const std::string& table,
                                 const std::string& from, const std::string& to) {
  for (std::string statement : schema) {
    if (statement.rfind("create table " + table + " (", 0) != 0) continue;
    const auto found = statement.find(from);
    if (found == std::string::npos) throw std::invalid_argument(from + " is not in " + table);
    statement.replace(found, from.size(), to);
    return u"re" + TStr::FromUtf8(statement);
  }
  throw std::invalid_argument(table + " is not in the schema");
}

std::vector<std::u16string> ProductRows(int count) {
  if (count == 0) return {};
  const std::u16string numbers =
      u"with recursive N as (select 1 as I from RDB$DATABASE union all select cast(I + 1 as "
      u"integer) "
      u"from N where "
      u"I < " +
      TStr::FromUtf8(std::to_string(count)) + u") ";
  return {
      u"insert into PRODUTOS (ID_PRODUTO, ID_FABRICANTE_FORNECEDOR, CODIGO_BARRAS, UNIDADE) " +
          numbers + u"select I, 7, '789' || I, 'un' from N",
      u"insert into PRODUTOS_DESCRICOES (ID_PRODUTO, DESCRICAO) " + numbers +
          u"select I, 'PRODUTO ' || I from N",
      u"insert into PRODUTOS_PRECOS (ID_PRODUTO, PRECO_COMPRA, PRECO_CUSTO, PRECO_VENDA) " +
          numbers + u"select I, 1.5, 2.25, 3 from N",
      u"insert into PRODUTOS_ESTOQUES (ID_PRODUTO, ESTOQUE_INTEIRO) " + numbers +
          u"select I, 10 from N",
  };
}

void ConversionTest::CreateDatabases(const std::vector<std::u16string>& source_statements,
                                     const std::vector<std::u16string>& target_statements,
                                     const ScratchServer& server) {
  // A test may make new databases for another case: let go of the earlier ones first.
  module_.ADCNorva.Close();
  module_.ADCKesto.Close();
  source_ = std::make_unique<ScratchDatabase>(server, 1, Utf16(demo::NorvaSchema()));
  source_->Execute(source_statements);
  target_ = std::make_unique<ScratchDatabase>(server, 3, Utf16(demo::KestoSchema()));
  target_->Execute(target_statements);
  settings_ = conversion::ConnectionSettings();
  settings_.source_database = source_->Path();
  settings_.target_database = target_->Path();
  settings_.user = server.user;
  settings_.password = server.password;
  module_.Apply(settings_);
}

std::string ConversionTest::Run(conversion::RunOptions options) {
  conversion::ConversionRun run(module_, ui_, observer_, options, &sink_);
  try {
    run.Execute();
  } catch (const std::exception& error) {
    return error.what();
  }
  return "";
}

}  // namespace testsupport
