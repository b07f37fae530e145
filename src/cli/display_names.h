// The names the converter shows of a run's phases and of the kinds of findings, in the operator's
// language, and the columns a text takes on a terminal. The findings report keeps the names as
// they are (its phase and kind columns are identifiers for programs).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "conversion/findings.h"

namespace cli {

// "products" as the operator reads it ("produtos"); a name it does not know, as it is.
std::string PhaseTitle(const std::string& name);
// conversion::KindName as the summaries show it ("would fail", "falhariam").
std::string KindTitle(conversion::FindingKind kind);

// The columns `utf8` takes on a terminal: one per character (the texts are Latin script).
std::size_t Columns(std::string_view utf8);
// `text` filled with blanks to `width` columns after it (left) or before it (right).
std::string PadRight(std::string text, std::size_t width);
std::string PadLeft(const std::string& text, std::size_t width);

}  // namespace cli
