// The municipalities both demo databases know: the source's MUNICIPIOS and the target's CIDADE are
// made from the same list, so the IBGE codes match (apart from the deliberate gaps below).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Municipality {
  // How the source stores the IBGE code in its text column.
  enum class CodeForm {
    kPlain,         // "3550308"
    kLeadingSpace,  // " 3550308": still converts to the number
    kMissing,       // NULL
  };

  int ibge_code = 0;  // seven digits, the last one the check digit
  std::string name;   // UTF-8
  std::string uf;
  CodeForm code_form = CodeForm::kPlain;
  bool in_target = true;  // false: the target's CIDADE has no row for this code
};

// `count` municipalities: ten real state capitals first (São Paulo 3550308, Rio de Janeiro 3304557,
// ...), then generated ones with valid, distinct codes. The same count and seed give the same list.
std::vector<Municipality> Municipalities(int count, std::uint64_t seed);

}  // namespace demo
