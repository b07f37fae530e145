// The column mappings of every phase as a Markdown document (docs/mapping.md) that a consultant can
// check column by column. It is made from the mapping tables themselves, so it says what the run
// does; a test keeps the committed document equal to it.
#pragma once

#include <string>

namespace conversion {

std::string MappingDocument();

}  // namespace conversion
