// Which errors that end the converter's run are its ordinary failures.
#pragma once

#include <exception>

namespace cli {

// True for the failures the converter accounts for itself: a database error of any kind
// (db::Error, the schema check's SchemaError among them), which the progress reporter tells with
// the phase and the source row; a check that found rows failing; a findings report that cannot be
// written; and a stop at a signal. Anything else that ends the run (a std::logic_error, std::bad_alloc, an exception of
// no known class) is an error of the program, which gets a bug report.
bool IsOrdinaryFailure(const std::exception_ptr& error);

}  // namespace cli
