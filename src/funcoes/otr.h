// The null-defaulting pass over a whole table.
#pragma once

#include "db/table.h"
#include "funcoes/interaction.h"

class TOtr {
 public:
  TOtr() = delete;

  // Opens tTable when it is closed and refreshes it. An error there is shown as "Erro ao Abrir
  // DataSet" CR LF and its message, and the pass returns touching nothing. Otherwise every row is
  // written back once, each NULL field set by its family: numeric 0, string " ", date-time
  // 30 December 1899 00:00:00; fields of no family (BOOLEAN, BLOB) stay NULL. Errors of the write
  // reach the caller. Returns the number of rows written back.
  static long long ValorDefault(db::Table& tTable, Interaction& ui);
};
