// The target's city number for the source row's IBGE municipality code, shared by the customer
// and supplier phases.
#pragma once

#include <cstdint>
#include <unordered_map>

#include "conversion/data_module.h"

namespace conversion {

class CityLookup {
 public:
  explicit CityLookup(DataModule& module) : module_(module) {}

  // Reads the current source row's COD_IBGE as text, converts it with the default 0, and writes the
  // CODIGO of the first CIDADE row with that COD_CID_IBGE (0 when none) into `target_column` of the
  // appended target row, so that column is never NULL.
  void Assign(const char* target_column);

 private:
  std::int32_t Lookup(std::int32_t ibge_code);

  DataModule& module_;
  // The run never writes CIDADE and reads it in one snapshot, so an answer holds for the whole run.
  std::unordered_map<std::int32_t, std::int32_t> remembered_;
};

}  // namespace conversion
