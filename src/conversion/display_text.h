// Data from the databases and from the platform's messages, made safe to print on a terminal or to
// show in a box: a control character sent raw can move the cursor, rewrite the title, hide the rest
// of a line or reorder it, and a message would then show something else than the data it names.
#pragma once

#include <string>
#include <string_view>

namespace conversion {

// `text` as valid UTF-8 with every character that changes how text is shown written as an escape,
// so that what reaches the screen can be read back to the exact data:
//   \\        a backslash (escaped so that "\x1b" in the data and an escaped ESC differ)
//   \xHH      a control character U+0000..U+001F or U+007F (DEL): "\x1b", "\x0a", "\x09";
//             or, from UTF-8 input, a byte that is no part of a well-formed sequence (always
//             \x80..\xff, so the two never meet)
//   \uHHHH    a C1 control U+0080..U+009F, a line or paragraph separator (U+2028, U+2029), a
//             bidirectional control (U+061C, U+200E, U+200F, U+202A..U+202E, U+2066..U+2069), and,
//             from UTF-16 input, a surrogate without its pair
// Hex digits are lower-case; everything else, accented letters included, passes unchanged.
std::string EscapeForDisplay(std::string_view utf8);
std::string EscapeForDisplay(std::u16string_view text);

// A message of the server or of the program, which may hold data: as EscapeForDisplay, but each
// line feed stays a line break, followed by `indent` (Firebird's messages are several lines,
// "Dynamic SQL Error\n-SQL error code = -104\n-Token unknown - line 1, column 8").
std::string EscapeMessageForDisplay(std::string_view utf8, std::string_view indent = "");

// `utf8` whole when it has at most `most` characters (code points); otherwise its first `most`
// characters and "… (N characters)" with its length. For a screen, where a value of 32,000
// characters would bury everything else.
std::string Shortened(std::string_view utf8, std::size_t most);

}  // namespace conversion
