// The text conversions the data layer itself needs: the platform's text-to-integer rule, which a
// text read as an integer follows, and UTF-16 <-> UTF-8 for messages. TStr offers them to the rest
// under the names of the text rules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace db {

// Text-to-integer conversion: leading blanks (code unit 32 only), at most one sign, then decimal
// digits within the signed 32-bit range, or "$", "x", "X", "0x", "0X" and at most eight
// significant hexadecimal digits taken as a 32-bit pattern; nothing after. False for anything
// else.
bool TryStrToInt(std::u16string_view sValue, std::int32_t& iValue);

// UTF-16 <-> UTF-8 for messages and terminals; invalid sequences become U+FFFD.
std::string ToUtf8(std::u16string_view sValue);
std::u16string FromUtf8(std::string_view sValue);

}  // namespace db
