// Reading the status vector of a failed call of the client.
#pragma once

#include <cstdint>
#include <string>

#include "db/error.h"

namespace db::fb {

// The error to throw for a failed call: `message` (the vector's formatted text), the vector's
// error codes, and the kind of failure read from the codes, the operating system's errors (as
// numbers from this machine, as their text from a server) and the codes' arguments.
ServerError ServerErrorOf(std::string message, const std::intptr_t* status_vector);

}  // namespace db::fb
