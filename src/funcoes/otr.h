// The null-defaulting pass over a whole table.
#pragma once

#include <optional>
#include <string_view>

#include "db/field.h"
#include "db/table.h"
#include "funcoes/interaction.h"

class TOtr {
 public:
  TOtr() = delete;

  // The value ValorDefault gives a NULL field, by the field's family: numeric 0, string " ",
  // date-time 30 December 1899 00:00:00 (the day, the time of day, or both, as the type holds).
  struct NeutralValue {
    std::string_view sql;      // as a literal of the column's type in the fill's statement
    std::u16string_view text;  // as the check's findings show it
  };
  // None for the types of no family (BOOLEAN, BLOB), whose fields stay NULL. One table holds them
  // all: the fill, the check's findings and the description of the pass below read it.
  static std::optional<NeutralValue> NeutralValueOf(db::FieldType type);

  // Opens tTable when it is closed and refreshes it. An error there is shown as "Erro ao Abrir
  // DataSet" CR LF and its message, and the pass returns touching nothing. Otherwise every row is
  // written back once, each NULL field set to its NeutralValueOf; fields of no family stay NULL.
  // Errors of the write reach the caller. Returns the number of rows written back.
  static long long ValorDefault(db::Table& tTable, Interaction& ui);
};
