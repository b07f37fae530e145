#include <algorithm>

#include "demo/municipalities.h"
#include "demo/norva_tables.h"
#include "demo/row_writer.h"
#include "demo/vocabulary.h"

namespace demo {
namespace {

// Source numbers of municipalities start here, so that they never equal the target's CIDADE numbers
// by accident.
constexpr int kFirstMunicipalityId = 1001;
constexpr int kCentralDistricts = 11;

void WriteMunicipalities(NorvaContext& context, const std::vector<Municipality>& municipalities) {
  RowWriter writer(context.database, context.transaction, "MUNICIPIOS",
                   {{"ID_MUNICIPIO"}, {"NOME_MUNICIPIO"}, {"ID_ESTADO"}, {"COD_IBGE"}},
                   context.progress);
  int id = kFirstMunicipalityId;
  for (const Municipality& city : municipalities) {
    writer.Integer("ID_MUNICIPIO", id++);
    writer.Text("NOME_MUNICIPIO", city.name);
    writer.Text("ID_ESTADO", city.uf);
    const std::string code = std::to_string(city.ibge_code);
    switch (city.code_form) {
      case Municipality::CodeForm::kPlain:
        writer.Text("COD_IBGE", code);
        break;
      case Municipality::CodeForm::kLeadingSpace:
        writer.Text("COD_IBGE", " " + code);
        break;
      case Municipality::CodeForm::kMissing:
        writer.Null("COD_IBGE");
        break;
    }
    writer.Execute();
  }
  writer.Finish();
}

}  // namespace

std::vector<int> WritePlaces(NorvaContext& context, int cities) {
  const std::vector<Municipality> municipalities = Municipalities(cities, context.seed);
  WriteMunicipalities(context, municipalities);

  Random random(context.seed, kDistrictStream);
  RowWriter writer(context.database, context.transaction, "BAIRROS",
                   {{"ID_BAIRRO"}, {"NOME_BAIRRO"}, {"ID_MUNICIPIO"}}, context.progress);
  const int central = std::min(cities, kCentralDistricts);
  const int capitals = std::min(cities, 10);
  const int count = cities == 0 ? 20 : central + cities / 2;
  std::vector<int> districts;
  for (int id = 1; id <= count; ++id) {
    writer.Integer("ID_BAIRRO", id);
    int municipality = -1;  // index into `municipalities`; -1 for none
    if (id <= central) {
      writer.Text("NOME_BAIRRO", "Centro");
      municipality = id - 1;
    } else {
      writer.Text("NOME_BAIRRO", random.Pick(DistrictNames()));
      const int choice = random.Between(1, 100);
      if (cities > 0 && choice > 3) {
        municipality =
            choice <= 38 ? random.Between(0, capitals - 1) : random.Between(0, cities - 1);
      }
    }
    if (municipality < 0) {
      writer.Null("ID_MUNICIPIO");
    } else {
      writer.Integer("ID_MUNICIPIO", kFirstMunicipalityId + municipality);
    }
    writer.Execute();
    districts.push_back(id);
  }
  writer.Finish();
  return districts;
}

int PickDistrict(Random& random, const std::vector<int>& districts) {
  if (districts.empty() || random.Percent(4)) return 0;
  const int size = static_cast<int>(districts.size());
  const int last = random.Percent(30) ? std::min(size, kCentralDistricts) - 1 : size - 1;
  return districts[static_cast<std::size_t>(random.Between(0, last))];
}

}  // namespace demo
