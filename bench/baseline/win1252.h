// Windows-1252 bytes <-> UTF-16, the way the converter's connections see their texts.
#pragma once

#include <string>
#include <string_view>

namespace baseline {

// Bytes the code page leaves undefined become the code unit of the same number.
std::u16string DecodeWin1252(std::string_view bytes);
// Throws std::runtime_error for a character the code page cannot hold.
std::string EncodeWin1252(std::u16string_view text);

}  // namespace baseline
