// The words the demo data is made of: Brazilian names, places and groceries, in UTF-8. Every one
// of them is representable in Windows-1252.
#pragma once

#include <span>
#include <string_view>

namespace demo {

// A kind of product with its NCM code, the package sizes it comes in (separated by blanks) and
// the brands that make it (separated by '|').
struct ProductKind {
  std::string_view name;
  std::string_view ncm;
  std::string_view sizes;
  std::string_view brands;
};

std::span<const ProductKind> ProductKinds();
std::span<const std::string_view> ProductVariants();
std::span<const std::string_view> ProductComplements();  // up to 40 characters
std::span<const std::string_view> ProductNotes();        // up to 40 characters

std::span<const std::string_view> FirstNames();
std::span<const std::string_view> Surnames();
std::span<const std::string_view> BusinessKinds();    // "Padaria", "Distribuidora", ...
std::span<const std::string_view> BusinessNames();    // "Pão Quente", "São Jorge", ...
std::span<const std::string_view> CompanySuffixes();  // "Ltda", "ME", ...
std::span<const std::string_view> IndustryNames();    // long manufacturer names

std::span<const std::string_view> StreetKinds();  // "Rua", "Avenida", ...
std::span<const std::string_view> StreetNames();
std::span<const std::string_view> AddressComplements();
std::span<const std::string_view> DistrictNames();
std::span<const std::string_view> TownPrefixes();  // for generated municipality names
std::span<const std::string_view> TownBases();
std::span<const std::string_view> TownSuffixes();

}  // namespace demo
