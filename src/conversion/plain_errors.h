// The operator's words for the server errors a run meets in the field and can do something about:
// a lost connection, rows locked by another connection, a file another program holds open, a
// read-only target, a lock folder of the embedded engine that the user may not use, a database
// of an on-disk structure this engine cannot open.
#pragma once

#include <optional>
#include <string>

#include "conversion/data_module.h"
#include "db/error.h"

namespace conversion {

// The message to report instead of the server's own, or nothing when the server's words are the
// best there is. `table` is the target table being written. Asks both connections for an answer
// to find out which one is lost.
std::optional<std::string> PlainMessage(const db::ServerError& error, const DataModule& module,
                                        const std::string& table);

}  // namespace conversion
