// Sample databases for trying the converter out, for its tests and for the benchmark: a Norva
// source and a Kesto target full of realistic Brazilian master data. The same sizes and seed always
// give the same data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "demo/schemas.h"

namespace demo {

// Receives one line of progress at a time ("PRODUTOS: 20000 rows").
using Progress = std::function<void(const std::string&)>;

struct NorvaSizes {
  int products = 300;
  int customers = 120;
  int suppliers = 40;
  int cities = 5600;  // municipalities; the first ten are real state capitals
};

// The user the demo databases are created by, and the password sent with it (the embedded engine
// ignores it).
inline constexpr const char* kDemoUser = "SYSDBA";
inline constexpr const char* kDemoPassword = "quilbonza";

// Creates the source database at `path` (dialect 1, default character set WIN1252) with the Norva
// schema and fills it. The file must not exist. Throws db::Error.
//
// What the data holds: products with accented descriptions (some longer than 30 characters, some
// complements longer than 15), units from "UN" to NULL, "", " pç " and "***", EAN-13 barcodes, NCM
// codes, prices and stock; a few products with two price rows and a few without description, price
// or stock rows. Suppliers, companies ('J', now and then 'j') and people ('F', some NULL), under
// non-consecutive numbers that the products refer to. Customers with valid CPFs and CNPJs, masked
// or plain, with zero, one or two addresses. Municipalities with IBGE codes (some with a blank in
// front, a few NULL) and districts.
void CreateNorva(const std::string& path, const NorvaSizes& sizes, std::uint64_t seed,
                 const Progress& progress = {});

// Creates the target database at `path` (dialect 3, default character set WIN1252) with the Kesto
// schema, less what `shape` leaves out: the registers of ACADMEST, customer 1, a few stale rows
// for the run to clear, and the CIDADE rows of the same `cities` municipalities as CreateNorva
// (same seed), numbered in the target's own order; a few codes have no CIDADE row. The file must
// not exist. Throws db::Error.
void CreateKesto(const std::string& path, int cities, std::uint64_t seed,
                 const KestoShape& shape = {}, const Progress& progress = {});

}  // namespace demo
