#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/query.h"
#include "demo/documents.h"
#include "demo/norva_tables.h"
#include "demo/row_writer.h"
#include "demo/vocabulary.h"
#include "funcoes/funcoes.h"

namespace demo {
namespace {

constexpr std::string_view kManufacturerPrefixes[] = {"CAM", "UNI", "PIL", "NES", "SAD", "YPE"};

// The data-access layer stores an empty text as NULL, so an empty unit goes in as this marker and
// becomes '' afterwards.
constexpr std::string_view kEmptyUnitMarker = "<>";

// The units operators type: mostly fine, some in lower case or padded, some missing or junk.
void WriteUnit(RowWriter& writer, Random& random) {
  struct Unit {
    int weight;
    std::optional<std::string_view> text;  // nullopt: NULL
  };
  static constexpr Unit kUnits[] = {
      {34, "UN"}, {10, "kg"}, {8, " pç "}, {10, "CX"},        {8, "PCT"},
      {5, "LT"},  {5, "FD"},  {5, "un "},  {7, std::nullopt}, {4, kEmptyUnitMarker},
      {4, "***"},
  };
  int choice = random.Between(1, 100);
  for (const Unit& unit : kUnits) {
    choice -= unit.weight;
    if (choice <= 0) {
      if (unit.text) {
        writer.Text("UNIDADE", *unit.text);
      } else {
        writer.Null("UNIDADE");
      }
      return;
    }
  }
}

// One of the `separator`-separated choices of `list`.
std::string_view PickChoice(Random& random, std::string_view list, char separator) {
  std::vector<std::string_view> choices;
  for (std::size_t start = 0; start <= list.size();) {
    const std::size_t end = std::min(list.find(separator, start), list.size());
    choices.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return random.Pick(std::span<const std::string_view>(choices));
}

std::string Description(Random& random, const ProductKind& kind) {
  std::string description(kind.name);
  if (random.Percent(40)) description += " " + std::string(random.Pick(ProductVariants()));
  description += " " + std::string(PickChoice(random, kind.brands, '|'));
  return description + " " + std::string(PickChoice(random, kind.sizes, ' '));
}

// A cost between R$ 1,00 and about R$ 400,00, cheap items more frequent.
std::int64_t CostCents(Random& random) {
  const int magnitude = random.Between(1, 100);
  if (magnitude <= 50) return random.Between(100, 1500);
  if (magnitude <= 85) return random.Between(1500, 6000);
  return random.Between(6000, 40000);
}

std::int64_t Percent(std::int64_t cents, int percent) {
  return (cents * percent + 50) / 100;
}

class ProductTables {
 public:
  explicit ProductTables(NorvaContext& context)
      : products_(context.database, context.transaction, "PRODUTOS",
                  {{"ID_PRODUTO"},
                   {"ID_FABRICANTE_FORNECEDOR"},
                   {"CODIGO_BARRAS"},
                   {"CODIGO_FABRICANTE"},
                   {"UNIDADE"},
                   {"CODIGO_NCM"},
                   {"DATA_CADASTRO", "cast('2015-01-01' as date) + cast(:DIAS as integer)"}},
                  context.progress),
        descriptions_(
            context.database, context.transaction, "PRODUTOS_DESCRICOES",
            {{"ID_PRODUTO"}, {"DESCRICAO"}, {"COMPL_DESCRICAO_1"}, {"COMPL_DESCRICAO_2"}}),
        prices_(
            context.database, context.transaction, "PRODUTOS_PRECOS",
            {{"ID_PRODUTO"}, {"PRECO_COMPRA"}, {"PRECO_CUSTO"}, {"CUSTO_MEDIO"}, {"PRECO_VENDA"}}),
        stock_(context.database, context.transaction, "PRODUTOS_ESTOQUES",
               {{"ID_PRODUTO"}, {"ESTOQUE_INTEIRO"}}) {}

  void Write(Random& random, int id, const std::vector<int>& suppliers) {
    const ProductKind& kind = random.Pick(ProductKinds());
    products_.Integer("ID_PRODUTO", id);
    if (suppliers.empty() || random.Percent(3)) {
      products_.Null("ID_FABRICANTE_FORNECEDOR");
    } else {
      products_.Integer("ID_FABRICANTE_FORNECEDOR", random.Pick(std::span<const int>(suppliers)));
    }
    if (random.Percent(92)) {
      products_.Text("CODIGO_BARRAS", NewEan13(random));
    } else {
      products_.Null("CODIGO_BARRAS");
    }
    if (random.Percent(60)) {
      std::string reference(random.Pick(std::span<const std::string_view>(kManufacturerPrefixes)));
      products_.Text("CODIGO_FABRICANTE",
                     reference + "-" + std::to_string(random.Between(10000, 99999)));
    } else {
      products_.Null("CODIGO_FABRICANTE");
    }
    WriteUnit(products_, random);
    if (random.Percent(97)) {
      products_.Text("CODIGO_NCM", kind.ncm);
    } else {
      products_.Null("CODIGO_NCM");
    }
    products_.Integer("DIAS", random.Between(0, 3000));
    products_.Execute();

    if (!random.Percent(2)) WriteDescription(random, id, kind);
    if (!random.Percent(2)) {
      const int rows = random.Percent(3) ? 2 : 1;
      for (int i = 0; i < rows; ++i) WritePrice(random, id);
    }
    if (!random.Percent(2)) {
      stock_.Integer("ID_PRODUTO", id);
      stock_.Integer("ESTOQUE_INTEIRO",
                     random.Percent(3) ? -random.Between(1, 5) : random.Between(0, 500));
      stock_.Execute();
    }
  }

  void Finish() {
    products_.Finish();
    descriptions_.Finish();
    prices_.Finish();
    stock_.Finish();
  }

 private:
  void WriteDescription(Random& random, int id, const ProductKind& kind) {
    descriptions_.Integer("ID_PRODUTO", id);
    descriptions_.Text("DESCRICAO", Description(random, kind));
    if (random.Percent(55)) {
      descriptions_.Text("COMPL_DESCRICAO_1", random.Pick(ProductComplements()));
    } else {
      descriptions_.Null("COMPL_DESCRICAO_1");
    }
    if (random.Percent(30)) {
      descriptions_.Text("COMPL_DESCRICAO_2", random.Pick(ProductNotes()));
    } else {
      descriptions_.Null("COMPL_DESCRICAO_2");
    }
    descriptions_.Execute();
  }

  void WritePrice(Random& random, int id) {
    const std::int64_t cost = CostCents(random);
    prices_.Integer("ID_PRODUTO", id);
    prices_.Cents("PRECO_CUSTO", cost);
    prices_.Cents("PRECO_COMPRA", Percent(cost, random.Between(88, 100)));
    prices_.Cents("CUSTO_MEDIO", Percent(cost, random.Between(95, 105)));
    prices_.Cents("PRECO_VENDA", Percent(cost, random.Between(120, 190)));
    prices_.Execute();
  }

  RowWriter products_;
  RowWriter descriptions_;
  RowWriter prices_;
  RowWriter stock_;
};

}  // namespace

void WriteProducts(NorvaContext& context, int count, const std::vector<int>& suppliers) {
  Random random(context.seed, kProductStream);
  ProductTables tables(context);
  for (int id = 1; id <= count; ++id) tables.Write(random, id, suppliers);
  tables.Finish();

  db::Query fix("QryDemo", context.database, context.transaction);
  fix.SQL().Add(u"update PRODUTOS set UNIDADE = '' where UNIDADE = :MARKER");
  fix.ParamByName("MARKER").SetAsString(TStr::FromUtf8(kEmptyUnitMarker));
  fix.ExecSQL();
}

}  // namespace demo
