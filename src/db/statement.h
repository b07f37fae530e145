// Preparing a statement on a connection.
#pragma once

#include <firebird/Interface.h>

#include <string_view>

#include "db/firebird_api.h"

namespace db {

class Database;

// Prepares `sql`, given in the connection's code page, in the connection's dialect.
FbPtr<Firebird::IStatement> PrepareStatement(const Database& database,
                                             Firebird::ITransaction* transaction, Status& status,
                                             std::string_view sql);

}  // namespace db
