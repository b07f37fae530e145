// What the window's "Test connection" finds in one database: whether it opens, its SQL dialect
// and how many rows the tables a run reads (the source) or writes (the target) hold now.
#pragma once

#include <string>
#include <vector>

#include "conversion/settings.h"

namespace conversion {

enum class DatabaseRole { kSource, kTarget };

struct TableCount {
  std::string table;
  long long rows = -1;  // -1 when the table cannot be read
  std::string error;    // why not, in the server's words
};

struct ProbeResult {
  int dialect = 0;
  std::vector<TableCount> tables;  // in the order the run meets them
};

// The tables of `role`'s database that a run touches: the sources' FROM and JOIN tables of the
// phases, or the phases' target tables and CIDADE.
std::vector<std::string> TablesOf(DatabaseRole role);

// Opens `role`'s database of `settings` with a connection of its own, reads its dialect and counts
// the rows of TablesOf(role), and closes it again before returning, so that a run opening the file
// after it finds it free. A table that cannot be read is counted as such; throws db::Error when the
// database does not open. Any thread: it shares nothing with the run.
ProbeResult ProbeDatabase(DatabaseRole role, const ConnectionSettings& settings);

}  // namespace conversion
