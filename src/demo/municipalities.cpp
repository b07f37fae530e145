#include "demo/municipalities.h"

#include <set>
#include <span>
#include <string_view>

#include "demo/documents.h"
#include "demo/random.h"
#include "demo/vocabulary.h"

namespace demo {
namespace {

constexpr std::uint64_t kStream = 1;

struct State {
  int code;
  std::string_view uf;
};

// The states whose towns are generated (the Federal District has no towns besides Brasília).
constexpr State kStates[] = {
    {11, "RO"}, {12, "AC"}, {13, "AM"}, {14, "RR"}, {15, "PA"}, {16, "AP"}, {17, "TO"},
    {21, "MA"}, {22, "PI"}, {23, "CE"}, {24, "RN"}, {25, "PB"}, {26, "PE"}, {27, "AL"},
    {28, "SE"}, {29, "BA"}, {31, "MG"}, {32, "ES"}, {33, "RJ"}, {35, "SP"}, {41, "PR"},
    {42, "SC"}, {43, "RS"}, {50, "MS"}, {51, "MT"}, {52, "GO"},
};

struct Capital {
  int code;
  std::string_view name;
  std::string_view uf;
};

constexpr Capital kCapitals[] = {
    {3550308, "São Paulo", "SP"},      {3304557, "Rio de Janeiro", "RJ"},
    {3106200, "Belo Horizonte", "MG"}, {2927408, "Salvador", "BA"},
    {4106902, "Curitiba", "PR"},       {4314902, "Porto Alegre", "RS"},
    {2611606, "Recife", "PE"},         {2304400, "Fortaleza", "CE"},
    {1302603, "Manaus", "AM"},         {5208707, "Goiânia", "GO"},
};

// Recife's code is stored with a blank in front, so that even a small demo shows the case.
constexpr int kCapitalWithLeadingSpace = 2611606;

std::string TownName(Random& random) {
  std::string name(random.Pick(TownPrefixes()));
  for (const std::string_view part : {random.Pick(TownBases()), random.Pick(TownSuffixes())}) {
    if (!part.empty()) name += " " + std::string(part);
  }
  return name;
}

}  // namespace

std::vector<Municipality> Municipalities(int count, std::uint64_t seed) {
  std::vector<Municipality> list;
  std::set<int> codes;
  for (const Capital& capital : kCapitals) {
    if (static_cast<int>(list.size()) == count) return list;
    Municipality& city = list.emplace_back();
    city.ibge_code = capital.code;
    city.name = capital.name;
    city.uf = capital.uf;
    if (capital.code == kCapitalWithLeadingSpace)
      city.code_form = Municipality::CodeForm::kLeadingSpace;
    codes.insert(capital.code);
  }

  Random random(seed, kStream);
  const std::span<const State> states = kStates;
  while (static_cast<int>(list.size()) < count) {
    const State& state = random.Pick(states);
    std::string first_six = std::to_string(state.code);
    for (int i = 0; i < 4; ++i) first_six += random.Digit();
    const int code = std::stoi(first_six + IbgeCheckDigit(first_six));
    if (!codes.insert(code).second) continue;

    Municipality& city = list.emplace_back();
    city.ibge_code = code;
    city.name = TownName(random);
    city.uf = state.uf;
    const int quirk = random.Between(1, 1000);
    if (list.size() == std::size(kCapitals) + 1) {
      // The first town after the capitals always lacks its CIDADE row, so a small demo shows it.
      city.in_target = false;
    } else if (quirk <= 10) {
      city.code_form = Municipality::CodeForm::kLeadingSpace;
    } else if (quirk <= 12) {
      city.code_form = Municipality::CodeForm::kMissing;
    } else if (quirk <= 20) {
      city.in_target = false;
    }
  }
  return list;
}

}  // namespace demo
